// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes through the OpenDocument and Office Open XML readers (a ZIP container of XML
// parts): a text or a message, never a crash; a refusal gives no text;
// every "?" reported is one of the text.
#include "formats/documents/document_readers.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/replaced_marks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every input is taken as a ZIP container, so that the readers see it whatever it holds.
    std::string bytes = "PK\x03\x04";
    bytes.append(reinterpret_cast<const char*>(data), size);
    if (size >= 4 && bytes.compare(4, 4, "PK\x03\x04") == 0)
        bytes.erase(0, 4);
    const gdx::fmt::LoadedText read = gdx::fmt::LoadText(bytes);
    FUZZ_CHECK(!read.error.Failed() || read.codes.empty());
    FUZZ_CHECK(read.error.Failed() || ReplacedAtQuestionMarks(read.codes, read.unmapped));
    return 0;
}
