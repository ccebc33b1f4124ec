// SPDX-License-Identifier: GPL-3.0-or-later
// The names Save Text offers and writes: never over a document the text came from, always
// with a suffix the Open dialog's filter shows.
#include "form1_fixture.h"

#include "tests/support/files_on_disk.h"

#include "formats/calculator/calc_file.h"
#include "tests/support/zip_writer.h"
#include "ui/shared/files/save_names.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace gdx::ui::test {
using gdx::test::Docx;
using gdx::test::ReadAll;
using gdx::test::WriteAll;
namespace {

// A file of each kind Open Text reads, as `kind` names it.
QByteArray FileOfKind(const QString& kind)
{
    if (kind == u"docx")
        return Docx("from Word");
    if (kind == u"calc")
        return fmt::BuildCalcFile("from the calculator", fmt::CalcModel::TI89, QStringLiteral("book")).bytes;
    if (kind == u"rtf")
        return "{\\rtf1 rich\\par}";
    // Any other word ends up here, "plain" included, so a misspelt kind in a row would quietly
    // test plain text.
    return "plain\n";
}

void Save(const Window& w)
{
    // Takes the same action the user triggers, so the form asks through whatever dialogs it holds
    // at that moment; answers and replaced dialogs must be in place before the call. The action is
    // found by its object name.
    w.form->findChild<QAction*>(QStringLiteral("save"))->trigger();
}

// Tests the naming in three stages: the rule as a plain function, the name offered after opening a
// file, and the file written for a typed name and chosen filter. The last two use a new folder and
// window for every row.
class SaveNamesTest : public QObject {
    Q_OBJECT
private slots:
    void writtenName_data();
    void writtenName();
    void offeredAfterOpening_data();
    void offeredAfterOpening();
    void savedNames_data();
    void savedNames();
};

// The rule on its own: a suffix added, kept, replaced or added behind the name.
void SaveNamesTest::writtenName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("suffix");
    // Suffixes left alone besides the one asked for. The text rows allow txt and rtf, the export
    // rows nothing more.
    QTest::addColumn<QStringList>("alsoRight");
    QTest::addColumn<QString>("written");
    const QStringList text {QStringLiteral("txt"), QStringLiteral("rtf")};
    QTest::newRow("no suffix") << "/b/mybook"
                               << "txt" << text << "/b/mybook.txt";
    // The dot already there is used, so the name does not get two.
    QTest::newRow("a dot at the end") << "/b/mybook."
                                      << "rtf" << text << "/b/mybook.rtf";
    // A suffix listed in alsoRight wins over the filter's: .rtf stays although txt is asked for.
    QTest::newRow("the other text suffix") << "/b/mybook.rtf"
                                           << "txt" << text << "/b/mybook.rtf";
    // Case does not matter when suffixes are compared, and the name keeps the case it was typed
    // in.
    QTest::newRow("upper case") << "/b/MyBook.TXT"
                                << "txt" << text << "/b/MyBook.TXT";
    // The suffix of another kind of document is replaced, not added to, so the result cannot be
    // the Word file itself.
    QTest::newRow("a Word document") << "/b/story.docx"
                                     << "txt" << text << "/b/story.txt";
    QTest::newRow("a calculator file") << "/b/book.89T"
                                       << "rtf" << text << "/b/book.rtf";
    QTest::newRow("a picture") << "/b/pic.png"
                               << "rtf" << text << "/b/pic.rtf";
    // What follows the dot here is part of the name, so the suffix goes behind it.
    QTest::newRow("a dot inside the name") << "/b/v1.2 final"
                                           << "txt" << text << "/b/v1.2 final.txt";
    // Unlike .docx or .png, "backup" is kept as part of the name.
    QTest::newRow("a word after the dot") << "/b/notes.backup"
                                          << "txt" << text << "/b/notes.backup.txt";
    // Only the last part of the path is searched for a suffix.
    QTest::newRow("a dot in a folder's name") << "/b.d/mybook"
                                              << "txt" << text << "/b.d/mybook.txt";
    // A leading dot starts the name and not a suffix, so .89t is added even though the name reads
    // the same.
    QTest::newRow("a hidden file's name") << "/b/.89t"
                                          << "89t" << QStringList() << "/b/.89t.89t";
    // With alsoRight empty even the closely related .89g gives way to the suffix asked for.
    QTest::newRow("export, the group's suffix") << "/b/mybook.89g"
                                                << "89t" << QStringList() << "/b/mybook.89t";
    QTest::newRow("export, the other calculator") << "/b/mybook.9xt"
                                                  << "89t" << QStringList() << "/b/mybook.89t";
    QTest::newRow("export, a text suffix") << "/b/mybook.txt"
                                           << "9xg" << QStringList() << "/b/mybook.9xg";
    QTest::newRow("export, as written") << "/b/mybook.89g"
                                        << "89g" << QStringList() << "/b/mybook.89g";
}

