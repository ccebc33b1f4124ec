// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/charset/charset_table.h"

#include "formats/charset/ti_libraries.h"

#include <QString>
#include <string>
#include <unordered_map>
#include <utility>

namespace gdx::fmt::detail {
namespace {

// libticonv as shipped gives codes 149 and 151 the high surrogate 0xD875 (plane 6, where
// nothing is assigned); the characters it means, U+1D5A4 and U+1D48A, need 0xD835.
constexpr char16_t kBrokenHigh = 0xD875;
constexpr char16_t kMathHigh = 0xD835;

std::array<CodeForm, 256> BuildForms()
{
    std::array<CodeForm, 256> forms {};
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
// clang-format off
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
    {0x25AA, 0x25FE},  // the small square of a third-level bullet
    {0x2044, u'/'},  {0x2215, u'/'},  {0x2024, u'.'},
    // Characters that look the same as one of the set's: Greek letters drawn like Latin ones,
    // the micro sign's Greek twin, symbol variants of Greek letters, operators drawn as letters.
    {0x03BC, 0x00B5}, {0x0391, u'A'},  {0x0392, u'B'},  {0x0395, u'E'},  {0x0396, u'Z'},
    {0x0397, u'H'},  {0x0399, u'I'},  {0x039A, u'K'},  {0x039C, u'M'},  {0x039D, u'N'},
    {0x039F, u'O'},  {0x03A1, u'P'},  {0x03A4, u'T'},  {0x03A5, u'Y'},  {0x03A7, u'X'},
    {0x03BF, u'o'},  {0x03D5, 0x03C6}, {0x03D1, 0x03B8}, {0x03F5, 0x03B5}, {0x03F1, 0x03C1},
    {0x03C2, 0x03C3}, {0x2206, 0x0394}, {0x2211, 0x03A3}, {0x220F, 0x03A0}, {0x2126, 0x03A9},
    {0x212A, u'K'},  {0x22C5, 0x00B7}, {0x2217, u'*'},  {0x223C, u'~'},  {0x2236, u':'},
    {0x2714, 0x2713},
};
// clang-format on

// Characters the set lacks that have an obvious readable stand-in of one or more characters
// of the set; the user is told which were replaced.
// clang-format off
constexpr std::pair<char16_t, const char16_t*> kStandIns[] = {
    {0x0153, u"oe"}, {0x0152, u"OE"}, {0x20AC, u"EUR"}, {0x00BD, u"1/2"}, {0x00BC, u"1/4"},
    {0x00BE, u"3/4"}, {0x2153, u"1/3"}, {0x2154, u"2/3"}, {0x215B, u"1/8"}, {0x2122, u"TM"},
    {0xFB00, u"ff"}, {0xFB01, u"fi"}, {0xFB02, u"fl"}, {0xFB03, u"ffi"}, {0xFB04, u"ffl"},
    {0x0132, u"IJ"}, {0x0133, u"ij"}, {0x2103, u"\u00B0C"}, {0x2109, u"\u00B0F"}, {0x2116, u"No"},
    {0x0141, u"L"},  {0x0142, u"l"},  {0x0110, u"D"},  {0x0111, u"d"},  {0x0126, u"H"},
    {0x0127, u"h"},  {0x0131, u"i"},  {0x2030, u"o/oo"}, {0x21D2, u"=>"}, {0x21D0, u"<="},
    {0x21D4, u"<=>"}, {0x2194, u"<->"}, {0x2248, u"~"}, {0x2610, u"[ ]"}, {0x2611, u"[x]"},
    {0x2612, u"[x]"},
};
// clang-format on

// Characters that only steer layout and have no place in calculator text.
constexpr char16_t kInvisible[] = {0x00AD, 0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF};

struct Incoming {
    std::array<std::int16_t, 0x10000> codes;
    std::unordered_map<char16_t, std::string> standIns;
    Incoming()
    {
        codes.fill(kNoCode);
        // C0 controls and DEL keep their number: these codes show symbols on the calculator,
        // and a file of raw codes that happens to be plain ASCII must not lose them.
        for (char16_t c = 0; c < 0x20; ++c)
            codes[c] = static_cast<std::int16_t>(c);
        codes[0x7F] = 0x7F;
        for (char16_t c : kInvisible)
            codes[c] = kDropped;
        const auto& forms = CodeForms();
        for (int code = 0; code < 256; ++code) {
            if (forms[code].size == 1)
                codes[forms[code].units[0]] = static_cast<std::int16_t>(code);
            if (char16_t standIn = StandIn(static_cast<std::uint8_t>(code)))
                codes[standIn] = static_cast<std::int16_t>(code);
        }
        // After the set itself, so that each equivalent resolves to its code.
        for (const auto& [from, to] : kPlainEquivalents)
            codes[from] = codes[to];
        AddLettersWithoutTheirMarks();
        for (const auto& [from, text] : kStandIns)
            AddStandIn(from, std::u16string_view(text));
        AddCompatibilityForms();
    }

