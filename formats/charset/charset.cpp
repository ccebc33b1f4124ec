// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/charset/charset.h"

#include "formats/charset/charset_table.h"

#include <QStringList>
#include <array>
#include <algorithm>

namespace gdx::fmt {
namespace {

using detail::CodeForms;

constexpr char16_t kCombiningMacron = 0x0304;
constexpr char16_t kCombiningOverline = 0x0305;
constexpr char16_t kYWithMacron = 0x0233;  // what NFC makes of y + combining macron

// The codes of one UTF-16 unit that is neither a line end, a barred letter nor half of a pair,
// standing at offset `at` of the codes.
std::string_view UnitCodes(char16_t c, const std::int16_t* table, std::size_t at, UnmappedTally& unmapped)
{
    static const std::array<char, 256> single = [] {
        std::array<char, 256> codes {};
        for (int code = 0; code < 256; ++code)
            codes[code] = static_cast<char>(code);
        return codes;
    }();
    const std::int16_t code = table[c];
    if (code >= 0)
        return {&single[code], 1};
    if (code == detail::kStandIn) {
        unmapped.AddStandIn(c);
        return detail::StandInCodes(c);
    }
    if (code == detail::kNoCode) {
        unmapped.Add(c, at);
        return "?";
    }
    return {};  // dropped
}

void AppendUnitAsCode(char16_t c, const std::int16_t* table, std::string& codes, UnmappedTally& unmapped)
{
    if (const std::int16_t code = table[c]; code >= 0)
        codes += static_cast<char>(code);  // the usual case, without a look at the rest
    else
        codes += UnitCodes(c, table, codes.size(), unmapped);
}

void AppendForm(QString& out, std::uint8_t code)
{
    const detail::CodeForm& form = CodeForms()[code];
    out.append(reinterpret_cast<const QChar*>(form.units), form.size);
}

// Codes 154 and 155 are x and y with a bar: the set's form puts a combining overline on the
// letter, but text from elsewhere usually carries a combining macron, which NFC composes
// into a precomposed letter for y.
int BarredLetter(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c == kYWithMacron)
        return 155;
    if ((c != u'x' && c != u'y') || i + 1 >= text.size())
        return -1;
    const char16_t mark = text[i + 1].unicode();
    if (mark != kCombiningMacron && mark != kCombiningOverline)
        return -1;
    return c == u'x' ? 154 : 155;
}

int SupplementaryCode(char32_t ch)
{
    for (int code : {149, 151}) {
        const detail::CodeForm& form = CodeForms()[code];
        if (form.size == 2 && QChar::surrogateToUcs4(form.units[0], form.units[1]) == ch)
            return code;
    }
    return -1;
}

// The Unicode forms of a code sequence, or its display form with CR LF pairs as '\n' and
// stand-ins. Two passes, sizing the string exactly and then filling it, are several times
// faster on long texts than appending unit by unit.
std::array<detail::CodeForm, 256> ShownForms(bool display)
{
    std::array<detail::CodeForm, 256> shown = CodeForms();
    if (display) {
        for (int code = 0; code < 256; ++code)
            if (char16_t standIn = detail::StandIn(static_cast<std::uint8_t>(code)))
                shown[code] = {{standIn, 0}, 1};
    }
    return shown;
}

QString FormsOf(std::string_view codes, bool display)
{
    const std::array<detail::CodeForm, 256> shown = ShownForms(display);
    const auto isPair = [&](std::size_t i) {
        return display && codes[i] == '\r' && i + 1 < codes.size() && codes[i + 1] == '\n';
    };
    qsizetype size = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        size += isPair(i) ? (++i, 1) : shown[static_cast<std::uint8_t>(codes[i])].size;
    QString out(size, Qt::Uninitialized);
    QChar* p = out.data();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (isPair(i)) {
            *p++ = u'\n';
            ++i;
            continue;
        }
        const detail::CodeForm& form = shown[static_cast<std::uint8_t>(codes[i])];
        *p++ = form.units[0];
        if (form.size == 2)
            *p++ = form.units[1];
    }
    return out;
}

}  // namespace

QString CodeToUnicode(std::uint8_t code)
{
    QString out;
    AppendForm(out, code);
    return out;
}

QString CodesToUnicode(std::string_view codes)
{
    return FormsOf(codes, false);
}

QString CodesToDisplay(std::string_view codes)
{
    return FormsOf(codes, true);
}

std::vector<qsizetype> DisplayPositions(std::string_view codes, const std::vector<std::size_t>& offsets)
{
    const std::array<detail::CodeForm, 256> shown = ShownForms(true);
    std::vector<qsizetype> positions;
    positions.reserve(offsets.size());
    std::size_t i = 0;
    qsizetype position = 0;
    for (std::size_t offset : offsets) {
        for (offset = std::min(offset, codes.size()); i < offset; ++i) {
            const bool pair = codes[i] == '\r' && i + 1 < codes.size() && codes[i + 1] == '\n';
            position += pair ? (++i, 1) : shown[static_cast<std::uint8_t>(codes[i])].size;
        }
        positions.push_back(position);
    }
    return positions;
}

