// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF reader takes any bytes and says where it put each "?" of its own; and every text
// the writer makes reads back exactly.
#include "formats/documents/office/rtf_reader.h"
#include "formats/documents/office/rtf_writer.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/replaced_marks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const gdx::fmt::RtfText read = gdx::fmt::ReadRtf(bytes);
    FUZZ_CHECK(read.error.Failed() || ReplacedAtQuestionMarks(read.codes, read.unmapped));

    const gdx::fmt::RtfText back = gdx::fmt::ReadRtf(gdx::fmt::WriteRtf(bytes));
    FUZZ_CHECK(!back.error.Failed());
    FUZZ_CHECK(back.codes == bytes);
    return 0;
}
