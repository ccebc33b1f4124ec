// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/calculator/calc_file.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "formats/charset/ti_libraries.h"

using gdx::fmt::CalcFileSuffix;
using gdx::fmt::IsValidVarName;
using gdx::fmt::kMaxTextVarSize;
using gdx::fmt::MakeVarName;
using gdx::fmt::TextVarBody;
using gdx::fmt::WriteCalcFile;
using Model = gdx::fmt::CalcModel;  // the library has a CalcModel of its own
using namespace std::string_literals;

namespace {

// What libtifiles makes of a written file.
struct ReadBack {
    // The defaults are what a failed read leaves behind, so a test has to assert `error == 0`
    // before it compares the other fields.
    int error = -1;
    ::CalcModel model = CALC_NONE;
    unsigned entries = 0;
    std::uint8_t type = 0;
    std::string name, folder, data;
};

// Reads a written file through the library's own reader, independently of the writer under test,
// and copies out the first entry. A read error or a file without entries returns early with the
// remaining fields at their defaults; `entries` lets the caller check that nothing stands behind
// the first variable.
ReadBack ReadWithLibrary(const QString& path)
{
    tifiles_library_init();
    ReadBack r;
    // The deleter runs on every return below, the early ones included. The content starts as
    // CALC_NONE, so the model reported later is the one found in the file, not one handed in here.
    std::unique_ptr<FileContent, int (*)(FileContent*)> content(
        tifiles_content_create_regular(CALC_NONE), tifiles_content_delete_regular);
    r.error = tifiles_file_read_regular(QFile::encodeName(path).constData(), content.get());
    if (r.error != 0)
        return r;
    r.model = content->model;
    r.entries = content->num_entries;
    if (r.entries == 0)
        return r;
    const VarEntry* entry = content->entries[0];
    r.type = entry->type;
    r.name = entry->name;
    r.folder = entry->folder;
    // The size is passed because the data holds zero bytes, at which a plain C string copy would
    // stop. It has to be a copy, since the library's buffer goes away with `content`.
    r.data.assign(reinterpret_cast<const char*>(entry->data), entry->size);
    return r;
}

// Puts the body's size in front, high byte first and not counting the two length bytes themselves:
// the 6-byte body of the text "x" gets 00 06.
std::string WithLength(const std::string& body)
{
    return std::string {static_cast<char>(body.size() >> 8), static_cast<char>(body.size() & 0xFF)} + body;
}

// A file that cannot be opened reads as empty, so a caller who must tell a missing file from an
// empty one checks for existence separately.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Pins the layout of a body: two zero bytes, a space in front of each line, a CR between lines,
// then a zero and E0. A line end at the close of the text opens one more, empty line with its own
// space, so "ab\r\n" ends in CR, space, 00, E0.
TEST(TextVarBody, LinesGetTheMarkAndTheRightEnds)
{
    // The bodies carry the `s` suffix because they begin with zeros; as plain literals they would
    // turn into empty strings.
    struct Case {
        std::string codes, body;
    } cases[] = {
        {"", "\0\0 \0\xE0"s},
        {"ab", "\0\0 ab\0\xE0"s},
        {"ab\r\n", "\0\0 ab\r \0\xE0"s},
        {"ab\r\ncd", "\0\0 ab\r cd\0\xE0"s},
        {"a\rb", "\0\0 a\r b\0\xE0"s},       // a lone CR ends a line
        {"a\nb", "\0\0 a\r b\0\xE0"s},       // so does a lone LF
        {"a\n\rb", "\0\0 a\r \r b\0\xE0"s},  // LF CR is two line ends
        {"\r\n\r\n", "\0\0 \r \r \0\xE0"s},
        {"\xFF\x01 x", "\0\0 \xFF\x01 x\0\xE0"s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextVarBody(c.codes), c.body) << "codes: " << testing::PrintToString(c.codes);
}

// A valid name starts with a lower-case ASCII letter, goes on with such letters, digits or
// underscores, and has at most 8 characters: "a_b_c_d_" just fits, while the 9 of "toolong12" do
// not.
TEST(VarNames, ValidityAndRepair)
{
    for (const char* good : {"a", "text", "chapter1", "a_b_c_d_", "z9"})
        EXPECT_TRUE(IsValidVarName(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "1abc", "_a", "Text", "toolong12", "a-b", "a b", "é"})
        EXPECT_FALSE(IsValidVarName(QString::fromUtf8(bad))) << bad;

    // Repair lowers the case, drops what is not allowed and cuts to 8 characters. "2nd-part" loses
    // its leading digit and the hyphen and becomes "ndpart"; "123" has nothing left and falls back
    // to "text".
    struct Case {
        const char* base;
        const char* name;
        // clang-format off
    } cases[] = {
        {"Chapter1", "chapter1"}, {"my book", "mybook"},  {"2nd-part", "ndpart"},
        {"averyverylongname", "averyver"}, {"", "text"}, {"123", "text"},
        {"été", "t"}, {"a_b", "a_b"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const QString made = MakeVarName(QString::fromUtf8(c.base));
        EXPECT_EQ(made, QString::fromLatin1(c.name)) << c.base;
        EXPECT_TRUE(IsValidVarName(made)) << c.base;
    }
}

TEST(WriteCalcFile, LibraryReadsBackTheVariable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One line end of each kind, CR LF, lone CR and lone LF; all three must come back as a CR
    // followed by the next line's space.
    const std::string codes = "Chapter\r\nab\xA9\rc\n"s;
    struct Case {
        Model model;
        ::CalcModel libraryModel;
        const char* signature;
        const char* folder;
    } cases[] = {
        {Model::TI89, CALC_TI89, "**TI89**", "main"},
        {Model::TI92Plus, CALC_TI92P, "**TI92P*", "books"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("book.") + CalcFileSuffix(c.model));
        // Comparing the message with an empty string, rather than asking for failure, puts the
        // reason into the test output when writing goes wrong.
        ASSERT_EQ(WriteCalcFile(path, codes, c.model, QStringLiteral("book"), QString::fromLatin1(c.folder))
                      .Message(),
            QString());
        EXPECT_TRUE(FileBytes(path).startsWith(c.signature));
        const ReadBack r = ReadWithLibrary(path);
        ASSERT_EQ(r.error, 0);
        EXPECT_EQ(r.model, c.libraryModel);
        EXPECT_EQ(r.entries, 1u);
        EXPECT_EQ(r.type, 0x0B);
        EXPECT_EQ(r.name, "book");
        EXPECT_EQ(r.folder, c.folder);
        EXPECT_EQ(r.data, WithLength("\0\0 Chapter\r ab\xA9\r c\r \0\xE0"s));
    }
}

// The text includes 00 and E0, the same bytes that close a body, so neither may be escaped or
// taken for the end. With 254 codes the body is 3 + 254 + 2 = 259 bytes, which makes the length
// bytes 01 03.
TEST(WriteCalcFile, EveryCodeButTheLineEndsPassesUnchanged)
{
    std::string codes;
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n')
            codes += static_cast<char>(c);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.89t"));
    ASSERT_FALSE(WriteCalcFile(path, codes, Model::TI89, QStringLiteral("all")).Failed());
    const ReadBack r = ReadWithLibrary(path);
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.data, WithLength("\0\0 "s + codes + "\0\xE0"s));
}

TEST(WriteCalcFile, LargestTextThatFitsAndFirstThatDoesNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.89t"));
    // Body: 2 (cursor) + 1 (mark) + text + 1 (end) + 1 (tag).
    const std::string fits(kMaxTextVarSize - 5, 'a');
    ASSERT_FALSE(WriteCalcFile(path, fits, Model::TI89, QStringLiteral("big")).Failed());
    const ReadBack r = ReadWithLibrary(path);
    ASSERT_EQ(r.error, 0);
    // The length field is at its highest value, 65535. One more character would need 65536, which
    // two bytes cannot hold, so the next write has to be refused before a file appears.
    EXPECT_EQ(r.data.substr(0, 2), "\xFF\xFF");
    EXPECT_EQ(r.data.size(), kMaxTextVarSize + 2);

    const QString other = dir.filePath(QStringLiteral("bigger.89t"));
    const QString error = WriteCalcFile(other, fits + 'a', Model::TI89, QStringLiteral("big")).Message();
    EXPECT_TRUE(error.contains(QStringLiteral("65536 bytes"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("65535 bytes"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(other));
}

TEST(WriteCalcFile, ErrorsLeaveNoFileAndKeepAnOldOne)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.89t"));
    {
        // The inner block closes the file, so its bytes are on disk before the writer is pointed
        // at the same path.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // Each row fails for a different reason: variable name, folder name, a directory that does not
    // exist, and an empty folder name aimed at a file that is already there.
    struct Case {
        QString path, name, folder;
        const char* says;
    } cases[] = {
        {dir.filePath(QStringLiteral("a.89t")), QStringLiteral("Bad"), QStringLiteral("main"),
            "variable name"},
        {dir.filePath(QStringLiteral("b.89t")), QStringLiteral("ok"), QStringLiteral("9main"), "folder name"},
        {dir.filePath(QStringLiteral("missing/c.89t")), QStringLiteral("ok"), QStringLiteral("main"),
            "Cannot write"},
        {old, QStringLiteral("ok"), QString(), "folder name"},
    };
    for (const Case& c : cases) {
        const QString error = WriteCalcFile(c.path, "text", Model::TI89, c.name, c.folder).Message();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.says))) << error.toStdString();
        // The old file is meant to exist, so it is left out here and its content is compared after
        // the loop.
        if (c.path != old) {
            EXPECT_FALSE(QFile::exists(c.path)) << c.path.toStdString();
        }
    }
    EXPECT_EQ(FileBytes(old), QByteArray("keep me"));
}

// The second text is shorter than the first, and the read-back must show it alone, with its own
// length.
TEST(WriteCalcFile, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.9xt"));
    ASSERT_FALSE(WriteCalcFile(path, "first text", Model::TI92Plus, QStringLiteral("t")).Failed());
    ASSERT_FALSE(WriteCalcFile(path, "x", Model::TI92Plus, QStringLiteral("t")).Failed());
    EXPECT_EQ(ReadWithLibrary(path).data, WithLength("\0\0 x\0\xE0"s));
}

// The library's own complaints ("tifiles-CRITICAL **: ...") stay off standard error, where
// they would stand beside the one message the program gives.
TEST(TiLibraries, LogLinesStayOffStandardError)
{
    QTemporaryDir dir;
    const QByteArray captured = QFile::encodeName(dir.filePath(QStringLiteral("stderr")));
    // Whatever is still buffered goes to the real standard error first; otherwise it would land in
    // the captured file and fail the test.
    std::fflush(stderr);
    // Keeps the real standard error so that it can be put back. The redirection works on the
    // descriptor, so it also catches output that C code in the libraries writes.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(captured.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked before the descriptor is switched, so a failure here leaves standard error as it
    // was.
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    gdx::fmt::InitTiLibraries();
    tifiles_content_delete_regular(nullptr);      // logs a critical complaint
    tifiles_file_read_regular(nullptr, nullptr);  // and another
    // Flushed while the file is still in place, so that buffered output is captured instead of
    // slipping out after the switch back.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    EXPECT_EQ(FileBytes(QFile::decodeName(captured)), QByteArray());
}
