// SPDX-License-Identifier: GPL-3.0-or-later
// The plain-text decoder takes any bytes: raw codes come through unchanged but for their line
// ends, which become CR LF, and decoded UTF-8 has every line ending in CR LF too (unless the
// text holds the editor's own pictures of a lone CR or LF, which stand for exactly those codes).
#include "formats/charset/plain_text.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/replaced_marks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool LineEndsAreCrLf(std::string_view codes)
{
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == '\r' && (i + 1 == codes.size() || codes[i + 1] != '\n'))
            return false;
        if (codes[i] == '\n' && (i == 0 || codes[i - 1] != '\r'))
            return false;
    }
    return true;
}

std::string WithoutLineEnds(std::string_view codes)
{
    std::string rest;
    for (char c : codes)
        if (c != '\r' && c != '\n')
            rest += c;
    return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const gdx::fmt::DecodedText text = gdx::fmt::DecodePlainText(bytes);
    if (!text.utf8) {
        FUZZ_CHECK(LineEndsAreCrLf(text.codes));
        FUZZ_CHECK(WithoutLineEnds(text.codes) == WithoutLineEnds(bytes));
        FUZZ_CHECK(text.invalidLine >= 1);
        FUZZ_CHECK(text.unmapped.empty());
    } else if (bytes.find("\xE2\x90\x8A") == bytes.npos && bytes.find("\xE2\x90\x8D") == bytes.npos) {
        FUZZ_CHECK(LineEndsAreCrLf(text.codes));  // no U+240A or U+240D
    }
    FUZZ_CHECK(text.unmapped.count >= static_cast<std::size_t>(text.unmapped.chars.size()) / 2);
    FUZZ_CHECK(ReplacedAtQuestionMarks(text.codes, text.unmapped));
    return 0;
}
