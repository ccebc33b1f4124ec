// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/charset_table.h"

#include "formats/ti_libraries.h"

#include <utility>

namespace gdx::fmt::detail {
namespace {

// libticonv as shipped gives codes 149 and 151 the high surrogate 0xD875 (plane 6, where
// nothing is assigned); the characters it means, U+1D5A4 and U+1D48A, need 0xD835.
constexpr char16_t kBrokenHigh = 0xD875;
constexpr char16_t kMathHigh = 0xD835;

std::array<CodeForm, 256> BuildForms() {
    std::array<CodeForm, 256> forms{};
    forms[0] = {{0, 0}, 1};  // the library ends strings at NUL, so it cannot give this one
    for (int code = 1; code < 256; ++code) {
        const char ti[2] = {static_cast<char>(code), 0};
        unsigned short* utf16 = ticonv_charset_ti_to_utf16(CALC_TI89, ti);
        CodeForm& form = forms[code];
        for (int i = 0; utf16 && utf16[i] != 0 && form.size < 2; ++i)
            form.units[form.size++] = static_cast<char16_t>(utf16[i]);
        ticonv_utf16_free(utf16);
        if (form.size == 2 && form.units[0] == kBrokenHigh)
            form.units[0] = kMathHigh;
    }
    return forms;
}

// Typographic characters outside the set and the plain characters they become.
constexpr std::pair<char16_t, char16_t> kPlainEquivalents[] = {
    {0x2018, u'\''}, {0x2019, u'\''}, {0x201A, u'\''}, {0x201B, u'\''}, {0x2032, u'\''},
    {0x2039, u'<'},  {0x203A, u'>'},
    {0x201C, u'"'},  {0x201D, u'"'},  {0x201E, u'"'},  {0x201F, u'"'},  {0x2033, u'"'},
    {0x2010, u'-'},  {0x2011, u'-'},  {0x2012, u'-'},  {0x2013, u'-'},  {0x2014, u'-'},
    {0x2015, u'-'},  {0x2043, u'-'},  {0xFE58, u'-'},  {0xFE63, u'-'},  {0xFF0D, u'-'},
    {0x00A0, u' '},  {0x1680, u' '},  {0x2000, u' '},  {0x2001, u' '},  {0x2002, u' '},
    {0x2003, u' '},  {0x2004, u' '},  {0x2005, u' '},  {0x2006, u' '},  {0x2007, u' '},
    {0x2008, u' '},  {0x2009, u' '},  {0x200A, u' '},  {0x202F, u' '},  {0x205F, u' '},
    {0x3000, u' '},
    {0x2022, 0x00B7}, {0x2219, 0x00B7}, {0x2027, 0x00B7}, {0x25E6, 0x00B7}, {0x2023, 0x25B8},
    {0x2044, u'/'},  {0x2215, u'/'},  {0x2024, u'.'},
};

// Characters that only steer layout and have no place in calculator text.
constexpr char16_t kInvisible[] = {0x00AD, 0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF};

struct Incoming {
    std::array<std::int16_t, 0x10000> codes;
    Incoming() {
        codes.fill(kNoCode);
        // C0 controls and DEL keep their number: these codes show symbols on the calculator,
        // and a file of raw codes that happens to be plain ASCII must not lose them.
        for (char16_t c = 0; c < 0x20; ++c) codes[c] = static_cast<std::int16_t>(c);
        codes[0x7F] = 0x7F;
        for (char16_t c : kInvisible) codes[c] = kDropped;
        const auto& forms = CodeForms();
        for (int code = 0; code < 256; ++code) {
            if (forms[code].size == 1) codes[forms[code].units[0]] = static_cast<std::int16_t>(code);
            if (char16_t standIn = StandIn(static_cast<std::uint8_t>(code)))
                codes[standIn] = static_cast<std::int16_t>(code);
        }
        // After the set itself, so that each equivalent resolves to its code.
        for (const auto& [from, to] : kPlainEquivalents) codes[from] = codes[to];
    }
};

}  // namespace

const std::array<CodeForm, 256>& CodeForms() {
    static const std::array<CodeForm, 256> forms = BuildForms();
    return forms;
}

const std::int16_t* IncomingTable() {
    static const Incoming incoming;
    return incoming.codes.data();
}

char16_t StandIn(std::uint8_t code) {
    // Control Pictures holds a visible picture of every C0 control at 0x2400 + its value.
    const CodeForm& form = CodeForms()[code];
    if (form.size == 1 && form.units[0] < 0x20) return static_cast<char16_t>(0x2400 + form.units[0]);
    return 0;
}

}  // namespace gdx::fmt::detail
