// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes through the calculator-file reader (libtifiles, then the text variables' lines):
// texts or a message, never a crash; a refusal gives no text, and every text read, written
// again and read back, is the same text.
#include "formats/calculator/calc_file.h"
#include "formats/calculator/calc_text_read.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The reader ends lines with CR LF; a line feed of its own inside a line would be a line end
// to the writer, so such a text cannot come back unchanged.
bool HasLoneLineFeed(const std::string& codes)
{
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == '\n' && (i == 0 || codes[i - 1] != '\r'))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs without a signature are given the TI-89's, so that libtifiles sees them all.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!gdx::fmt::IsCalcFile(bytes))
        bytes.insert(0, "**TI89**");
    const gdx::fmt::CalcTextRead read = gdx::fmt::ReadCalcText(bytes);
    FUZZ_CHECK(read.error.Failed() == read.texts.empty());
    FUZZ_CHECK(read.error.Failed() != read.error.Message().isEmpty());
    for (const gdx::fmt::CalcText& text : read.texts) {
        if (HasLoneLineFeed(text.codes))
            continue;
        const gdx::fmt::CalcFileBytes again =
            gdx::fmt::BuildCalcFile(text.codes, read.model, QStringLiteral("again"));
        FUZZ_CHECK(!again.error.Failed());
        const gdx::fmt::CalcTextRead back = gdx::fmt::ReadCalcText(
            std::string_view(again.bytes.constData(), std::size_t(again.bytes.size())));
        FUZZ_CHECK(back.texts.size() == 1 && back.texts[0].codes == text.codes);
    }
    return 0;
}