UnmappedTally::UnmappedTally(Unmapped& out) : out_(out)
{
    for (uint ch : out.chars.toUcs4())
        seen_.insert(ch);
    for (uint ch : out.standIns.toUcs4())
        seenStandIns_.insert(ch);
}

void UnmappedTally::Add(char32_t ch, std::size_t at)
{
    ++out_.count;
    out_.at.push_back(at);
    out_.what.push_back(ch);
    Note(seen_, out_.chars, ch);
}

void UnmappedTally::AddStandIn(char16_t ch)
{
    ++out_.standInCount;
    Note(seenStandIns_, out_.standIns, ch);
}

void UnmappedTally::Add(const Unmapped& more, std::size_t shift)
{
    for (std::size_t at : more.at)
        out_.at.push_back(at + shift);
    out_.what.insert(out_.what.end(), more.what.begin(), more.what.end());
    for (uint ch : more.chars.toUcs4())
        Note(seen_, out_.chars, ch);
    for (uint ch : more.standIns.toUcs4())
        Note(seenStandIns_, out_.standIns, ch);
    out_.count += more.count;
    out_.standInCount += more.standInCount;
}

void UnmappedTally::Repeat(std::size_t from, std::size_t length, std::size_t times)
{
    const auto first = std::lower_bound(out_.at.begin(), out_.at.end(), from);
    const std::vector<std::size_t> repeated(first, out_.at.end());
    for (std::size_t copy = 1; copy <= times && !repeated.empty(); ++copy)
        for (std::size_t at : repeated)
            out_.at.push_back(at + copy * length);
    out_.count += repeated.size() * times;
}

void UnmappedTally::Note(QSet<char32_t>& seen, QString& chars, char32_t ch)
{
    if (seen.contains(ch))
        return;
    seen.insert(ch);
    chars.append(QString::fromUcs4(&ch, 1));
}

namespace {

QString AndMore(QString named, qsizetype more)
{
    if (more > 0)
        named += QStringLiteral(" and %1 more").arg(more);
    return named;
}

}  // namespace

// Counted by characters, not UTF-16 units, so that a pair is never cut in half.
QString NameReplaced(const Unmapped& unmapped, qsizetype max)
{
    const QList<uint> chars = unmapped.chars.toUcs4();
    const qsizetype named = std::min(max, chars.size());
    return AndMore(
        QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), named), chars.size() - named);
}

QString NameStandIns(const Unmapped& unmapped, qsizetype max)
{
    QStringList named;
    for (QChar c : unmapped.standIns) {
        if (named.size() == max)
            break;
        named << QStringLiteral("%1 became %2").arg(c, CodesToUnicode(detail::StandInCodes(c.unicode())));
    }
    return AndMore(named.join(QStringLiteral(", ")), unmapped.standIns.size() - named.size());
}

Incoming UnicodeToCodes(QStringView text)
{
    Incoming result;
    UnmappedTally unmapped(result.unmapped);
    AppendUnicodeAsCodes(text, result.codes, unmapped);
    return result;
}

void AppendUnicodeAsCodes(QStringView input, std::string& codes, UnmappedTally& unmapped)
{
    const QString text = input.toString().normalized(QString::NormalizationForm_C);
    const std::int16_t* table = detail::IncomingTable();
    codes.reserve(codes.size() + static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            codes += "\r\n";
        } else if (int barred = BarredLetter(text, i); barred >= 0) {
            codes += static_cast<char>(barred);
            if (c != kYWithMacron)
                ++i;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t ch = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
            const int code = SupplementaryCode(ch);
            if (code < 0)
                unmapped.Add(ch, codes.size());
            codes += code < 0 ? '?' : static_cast<char>(code);
        } else if (QChar::isSurrogate(c)) {
            unmapped.Add(QChar::ReplacementCharacter, codes.size());  // a lone half cannot be shown
            codes += '?';
        } else {
            AppendUnitAsCode(c, table, codes, unmapped);
        }
    }
}

bool StandsAlone(char16_t c)
{
    // Latin letters and signs, general punctuation and currency: no character composes
    // with one of them, so a check of each alone is enough.
    static const std::array<bool, 0x2100> alone = [] {
        std::array<bool, 0x2100> table {};
        const auto mark = [&](char16_t from, char16_t to) {
            for (char16_t c = from; c <= to; ++c) {
                const QString one(QChar {c});
                table[c] = QChar::combiningClass(c) == 0 && c != kYWithMacron &&
                    one.normalized(QString::NormalizationForm_C) == one;
            }
        };
        mark(0x00A0, 0x024F);
        mark(0x2000, 0x2027);  // not the line and paragraph separators
        mark(0x202A, 0x206F);
        mark(0x20A0, 0x20CF);
        return table;
    }();
    return c < alone.size() && alone[c];
}

std::string_view AloneCodes(char16_t c, std::size_t at, UnmappedTally& unmapped)
{
    return UnitCodes(c, detail::IncomingTable(), at, unmapped);
}

}  // namespace gdx::fmt
