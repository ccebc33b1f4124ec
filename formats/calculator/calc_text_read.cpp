// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/calculator/calc_text_read.h"

#include "formats/calculator/calc_vars_file.h"

#include <QCoreApplication>

#include <map>

namespace gdx::fmt {

namespace {

// Reads the text variables out of a calculator file and picks one by name. ReadCalcText lets
// ReadCalcVars take the file apart, keeps the variables of the text type and strips their framing
// with TextFromData; if there are none, HeldList and KindsHeld word what the file holds instead.
// ChooseCalcText builds on that, taking the first text or the one FindCalcText matches, with
// NoSuchText for a name that is not there. One text out of shape fails the whole read, so a caller
// gets all the texts or an error.
constexpr std::uint8_t kTextType = 0x0B;
constexpr char kLineEnd = '\r';
constexpr char kLastLineEnd = '\0';
constexpr char kTag = static_cast<char>(0xE0);
// In front of the lines: the 2-byte length of all that follows, then the 2-byte cursor offset.
constexpr std::size_t kHeadSize = 4;
// The most text variables a message names.
constexpr std::size_t kNamedTexts = 20;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CalcText", text);
}

// What the variables of the other kinds are called, one and several.
struct KindName {
    std::uint8_t type;
    const char* one;
    const char* several;
};

// Each row holds whole phrases for one and for several, so a translator can change article and
// plural together. A type without a row is still reported, by its number.
const KindName kKindNames[] = {
    {0x00, QT_TRANSLATE_NOOP("CalcText", "an expression"), QT_TRANSLATE_NOOP("CalcText", "%n expressions")},
    {0x04, QT_TRANSLATE_NOOP("CalcText", "a list"), QT_TRANSLATE_NOOP("CalcText", "%n lists")},
    {0x06, QT_TRANSLATE_NOOP("CalcText", "a matrix"), QT_TRANSLATE_NOOP("CalcText", "%n matrices")},
    {0x0A, QT_TRANSLATE_NOOP("CalcText", "a data variable"),
        QT_TRANSLATE_NOOP("CalcText", "%n data variables")},
    {0x0C, QT_TRANSLATE_NOOP("CalcText", "a string"), QT_TRANSLATE_NOOP("CalcText", "%n strings")},
    {0x0D, QT_TRANSLATE_NOOP("CalcText", "a graph database"),
        QT_TRANSLATE_NOOP("CalcText", "%n graph databases")},
    {0x0E, QT_TRANSLATE_NOOP("CalcText", "a figure"), QT_TRANSLATE_NOOP("CalcText", "%n figures")},
    {0x10, QT_TRANSLATE_NOOP("CalcText", "a picture"), QT_TRANSLATE_NOOP("CalcText", "%n pictures")},
    {0x12, QT_TRANSLATE_NOOP("CalcText", "a program"), QT_TRANSLATE_NOOP("CalcText", "%n programs")},
    {0x13, QT_TRANSLATE_NOOP("CalcText", "a function"), QT_TRANSLATE_NOOP("CalcText", "%n functions")},
    {0x14, QT_TRANSLATE_NOOP("CalcText", "a macro"), QT_TRANSLATE_NOOP("CalcText", "%n macros")},
    {0x1D, QT_TRANSLATE_NOOP("CalcText", "a backup"), QT_TRANSLATE_NOOP("CalcText", "%n backups")},
    {0x21, QT_TRANSLATE_NOOP("CalcText", "an assembly program"),
        QT_TRANSLATE_NOOP("CalcText", "%n assembly programs")},
};

QString KindsHeld(std::size_t count, std::uint8_t type)
{
    // Tr passes no count to translate, so "%n" is still in the text and is replaced by hand: three
    // pictures give "3 pictures".
    for (const KindName& k : kKindNames)
        if (k.type == type)
            return count == 1 ? Tr(k.one)
                              : Tr(k.several).replace(QStringLiteral("%n"), QString::number(count));
    // The number is padded to two hex digits, so type 7 reads 0x07.
    const QString code = QStringLiteral("0x%1").arg(type, 2, 16, QChar(u'0'));
    return count == 1 ? Tr("a variable of type %1").arg(code)
                      : Tr("%1 variables of type %2").arg(count).arg(code);
}

// "a picture and a program", "2 pictures, a string and a function".
QString HeldList(const std::vector<CalcVar>& vars)
{
    // The map counts and the vector remembers the order of first appearance, which the map alone
    // would lose by sorting on the type number. A picture, a program and another picture give "2
    // pictures and a program".
    std::map<std::uint8_t, std::size_t> counts;
    std::vector<std::uint8_t> order;
    for (const CalcVar& var : vars)
        if (counts[var.type]++ == 0)
            order.push_back(var.type);
    QStringList parts;
    for (std::uint8_t type : order)
        parts << KindsHeld(counts[type], type);
    // value(0) gives an empty string for an empty list, while takeLast below needs an element.
    if (parts.size() < 2)
        return parts.value(0);
    const QString last = parts.takeLast();
    return Tr("%1 and %2").arg(parts.join(QStringLiteral(", ")), last);
}

Failure Missing(const QString& reason)
{
    return Failure::Because(Failure::Kind::Missing, reason);
}

// The lines of a TEXT variable's data (from its length field to its tag): each line's
// start byte (a space, or the calculator's mark for a command or page-break line) is left
// out and the lines are joined with CR LF. Returns false when the data is not shaped so.
bool TextFromData(std::string_view data, std::string& codes)
{
    // The head's 4 bytes and the closing 0x00 and tag make 6, the least the indexing and the
    // subtraction below can work with.
    if (data.size() < kHeadSize + 2)
        return false;
    // Without the casts, bytes from 0x80 up would be negative where char is signed and spoil the
    // sum.
    const std::size_t length =
        std::size_t(static_cast<unsigned char>(data[0])) << 8 | static_cast<unsigned char>(data[1]);
    // An empty text as TextVarData makes it is 00 05 00 00 20 00 E0: 7 bytes, and the length 5 is
    // 7 - 2. The cursor offset is skipped without a check.
    if (length != data.size() - 2 || data[data.size() - 1] != kTag || data[data.size() - 2] != kLastLineEnd)
        return false;
    const std::string_view lines = data.substr(kHeadSize, data.size() - kHeadSize - 2);
    codes.clear();
    codes.reserve(lines.size() + lines.size() / 16);
    // The bytes 20 41 0D 20 42 give "A", CR LF, "B": the first line runs from 0 to 2, the second
    // from 3 to 5, and each loses its first byte whatever that byte is. A CR at the very end
    // leaves one more, empty line.
    for (std::size_t start = 0;;) {
        std::size_t end = lines.find(kLineEnd, start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = lines.size();
        // A line without even a start byte adds nothing; without this test the length end - start
        // - 1 would wrap below zero.
        if (end > start)
            codes.append(lines.substr(start + 1, end - start - 1));
        if (last)
            return true;
        codes += "\r\n";
        start = end + 1;
    }
}

}  // namespace

bool IsCalcFile(std::string_view bytes)
{
    return HasCalcFileSignature(bytes);
}

CalcTextRead ReadCalcText(std::string_view bytes)
{
    CalcTextRead out;
    const CalcVarsRead file = ReadCalcVars(bytes);
    if (file.error.Failed()) {
        out.error = file.error;
        return out;
    }
    out.model = file.model;
    for (const CalcVar& var : file.vars) {
        // Other kinds are passed over without a word as long as the file has at least one text.
        if (var.type != kTextType)
            continue;
        CalcText text {var.folder, var.name, {}};
        if (!TextFromData(var.data, text.codes)) {
            // Texts already gathered are dropped, so that a failed result does not look partly
            // usable.
            out.texts.clear();
            out.error = Failure::Because(Failure::Kind::Damaged,
                Tr("the calculator file is damaged (the text variable %1 is not "
                   "shaped as a text)")
                    .arg(text.FullName()));
            return out;
        }
        out.texts.push_back(std::move(text));
    }
    if (out.texts.empty())
        out.error = Missing(file.vars.empty()
                ? Tr("the calculator file holds no variable at all")
                : Tr("the calculator file holds no text variable, only %1").arg(HeldList(file.vars)));
    return out;
}

std::optional<std::size_t> FindCalcText(const std::vector<CalcText>& texts, const QString& wanted)
{
    // With a separator the folder must match too; without one the folder is ignored and the first
    // match in file order wins, so "book" can find a variable in any folder, while "main/book"
    // finds only main\book.
    QString name = wanted;
    name.replace(u'/', u'\\');
    const bool withFolder = name.contains(u'\\');
    // The calculator takes a name in any case ("BOOK" is "book").
    for (std::size_t i = 0; i < texts.size(); ++i)
        if ((withFolder ? texts[i].FullName() : texts[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

Failure NoSuchText(const std::vector<CalcText>& texts, const QString& wanted)
{
    // A group may hold thousands: enough of them to see what is there.
    QStringList names;
    for (std::size_t i = 0; i < texts.size() && i < kNamedTexts; ++i)
        names << texts[i].FullName();
    QString held = names.join(QStringLiteral(", "));
    // With 25 texts the first 20 are named, followed by "and 5 more"; the subtraction relies on
    // this test.
    if (texts.size() > kNamedTexts)
        held = Tr("%1 and %2 more").arg(held).arg(texts.size() - kNamedTexts);
    return Missing(Tr("the calculator file holds no text variable %1 (it holds %2)").arg(wanted, held));
}

ChosenCalcText ChooseCalcText(std::string_view bytes, const QString& wanted)
{
    ChosenCalcText out;
    CalcTextRead read = ReadCalcText(bytes);
    if (read.error.Failed()) {
        out.error = read.error;
        return out;
    }
    // Index 0 is valid here, because ReadCalcText reports an error when it finds no text.
    std::size_t index = 0;
    if (!wanted.isEmpty()) {
        const std::optional<std::size_t> found = FindCalcText(read.texts, wanted);
        if (!found) {
            out.error = NoSuchText(read.texts, wanted);
            return out;
        }
        index = *found;
    }
    // The result of the read is local and about to go, so its text is moved out instead of copied.
    out.codes = std::move(read.texts[index].codes);
    return out;
}

}  // namespace gdx::fmt
