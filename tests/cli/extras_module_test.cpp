// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit loads libzip and Qt's GUI library, through its module, only for documents
// and pictures: a plain text run starts without them.
#include "test_files.h"

#include <QLibraryInfo>
#include <QTemporaryDir>

#include <functional>

namespace gdx::cli::test {
namespace {

// GLIMMERDEX_DOCUMENTS has to be a string literal, since it is joined to the file name by putting
// the two side by side.
const QString kDocx = QStringLiteral(GLIMMERDEX_DOCUMENTS "/libreoffice-7.4.docx");

// The tool run with the dynamic loader saying which libraries it opens.
ToolRun RunTracingLibraries(const QString& tool, const QStringList& arguments, const QByteArray& input = {})
{
    // LD_DEBUG=files makes glibc's loader write its trace to standard error, so err holds that
    // trace mixed with the tool's own messages. Tests that use this helper can search err for a
    // piece of text but cannot compare it whole or expect it to be empty.
    return RunTool(arguments, input, {}, {tool, {QStringLiteral("LD_DEBUG=files")}, {}});
}

TEST(ToolModule, LoadsTheDocumentAndPictureLibrariesOnlyWhenAskedFor)
{
    const ToolRun plain = RunTracingLibraries(QStringLiteral(GLIMMERDEX_FIT), {}, "The keeper climbed.\n");
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(plain.out, "The keeper climbed.\r\n");
    // These are matched as substrings, so "libQt6Gui.so" also finds a name with a version behind
    // it, such as libQt6Gui.so.6.
    for (const char* library :
        {"libQt6Gui.so", "libzip.so", "libgumbo.so", "libmd4c", "glimmerdex-fit-extras.so"})
        EXPECT_FALSE(plain.err.contains(library)) << library << " loaded for a plain text";

    // This run also guards the one above: if the loader wrote no trace, the absence checks would
    // pass for nothing, but the presence checks here would fail.
    const ToolRun document = RunTracingLibraries(QStringLiteral(GLIMMERDEX_FIT), {kDocx});
    ASSERT_EQ(document.exitCode, 0) << document.err.toStdString();
    EXPECT_TRUE(document.out.startsWith("_CHA\r\n_TIL The Lighthouse\r\n"))
        << document.out.left(200).toStdString();
    for (const char* library : {"libQt6Gui.so", "libzip.so", "glimmerdex-fit-extras.so"})
        EXPECT_TRUE(document.err.contains(library)) << library << " not loaded for a document";

    // Pages and Markdown books go through the module too, named by their content or name.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString markdown = dir.filePath(QStringLiteral("book.md"));
    QFile file(markdown);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("# One\n\nA *word*.\n\n# Two\n") > 0);
    // The tool is another process and reads the file from disk, so the buffered bytes have to be
    // written out before it starts.
    file.close();
    // HTML on standard input is known by its content, the Markdown file by its name, and Markdown
    // on standard input, which has no name, by --from. All three hold the same book, so one
    // expected output serves them all.
    const struct {
        QStringList arguments;
        QByteArray input;
    } books[] = {{{}, "<!DOCTYPE html><h1>One</h1><p>A <i>word</i>.</p><h1>Two</h1>"}, {{markdown}, {}},
        {{QStringLiteral("--from"), QStringLiteral("markdown")}, "# One\n\nA *word*.\n\n# Two\n"}};
    for (const auto& book : books) {
        const ToolRun run = RunTracingLibraries(QStringLiteral(GLIMMERDEX_FIT), book.arguments, book.input);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "_CHA\r\n_TIL One\r\nA word.\r\n_CHA\r\n_TIL Two\r\n") << book.input.toStdString();
        EXPECT_TRUE(run.err.contains("glimmerdex-fit-extras.so")) << book.input.toStdString();
    }
}

TEST(ToolModule, WithoutItsModuleTheToolSaysSoForDocumentsAndStillFitsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tool = dir.filePath(QStringLiteral("glimmerdex-fit"));
    // The copy stands alone in a new folder, and the tool looks for its module beside itself, as
    // the path in the message expected below shows.
    ASSERT_TRUE(QFile::copy(QStringLiteral(GLIMMERDEX_FIT), tool));

    const ToolRun document = RunTracingLibraries(tool, {kDocx});
    EXPECT_EQ(document.exitCode, 1);
    EXPECT_TRUE(document.out.isEmpty());
    // The loader's trace surrounds the message, hence the search; a failure prints only the last
    // 400 bytes.
    EXPECT_TRUE(document.err.contains("libreoffice-7.4.docx: documents and pictures cannot be read: " +
        QFile::encodeName(dir.filePath(QStringLiteral("glimmerdex-fit-extras.so"))) + " is missing"))
        << document.err.right(400).toStdString();

    const ToolRun plain = RunTracingLibraries(tool, {}, "still fitted\n");
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, "still fitted\r\n");
}

// Whatever stands where the module belongs, the tool loads it only for a document and says
// what is wrong with it; plain text never notices.
TEST(ToolModule, AModuleThatIsNotItsOwnIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tool = dir.filePath(QStringLiteral("glimmerdex-fit"));
    const QString module = dir.filePath(QStringLiteral("glimmerdex-fit-extras.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GLIMMERDEX_FIT), tool));
    // A real library that the loader accepts, so the refusal has to come from the tool's own check
    // and not from the loader.
    const QString qtCore =
        QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    const struct {
        const char* name;
        std::function<bool()> place;  // puts something where the module belongs
        QByteArray reason;
    } cases[] = {
        {"not a library",
            [&] {
                QFile file(module);
                // 4096 bytes are more than an ELF header needs, so the loader gets as far as the
                // wrong magic bytes instead of finding the file too short.
                return file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) > 0;
            },
            QFile::encodeName(module) + ": invalid ELF header"},
        {"another library", [&] { return QFile::link(qtCore, module); },
            QFile::encodeName(module) + " belongs to another version of glimmerdex-fit"},
    };
    for (const auto& c : cases) {
        // QFile::link does not replace an existing file, so the last case's module goes first. In
        // the first round there is nothing to remove, which is why the result is not checked.
        // Removing a link leaves Qt's library itself alone.
        QFile::remove(module);
        ASSERT_TRUE(c.place()) << c.name;
        const ToolRun document = RunTool({kDocx}, {}, {}, {tool, {}, {}});
        EXPECT_EQ(document.exitCode, 1) << c.name;
        EXPECT_TRUE(document.out.isEmpty()) << c.name;
        EXPECT_TRUE(document.err.contains("documents and pictures cannot be read: " + c.reason))
            << c.name << ": " << document.err.toStdString();

        // The bad module is still in place here.
        const ToolRun plain = RunTool({}, "still fitted\n", {}, {tool, {}, {}});
        EXPECT_EQ(plain.exitCode, 0) << c.name;
        EXPECT_EQ(plain.out, "still fitted\r\n") << c.name;
    }
}

}  // namespace
}  // namespace gdx::cli::test