    void AddStandIn(char16_t from, std::u16string_view text)
    {
        std::string out;
        for (char16_t c : text) {
            if (codes[c] < 0)
                return;  // a stand-in made only of the set's characters
            out += static_cast<char>(codes[c]);
        }
        codes[from] = kStandIn;
        standIns[from] = std::move(out);
    }

    // A character the set lacks whose compatibility form (NFKC) the set has: full-width
    // letters and digits, ligatures, circled and superscript characters. A form that is the
    // same letter in another width or style is that letter; any other (superscript 4 as "4",
    // a circled 1 as "1") changes what the text says, so it is a stand-in the user is told of.
    void AddCompatibilityForms()
    {
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c) || codes[c] != kNoCode)
                continue;
            const QChar::Decomposition tag = QChar::decompositionTag(c);
            if (tag == QChar::NoDecomposition || tag == QChar::Canonical)
                continue;
            const QString form = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
            const bool sameLetter =
                tag == QChar::Wide || tag == QChar::Narrow || tag == QChar::Font || tag == QChar::NoBreak;
            if (sameLetter && form.size() == 1 && codes[form[0].unicode()] >= 0) {
                codes[c] = codes[form[0].unicode()];
                continue;
            }
            AddStandIn(static_cast<char16_t>(c),
                std::u16string_view(reinterpret_cast<const char16_t*>(form.utf16()), form.size()));
        }
    }

    // A Latin letter the set lacks (c with caron, s with comma below, ...) is still readable
    // as the same letter with the accent the set has, or as the bare letter.
    void AddLettersWithoutTheirMarks()
    {
        for (char16_t c = 0x00C0; c < 0x0250; ++c)
            AddLetterWithoutItsMarks(c);
        for (char16_t c = 0x1E00; c < 0x1F00; ++c)
            AddLetterWithoutItsMarks(c);
    }

    void AddLetterWithoutItsMarks(char16_t c)
    {
        if (codes[c] != kNoCode)
            return;
        const QString parts = QString(QChar(c)).normalized(QString::NormalizationForm_D);
        if (parts.size() < 2 || parts[0].unicode() >= 0x80 || !parts[0].isLetter())
            return;
        const QString withFirstMark = QString(parts.left(2)).normalized(QString::NormalizationForm_C);
        const char16_t accented = withFirstMark.size() == 1 ? withFirstMark[0].unicode() : 0;
        const char16_t letter = accented && codes[accented] >= 0 ? accented : parts[0].unicode();
        AddStandIn(c, std::u16string_view(&letter, 1));
    }
};

const Incoming& IncomingTables()
{
    static const Incoming incoming;
    return incoming;
}

}  // namespace

const std::array<CodeForm, 256>& CodeForms()
{
    static const std::array<CodeForm, 256> forms = BuildForms();
    return forms;
}

const std::int16_t* IncomingTable()
{
    return IncomingTables().codes.data();
}

std::string_view StandInCodes(char16_t c)
{
    const auto& standIns = IncomingTables().standIns;
    const auto found = standIns.find(c);
    return found == standIns.end() ? std::string_view() : std::string_view(found->second);
}

char16_t StandIn(std::uint8_t code)
{
    // Control Pictures holds a visible picture of every C0 control at 0x2400 + its value.
    const CodeForm& form = CodeForms()[code];
    if (form.size == 1 && form.units[0] < 0x20)
        return static_cast<char16_t>(0x2400 + form.units[0]);
    return 0;
}

}  // namespace gdx::fmt::detail