void SaveNamesTest::writtenName()
{
    QFETCH(QString, typed);
    QFETCH(QString, suffix);
    QFETCH(QStringList, alsoRight);
    QFETCH(QString, written);
    QCOMPARE(WrittenName(typed, suffix, alsoRight), written);
}

// What Save Text offers after Open: the file itself when it is RTF or plain text, otherwise
// its folder and base name with the suffix of what Save writes. Taking the offer leaves the
// file that was opened as it was.
void SaveNamesTest::offeredAfterOpening_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("offered");
    // Save writes RTF, so a Word document is offered back under .rtf, beside the original.
    QTest::newRow("Word document") << "story.docx"
                                   << "docx"
                                   << "story.rtf";
    QTest::newRow("calculator file") << "book.89t"
                                     << "calc"
                                     << "book.rtf";
    QTest::newRow("RTF") << "letter.rtf"
                         << "rtf"
                         << "letter.rtf";
    // The content is RTF, but .txt is a suffix Save accepts, so the file keeps its own name.
    QTest::newRow("RTF named .txt") << "letter.txt"
                                    << "rtf"
                                    << "letter.txt";
    // The content is RTF here too, but .doc is not a suffix Save keeps, so the offer moves to
    // old.rtf.
    QTest::newRow("RTF named .doc") << "old.doc"
                                    << "rtf"
                                    << "old.rtf";
    QTest::newRow("plain text") << "notes.txt"
                                << "plain"
                                << "notes.txt";
    // Plain text without a suffix gets .txt, so the offer is a new file and README stays as it
    // was.
    QTest::newRow("plain text without a suffix") << "README"
                                                 << "plain"
                                                 << "README.txt";
}

void SaveNamesTest::offeredAfterOpening()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, offered);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QByteArray original = FileOfKind(kind);
    WriteAll(path, original);
    Window w;
    w.form->OpenFile(path);
    QCOMPARE(w.fake->errors, QStringList());
    // Makes the document modified, so that the check after saving shows that Save cleared the
    // flag.
    QTest::keyClicks(w.Text1(), QStringLiteral("!"));
    // The dialog is answered with the name it offers.
    Form1Dialogs dialogs = w.fake->Make();
    // The fake's own function is still called, as it records the offered name that is checked
    // below; only the path in its answer is changed.
    const auto ask = dialogs.askFileName;
    dialogs.askFileName = [ask](QWidget* parent, FileDialogMode mode, const QString& name) {
        SaveChoice chosen = ask(parent, mode, name);
        chosen.path = name;
        return chosen;
    };
    w.form->SetDialogs(dialogs);
    Save(w);
    QCOMPARE(w.fake->offered, QStringList {dir.filePath(offered)});
    // The file starts as RTF whatever its suffix, so this holds for the .txt rows too.
    QVERIFY(ReadAll(dir.filePath(offered)).startsWith("{\\rtf"));
    QVERIFY(!w.Text1()->document()->isModified());
    if (offered != name)
        QCOMPARE(ReadAll(path), original);
    // Nothing existed under the new name, so nothing was asked.
    QCOMPARE(w.fake->replaceAsked, offered == name ? QStringList {path} : QStringList());
}

