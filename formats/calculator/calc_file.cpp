// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/calculator/calc_file.h"

#include "formats/files/file_writer.h"
#include "formats/charset/ti_libraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>
#include <memory>

namespace gdx::fmt {

namespace {

// Turns calculator codes into a one-variable file for a TI-89 or TI-92 Plus and writes it to disk.
// WriteCalcFile calls BuildCalcFile, which checks both names, frames the text with TextVarBody and
// tests the framed size; only then does it set up the TI libraries and let MakeContent copy the
// result into libtifiles' structures. Failures come back as values, and the path is added to them
// only in the last step. TextVarData gives the same framing with its length in front, without
// using libtifiles.
constexpr std::uint8_t kTextType = 0x0B;  // TEXT variable on the TI-89 and TI-92 Plus
constexpr char kLineMark = 0x20;          // the mark byte in front of every line
constexpr char kLastLineEnd = 0x00;
constexpr char kTag = static_cast<char>(0xE0);
// What the link software shows as the file's comment; fixed so that the same text always
// gives the same file.
constexpr char kComment[] = "Glimmerdex text";

bool IsNameStart(QChar c)
{
    return c >= u'a' && c <= u'z';
}
bool IsNameChar(QChar c)
{
    return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// Lets every early return free the content through libtifiles; unique_ptr does not call this for a
// null pointer.
struct ContentDeleter {
    void operator()(FileContent* content) const { tifiles_content_delete_regular(content); }
};
using ContentPtr = std::unique_ptr<FileContent, ContentDeleter>;

::CalcModel LibraryModel(CalcModel model)
{
    return model == CalcModel::TI89 ? CALC_TI89 : CALC_TI92P;
}

// The variable as libtifiles holds it: its data starts with the 2-byte length.
ContentPtr MakeContent(
    const std::string& body, CalcModel model, const QString& varName, const QString& folder)
{
    ContentPtr content(tifiles_content_create_regular(LibraryModel(model)));
    if (!content)
        return nullptr;
    std::strncpy(content->comment, kComment, sizeof content->comment - 1);
    // BuildCalcFile has already held both names to at most 8 ASCII characters, so toLatin1 loses
    // nothing.
    const QByteArray folderBytes = folder.toLatin1();
    std::strncpy(content->default_folder, folderBytes.constData(), FLDNAME_MAX - 1);

    // The length field counts the body but not itself: a body of 300 bytes (0x012C) gives a size
    // of 302 and starts with 0x01 0x2C. Two bytes cannot hold more than 0xFFFF, so the caller must
    // have refused larger bodies before this point.
    const auto size = static_cast<std::uint32_t>(body.size() + 2);
    VarEntry* entry = tifiles_ve_create_alloc_data(size);
    if (!entry)
        return nullptr;
    entry->data[0] = static_cast<std::uint8_t>(body.size() >> 8);
    entry->data[1] = static_cast<std::uint8_t>(body.size() & 0xFF);
    std::memcpy(entry->data + 2, body.data(), body.size());
    entry->size = size;
    entry->type = kTextType;
    entry->attr = ATTRB_NONE;
    std::strncpy(entry->folder, folderBytes.constData(), FLDNAME_MAX - 1);
    std::strncpy(entry->name, varName.toLatin1().constData(), VARNAME_MAX - 1);
    tifiles_content_add_entry(content.get(), entry);  // the content owns the entry from here
    return content;
}

}  // namespace

QString CalcFileSuffix(CalcModel model)
{
    return model == CalcModel::TI89 ? QStringLiteral("89t") : QStringLiteral("9xt");
}

bool IsValidVarName(const QString& name)
{
    // The empty test has to come first, because front() needs a character. The ranges are plain
    // ASCII, so "Book" and "1a" are refused and "book_1" passes.
    if (name.isEmpty() || name.size() > 8 || !IsNameStart(name.front()))
        return false;
    for (QChar c : name)
        if (!IsNameChar(c))
            return false;
    return true;
}

Failure InvalidName(const QString& name, NameKind kind)
{
    const char* what = kind == NameKind::Folder ? QT_TRANSLATE_NOOP("CalcFile", "folder")
        : kind == NameKind::Picture             ? QT_TRANSLATE_NOOP("CalcFile", "picture")
                                                : QT_TRANSLATE_NOOP("CalcFile", "variable");
    // The two-argument arg fills both places in one pass, so a name that itself contains "%2" is
    // shown as typed.
    return Failure::Because(Failure::Kind::Invalid,
        QCoreApplication::translate("CalcFile",
            "\"%1\" is not a valid %2 name (1 to 8 characters "
            "a-z, 0-9 and _, starting with a letter)")
            .arg(name, QCoreApplication::translate("CalcFile", what)));
}

QString MakeVarName(const QString& base)
{
    QString name;
    // Unusable characters are dropped, not replaced, and nothing is kept until a letter turns up:
    // "2nd Book" becomes "ndbook", and "1984" leaves nothing and so becomes "text". Different
    // texts can therefore end in the same name.
    for (QChar c : base.toLower()) {
        if (name.size() == 8)
            break;
        if (name.isEmpty() ? IsNameStart(c) : IsNameChar(c))
            name += c;
    }
    return name.isEmpty() ? QStringLiteral("text") : name;
}

// "A", a line end and "B" become 00 00 20 41 0D 20 42 00 E0. Empty input still gives one empty
// line, 00 00 20 00 E0, and a line end at the very end adds an empty last line with its own mark.
std::string TextVarBody(std::string_view codes)
{
    std::string body;
    body.reserve(codes.size() + codes.size() / 16 + 8);
    body += '\0';  // cursor offset, 2 bytes
    body += '\0';
    body += kLineMark;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char c = codes[i];
        if (c != '\r' && c != '\n') {
            body += c;
            continue;
        }
        // A lone CR or a lone LF also ends a line, so LF followed by CR counts as two.
        if (c == '\r' && i + 1 < codes.size() && codes[i + 1] == '\n')
            ++i;  // CR LF is one line end
        body += '\r';
        body += kLineMark;
    }
    body += kLastLineEnd;
    body += kTag;
    return body;
}

std::string TextVarData(std::string_view codes)
{
    const std::string body = TextVarBody(codes);
    std::string data;
    data.reserve(body.size() + 2);
    // Only the low 16 bits of the length are stored, so callers must keep the body within
    // kMaxTextVarSize.
    data += static_cast<char>((body.size() >> 8) & 0xFF);
    data += static_cast<char>(body.size() & 0xFF);
    data += body;
    return data;
}

CalcFileBytes BuildCalcFile(
    std::string_view codes, CalcModel model, const QString& varName, const QString& folder)
{
    CalcFileBytes out;
    if (!IsValidVarName(varName)) {
        out.error = InvalidName(varName);
        return out;
    }
    if (!IsValidVarName(folder)) {
        out.error = InvalidName(folder, NameKind::Folder);
        return out;
    }
    const std::string body = TextVarBody(codes);
    // The limit applies to the framed body, not to the codes: the frame takes 5 bytes, so 65530
    // codes without a line end just fit.
    if (body.size() > kMaxTextVarSize) {
        out.error = Failure::Because(Failure::Kind::TooLarge,
            QCoreApplication::translate("CalcFile",
                "the text is too large for a calculator "
                "text variable: %1 bytes, the limit is %2 bytes")
                .arg(body.size())
                .arg(kMaxTextVarSize));
        return out;
    }
    InitTiLibraries();
    ContentPtr content = MakeContent(body, model, varName, folder);
    out.error = content ? LibraryFileBytes(content.get(), out.bytes) : Failure::Memory();
    return out;
}

Failure WriteCalcFile(const QString& path, std::string_view codes, CalcModel model, const QString& varName,
    const QString& folder)
{
    const CalcFileBytes file = BuildCalcFile(codes, model, varName, folder);
    // The path is touched only once the whole file exists in memory; a failed build leaves the
    // disk alone.
    if (!file.error.Failed())
        return WriteWholeFile(path, std::string_view(file.bytes.constData(), std::size_t(file.bytes.size())));
    return file.error.At(Failure::Action::Write, QDir::toNativeSeparators(path));
}

}  // namespace gdx::fmt
