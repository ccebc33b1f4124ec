// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes through the HTML reader, and through the XML parser behind an XML declaration: a
// text or a message, never a crash; a refusal gives no text; every chapter it counts is a
// "_CHA" line followed by a "_TIL " line, and without chapters the text holds none of its own;
// every "?" reported is one of the text.
#include "formats/documents/document_readers.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/replaced_marks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

int ChapterCommands(std::string_view codes)
{
    int count = 0;
    for (std::size_t at = codes.find("_CHA\r\n_TIL "); at != std::string_view::npos;
         at = codes.find("_CHA\r\n_TIL ", at + 1))
        if (at == 0 || codes[at - 1] == '\n')
            ++count;
    return count;
}

void CheckPage(std::string_view bytes)
{
    const gdx::fmt::LoadedText read = gdx::fmt::LoadText(bytes, gdx::fmt::InputFormat::Html);
    FUZZ_CHECK(!read.error.Failed() || read.codes.empty());
    FUZZ_CHECK(read.error.Failed() || ReplacedAtQuestionMarks(read.codes, read.unmapped));
    // The page's own text may spell the commands out; the chapters made are at least as many.
    FUZZ_CHECK(read.error.Failed() || ChapterCommands(read.codes) >= read.chapters);
    const gdx::fmt::LoadedText plain =
        gdx::fmt::LoadText(bytes, gdx::fmt::InputFormat::Html, {}, gdx::fmt::ChapterMode::None);
    FUZZ_CHECK(plain.chapters == 0);
    FUZZ_CHECK(plain.error == read.error);
}

}  // namespace

// Each input as it is, and as an XHTML page (after an XML declaration), which the XML parser
// reads first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckPage(bytes);
    CheckPage("<?xml version=\"1.0\"?>\n" + std::string(bytes));
    return 0;
}