// The name typed and the filter chosen give the file written; the question before
// replacing a file is about that file.
void SaveNamesTest::savedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");        // the suffix of the filter chosen
    QTest::addColumn<QStringList>("existing");  // files there before
    QTest::addColumn<bool>("replace");          // the answer to the question
    QTest::addColumn<QString>("written");       // "" when nothing is written
    QTest::addColumn<QStringList>("asked");
    const QStringList none;
    QTest::newRow("Text filter, no suffix") << "mybook"
                                            << "txt" << none << true << "mybook.txt" << none;
    QTest::newRow("RTF filter, no suffix") << "mybook"
                                           << "rtf" << none << true << "mybook.rtf" << none;
    // The typed .txt stays under the RTF filter; the filter decides only when the name has no
    // fitting suffix.
    QTest::newRow("RTF filter, .txt typed") << "mybook.txt"
                                            << "rtf" << none << true << "mybook.txt" << none;
    QTest::newRow("Text filter, .rtf typed") << "mybook.rtf"
                                             << "txt" << none << true << "mybook.rtf" << none;
    QTest::newRow("a word after the dot") << "my.book"
                                          << "txt" << none << true << "my.book.txt" << none;
    // The question names mybook.txt, the file that would be lost, and not the "mybook" typed.
    QTest::newRow("no suffix, the file with it exists, replaced")
        << "mybook"
        << "txt" << QStringList {"mybook.txt"} << true << "mybook.txt" << QStringList {"mybook.txt"};
    // Answering no writes nothing, so `written` is empty although the question was asked.
    QTest::newRow("no suffix, the file with it exists, kept")
        << "mybook"
        << "txt" << QStringList {"mybook.txt"} << false << "" << QStringList {"mybook.txt"};
    // The existing "mybook" is not the file to be written, so there is nothing to ask and it stays
    // as it was.
    QTest::newRow("no suffix, only the file without one exists")
        << "mybook"
        << "txt" << QStringList {"mybook"} << true << "mybook.txt" << none;
    QTest::newRow("a Word document's name")
        << "story.docx"
        << "txt" << QStringList {"story.docx"} << true << "story.txt" << none;
    // Both files exist, but only story.rtf would be replaced, so the question is about that one
    // alone.
    QTest::newRow("a Word document's name, the text file exists")
        << "story.docx"
        << "rtf" << QStringList {"story.docx", "story.rtf"} << true << "story.rtf"
        << QStringList {"story.rtf"};
}

void SaveNamesTest::savedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QStringList, existing);
    QFETCH(bool, replace);
    QFETCH(QString, written);
    QFETCH(QStringList, asked);
    QTemporaryDir dir;
    // Each file holds its own name, so one that was overwritten or mixed up with another shows.
    for (const QString& name : existing)
        WriteAll(dir.filePath(name), "OLD " + name.toUtf8());
    Window w;
    w.Text1()->SetCodes("new text");
    // Set by hand so that the flag tells a save from a refusal at the end.
    w.Text1()->document()->setModified(true);
    w.fake->fileAnswers = {dir.filePath(typed)};
    w.fake->filterAnswers = {filter};
    w.fake->replaceAnswers = {replace};
    Save(w);
    QCOMPARE(w.fake->errors, QStringList());
    QStringList askedNames;
    // The rows cannot know the temporary folder, so the paths are cut down to file names before
    // comparing.
    for (const QString& path : std::as_const(w.fake->replaceAsked))
        askedNames << QFileInfo(path).fileName();
    QCOMPARE(askedNames, asked);
    for (const QString& name : existing)
        if (name != written)
            QCOMPARE(ReadAll(dir.filePath(name)), "OLD " + name.toUtf8());
    // The folder must hold the earlier files plus the written one, counted once if it was there
    // before. Hidden files are listed too, so a leftover of any name fails the row.
    QStringList expectedFiles = existing;
    if (!written.isEmpty() && !expectedFiles.contains(written))
        expectedFiles << written;
    expectedFiles.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
    // After a refusal the text must still count as unsaved, and the checks on a written file do
    // not apply.
    if (written.isEmpty()) {
        QVERIFY(w.Text1()->document()->isModified());
        return;
    }
    QVERIFY(ReadAll(dir.filePath(written)).startsWith("{\\rtf"));
    // The form takes the completed name as the book's file, not the name as typed.
    QCOMPARE(w.form->BookFileName(), dir.filePath(written));
    QCOMPARE(w.form->statusBar()->currentMessage(),
        QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(dir.filePath(written))));
}

}  // namespace

int RunSaveNamesTests(int argc, char** argv)
{
    SaveNamesTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "save_names_test.moc"
