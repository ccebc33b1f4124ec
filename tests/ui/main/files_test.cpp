// SPDX-License-Identifier: GPL-3.0-or-later
// Open Text, Save Text, their errors, the unsaved-changes question and Quit.
#include "form1_fixture.h"

#include "tests/support/files_on_disk.h"

#include "tests/support/file_size_limit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace gdx::ui::test {
using gdx::test::ReadAll;
using gdx::test::WriteAll;
namespace {

// Looks the action up by its object name and gives null for an unknown one. Callers use the result
// unchecked, so the name must match the form's.
QAction* Action(const Window& w, const char* name)
{
    return w.form->findChild<QAction*>(QString::fromLatin1(name));
}

// Whether this process can write into a folder it has made read-only (root can).
bool CanWriteReadOnlyFolder(const QString& folder)
{
    // Tries a real write because permission bits say nothing about root, who passes them.
    QFile probe(folder + QStringLiteral("/probe"));
    const bool wrote = probe.open(QIODevice::WriteOnly);
    // remove() closes the file before deleting it, so the probe does not stay behind in the folder
    // under test. After a failed open there is nothing to delete and the result does not matter.
    probe.remove();
    return wrote;
}

// Triggers the window's own actions and lets FakeDialogs stand in for the user. A test queues the
// answers first, triggers the action, then checks the editor text, its modified mark, the files on
// disk and the recorded errors and questions. Answers are taken in the order in which the dialogs
// appear, so a queue has to list them that way. The last two tests show the real question box
// instead and answer it from a timer.
class FilesTest : public QObject {
    Q_OBJECT
private slots:
    void saveThenOpenKeepsEveryCode();
    void openReadsPlainText();
    void dismissedDialogsDoNothing();
    void oneFileNameServesBothDialogs();
    void unreadableFiles_data();
    void unreadableFiles();
    void filesThatAreNotTextAreRefused_data();
    void filesThatAreNotTextAreRefused();
    void fileNamedAtStartOpens();
    void unwritableFiles_data();
    void unwritableFiles();
    void fullDiskKeepsTheOldFileAndTheMark_data();
    void fullDiskKeepsTheOldFileAndTheMark();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void quitClosesEveryWindow();
    void standardQuestionButtons_data();
    void standardQuestionButtons();
    void standardQuestionKeys_data();
    void standardQuestionKeys();

private:
    // One folder for the whole run of this object, so tests that use it need file names of their
    // own. Tests that change permissions or list the folder make a separate one.
    QTemporaryDir dir_;
};

// Every code 1-255 (lone CR and LF among them) and CR LF line ends.
void FilesTest::saveThenOpenKeepsEveryCode()
{
    std::string text;
    // Starts at 1, so code 0 is not covered. In this order CR is followed by 14 and LF preceded by
    // 9, so both stay lone, and the 15 line ends come after codes 16, 32 and so on up to 240.
    for (int code = 1; code <= 255; ++code) {
        text += char(code);
        if (code % 16 == 0)
            text += "\r\n";
    }
    const QString path = dir_.filePath(QStringLiteral("every code.txt"));
    Window w;
    w.Text1()->SetCodes(text);
    // The first answer goes to the save dialog, the second to the open dialog.
    w.fake->fileAnswers = {path, path};
    Action(w, "save")->trigger();
    QVERIFY(w.fake->errors.isEmpty());
    // The content is RTF although the name ends in .txt.
    QVERIFY(ReadAll(path).startsWith("{\\rtf"));
    QVERIFY(!w.Text1()->document()->isModified());

    // Other text makes sure that what is compared below came from the file. It also leaves the
    // text unmodified, so opening asks no question; the fake would answer Cancel and stop it.
    w.Text1()->SetCodes("something else");
    Action(w, "load")->trigger();
    QVERIFY(w.fake->errors.isEmpty());
    QCOMPARE(w.form->EditorCodes(), text);
    QVERIFY(!w.Text1()->document()->isModified());
}

void FilesTest::openReadsPlainText()
{
    const QString path = dir_.filePath(QStringLiteral("plain.txt"));
    // UTF-8 input: the two bytes C3 A9 must become the single code E9, and the lone LF a CR LF.
    WriteAll(path, QByteArray("h\xc3\xa9llo\nw\xc3\xb6rld"));
    Window w;
    w.fake->fileAnswers = {path};
    Action(w, "load")->trigger();
    QCOMPARE(w.form->EditorCodes(), std::string("h\xe9llo\r\nw\xf6rld"));
}

void FilesTest::dismissedDialogsDoNothing()
{
    QTemporaryDir empty;
    Window w;
    w.Text1()->SetCodes("kept");
    // No answers are queued, so the fake returns an empty name for both dialogs, which counts as
    // dismissing them.
    Action(w, "save")->trigger();
    Action(w, "load")->trigger();
    QCOMPARE(w.fake->modes, (QList<FileDialogMode> {FileDialogMode::Save, FileDialogMode::Open}));
    QCOMPARE(w.form->EditorCodes(), std::string("kept"));
    QVERIFY(QDir(empty.path()).isEmpty());
    QVERIFY(w.fake->errors.isEmpty());
}

// The name saved or opened last is offered by the next dialog of either kind; a file that
// could not be opened is not the book's file and is not offered.
void FilesTest::oneFileNameServesBothDialogs()
{
    const QString first = dir_.filePath(QStringLiteral("first.txt"));
    const QString second = dir_.filePath(QStringLiteral("second.txt"));
    const QString third = dir_.filePath(QStringLiteral("third.rtf"));
    WriteAll(third, "{\\rtf1 third\\par}");
    Window w;
    w.Text1()->SetCodes("x");
    // One answer for each of the five dialogs below, in order; the empty names dismiss the third
    // and the fifth.
    w.fake->fileAnswers = {first, second, QString(), third, QString()};
    Action(w, "save")->trigger();
    Action(w, "load")->trigger();  // second.txt does not exist: an error
    Action(w, "save")->trigger();  // dismissed
    Action(w, "load")->trigger();
    Action(w, "save")->trigger();  // dismissed
    QCOMPARE(w.fake->errors.size(), 1);
    // Nothing is known at first. Saving sets first.txt, which survives the failed open and the
    // dismissed save, and opening third.rtf replaces it for the last dialog.
    QCOMPARE(w.fake->offered, (QStringList {QString(), first, first, first, third}));
}

void FilesTest::unreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("no read permission") << "unreadable";
}

void FilesTest::unreadableFiles()
{
    QFETCH(QString, kind);
    QTemporaryDir here;
    QString path = here.filePath(QStringLiteral("text.txt"));
    // The "missing" row matches neither branch, so nothing exists at the path.
    if (kind == u"folder") {
        QVERIFY(QDir(here.path()).mkdir(QStringLiteral("text.txt")));
    } else if (kind == u"unreadable") {
        WriteAll(path, "secret");
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        // Root reads the file whatever its permissions, so the expected error would never come.
        // Opening it is the reliable way to find out.
        if (QFile file(path); file.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission (root)");
    }
    Window w;
    w.Text1()->SetCodes("kept");
    // The caret is at the start after SetCodes, which gives "!kept". The key press also sets the
    // modified mark whose survival is checked at the end.
    QTest::keyClicks(w.Text1(), QStringLiteral("!"));
    w.fake->fileAnswers = {path};
    // The text has changed, so opening asks first. Discard lets it go on to the file, and the
    // failure there must still leave the text and its mark alone.
    w.fake->unsavedAnswers = {UnsavedChoice::Discard};
    Action(w, "load")->trigger();
    QCOMPARE(w.fake->errors.size(), 1);
    QVERIFY2(w.fake->errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(w.fake->errors[0]));
    QCOMPARE(w.form->EditorCodes(), std::string("!kept"));
    QVERIFY(w.Text1()->document()->isModified());
}

void FilesTest::filesThatAreNotTextAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    // The length is passed because the data holds NUL bytes, where QByteArray would otherwise
    // stop: 8 + 4 + 4 = 16.
    QTest::newRow("image") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "a PNG image";
    QTest::newRow("PDF") << QByteArray("%PDF-1.7\n") << "a PDF document";
    // The literal is split because "E" is a hex digit and would be read as part of the \x7f
    // escape.
    QTest::newRow("program") << QByteArray("\x7f"
                                           "ELF\x02\x01\x01\0\0\0",
                                    10)
                             << "a program";
    QTest::newRow("zip archive") << QByteArray("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22)
                                 << "a ZIP archive";
    // No signature at the start gives this one away; the four NUL bytes between ordinary letters
    // must be enough to refuse it.
    QTest::newRow("NUL bytes") << QByteArray("ab\0\0\0\0cd", 8) << "binary data";
}

void FilesTest::filesThatAreNotTextAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    const QString path = dir_.filePath(QStringLiteral("not-text"));
    WriteAll(path, bytes);
    Window w;
    w.Text1()->SetCodes("kept");
    // Opens by name without a dialog, so the one error counted below can only come from the file's
    // content.
    w.form->OpenFile(path);
    QCOMPARE(w.fake->errors.size(), 1);
    QVERIFY2(w.fake->errors[0].contains(kind), qPrintable(w.fake->errors[0]));
    QCOMPARE(w.form->EditorCodes(), std::string("kept"));
}

void FilesTest::fileNamedAtStartOpens()
{
    const QString path = dir_.filePath(QStringLiteral("start.rtf"));
    // The byte order mark in front must not hide the RTF header, or the markup would land in the
    // editor as text. The \par becomes the final CR LF.
    WriteAll(path, QByteArray("\xef\xbb\xbf{\\rtf1 hello\\par}"));
    Window w;
    w.form->OpenFile(path);
    QVERIFY(w.fake->errors.isEmpty());
    QCOMPARE(w.form->EditorCodes(), std::string("hello\r\n"));
}

void FilesTest::unwritableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("under a plain file") << "notdir";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("read-only folder") << "readonly";
}

void FilesTest::unwritableFiles()
{
    QFETCH(QString, kind);
    QTemporaryDir here;
    QString path = here.filePath(QStringLiteral("folder/text.txt"));
    // Write permission back, so that the temporary folder can be removed.
    const auto restore = qScopeGuard([&] {
        // The guard is declared after the temporary folder and so runs before that is removed,
        // also when a failed check or a skip returns early. Where the folder was never made, the
        // call just fails.
        QFile::setPermissions(here.filePath(QStringLiteral("folder")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (kind == u"notdir") {
        WriteAll(here.filePath(QStringLiteral("folder")), "a file, not a folder");
    } else if (kind == u"readonly") {
        QVERIFY(QDir(here.path()).mkdir(QStringLiteral("folder")));
        // The file has to be written before the folder loses its write permission.
        WriteAll(path, "existing");
        // Execute permission stays, because without it the file inside could not be reached at
        // all. The file itself remains writable, yet the save is expected to fail and not to
        // overwrite it in place.
        QFile::setPermissions(
            here.filePath(QStringLiteral("folder")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (CanWriteReadOnlyFolder(here.filePath(QStringLiteral("folder"))))
            QSKIP("this user writes into read-only folders (root)");
    }
    Window w;
    w.Text1()->SetCodes("new text");
    QTest::keyClicks(w.Text1(), QStringLiteral("!"));
    w.fake->fileAnswers = {path};
    Action(w, "save")->trigger();
    QCOMPARE(w.fake->errors.size(), 1);
    QVERIFY2(w.fake->errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(w.fake->errors[0]));
    QCOMPARE(w.form->EditorCodes(), std::string("!new text"));
    QVERIFY2(w.Text1()->document()->isModified(), "the text still needs saving");
    if (kind == u"readonly") {
        // The old content must be intact and no half-written or temporary file may lie beside it.
        QCOMPARE(ReadAll(path), QByteArray("existing"));
        QCOMPARE(QDir(here.filePath(QStringLiteral("folder"))).entryList(QDir::Files),
            QStringList {QStringLiteral("text.txt")});
    }
}

// A full disk, for an RTF file that a write buffer would hold and one far beyond it.
void FilesTest::fullDiskKeepsTheOldFileAndTheMark_data()
{
    QTest::addColumn<int>("bytes");
    QTest::newRow("8 KB") << 8 * 1024;
    QTest::newRow("1 MB") << 1024 * 1024;
}

void FilesTest::fullDiskKeepsTheOldFileAndTheMark()
{
    QFETCH(int, bytes);
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("book.rtf"));
    WriteAll(path, "GOOD OLD");
    Window w;
    // Both sizes exceed the limit of 4096 bytes set below, even before any RTF markup is added.
    const std::string text(static_cast<std::size_t>(bytes), 'w');
    w.Text1()->SetCodes(text);
    QTest::keyClicks(w.Text1(), QStringLiteral("!"));
    w.fake->fileAnswers = {path};
    {
        // The limit stands in for a full disk. The inner block ends its life right after the save,
        // so the checks that follow run without it.
        const gdx::test::FileSizeLimit limit(4096);
        // Without a working limit the save would succeed and the checks below would fail for the
        // wrong reason.
        QVERIFY(limit.Active());
        Action(w, "save")->trigger();
    }
    QCOMPARE(w.fake->errors.size(), 1);
    // The message must give both the file and the system's reason, so that the user knows what to
    // change.
    QVERIFY2(w.fake->errors[0].contains(QDir::toNativeSeparators(path)) &&
            w.fake->errors[0].endsWith(QStringLiteral("File too large.")),
        qPrintable(w.fake->errors[0]));
    QVERIFY2(w.Text1()->document()->isModified(), "the text still needs saving");
    QCOMPARE(w.form->EditorCodes(), "!" + text);
    QCOMPARE(ReadAll(path), QByteArray("GOOD OLD"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    QCOMPARE(
        QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("book.rtf")});
}

// Quit, closing the window and Open Text ask first when the text has changed.
void FilesTest::unsavedChangesQuestion_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("changed");
    // Stored as int and cast back in the test, so the enum needs no meta-type declaration.
    QTest::addColumn<int>("answer");  // UnsavedChoice
    QTest::addColumn<bool>("saveDialogGivesFile");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("goesOn");  // the window closed or the Open dialog came
    const int save = int(UnsavedChoice::Save), discard = int(UnsavedChoice::Discard),
              cancel = int(UnsavedChoice::Cancel);
    // Nothing should be asked here. The answer is Cancel so that a question asked by mistake would
    // also keep the window open and fail the row.
    QTest::newRow("quit, unchanged") << "quit" << false << cancel << false << false << false << true;
    QTest::newRow("quit, cancel") << "quit" << true << cancel << false << true << false << false;
    QTest::newRow("quit, discard") << "quit" << true << discard << false << true << false << true;
    QTest::newRow("quit, save") << "quit" << true << save << true << true << true << true;
    // Choosing Save and then dismissing the file dialog must stop the action just as Cancel does,
    // or the changes would be lost.
    QTest::newRow("quit, save dismissed") << "quit" << true << save << false << true << false << false;
    QTest::newRow("close box, cancel") << "close" << true << cancel << false << true << false << false;
    QTest::newRow("close box, discard") << "close" << true << discard << false << true << false << true;
    QTest::newRow("open, unchanged") << "load" << false << cancel << false << false << false << true;
    QTest::newRow("open, cancel") << "load" << true << cancel << false << true << false << false;
    QTest::newRow("open, discard") << "load" << true << discard << false << true << false << true;
    QTest::newRow("open, save") << "load" << true << save << true << true << true << true;
}

void FilesTest::unsavedChangesQuestion()
{
    QFETCH(QString, action);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogGivesFile);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    QFETCH(bool, goesOn);
    QTemporaryDir here;
    const QString savePath = here.filePath(QStringLiteral("saved.txt"));
    const QString openPath = here.filePath(QStringLiteral("other.txt"));
    WriteAll(openPath, "other text");

    Window w;
    w.form->show();
    // Created before the action so that no signal is missed. Closing must emit exactly one, and a
    // cancelled close none.
    QSignalSpy unloaded(w.form.get(), &Form1::Unloaded);
    w.Text1()->SetCodes("work");
    if (changed)
        QTest::keyClicks(w.Text1(), QStringLiteral("!"));
    w.fake->unsavedAnswers = {UnsavedChoice(answer)};
    // The save dialog comes before the open dialog, so its answer must be queued first. The empty
    // name stands for a dismissed save dialog; without it the save would take the name meant for
    // opening.
    if (saveDialogGivesFile)
        w.fake->fileAnswers.append(savePath);
    else if (UnsavedChoice(answer) == UnsavedChoice::Save)
        w.fake->fileAnswers.append(QString());
    w.fake->fileAnswers.append(openPath);

    if (action == u"close")
        w.form->close();
    else
        Action(w, action.toLatin1().constData())->trigger();

    QCOMPARE(w.fake->unsavedAsked, asked ? 1 : 0);
    QCOMPARE(QFile::exists(savePath), saved);
    // The saved file carries RTF markup around the text, so it is searched and not compared as a
    // whole.
    if (saved)
        QVERIFY(ReadAll(savePath).contains("!work"));
    if (action == u"load") {
        QCOMPARE(w.fake->modes.contains(FileDialogMode::Open), goesOn);
        // Rows that do not go on all have changed text, hence the "!" in the text that must
        // remain.
        QCOMPARE(w.form->EditorCodes(), goesOn ? std::string("other text") : std::string("!work"));
    } else {
        QCOMPARE(w.form->isVisible(), !goesOn);
        QCOMPARE(unloaded.size(), goesOn ? 1 : 0);
    }
}

void FilesTest::quitClosesEveryWindow()
{
    Window w;
    w.form->show();
    // It has no parent and so is a top-level window of its own; closing the main window alone
    // would leave it visible.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.show();
    QAction* quit = Action(w, "quit");
    quit->trigger();
    QVERIFY(!w.form->isVisible());
    QVERIFY(!other.isVisible());
}

// The real question box: each of its three buttons gives its answer.
void FilesTest::standardQuestionButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("Save") << int(QMessageBox::Save) << int(UnsavedChoice::Save);
    QTest::newRow("Discard") << int(QMessageBox::Discard) << int(UnsavedChoice::Discard);
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << int(UnsavedChoice::Cancel);
}

void FilesTest::standardQuestionButtons()
{
    QFETCH(int, button);
    QFETCH(int, answer);
    QString caption;
    // askUnsaved blocks in its own event loop, so the click is scheduled beforehand. The timer
    // fires inside that loop, when the box is already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        caption = box->windowTitle();
        box->button(QMessageBox::StandardButton(button))->click();
    });
    QCOMPARE(int(StandardDialogs().askUnsaved(nullptr)), answer);
    // The lambda ran before askUnsaved returned, so the caption is filled in by now.
    QCOMPARE(caption, QStringLiteral("GlimmerdexEditor"));
}

// The question answers from the keyboard: Alt+S saves, Alt+D discards, Escape cancels.
void FilesTest::standardQuestionKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("answer");
    QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << int(UnsavedChoice::Save);
    QTest::newRow("Alt+D") << int(Qt::Key_D) << int(Qt::AltModifier) << int(UnsavedChoice::Discard);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << int(UnsavedChoice::Cancel);
}

void FilesTest::standardQuestionKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, answer);
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // The texts are read while the box is open, since it is gone once askUnsaved returns.
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
        box->activateWindow();
        // Alt shortcuts work only in the active window, and activation may take a few turns of the
        // event loop. The macro keeps events running while it waits.
        QTRY_COMPARE(QApplication::activeWindow(), box);
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A key that did nothing leaves the box open: Cancel ends the test without hanging.
        // Long after the button's own click, which comes once its pressed look has shown.
        QTimer::singleShot(2000, [] {
            // With no modal widget left the cast gives null, so nothing happens when the key has
            // already closed the box.
            if (auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                open->button(QMessageBox::Cancel)->click();
        });
    });
    QCOMPARE(int(StandardDialogs().askUnsaved(nullptr)), answer);
    // The ampersands are what makes Alt+S and Alt+D work, so they are checked apart from the
    // answers.
    QVERIFY2(texts.contains(QStringLiteral("&Save")) && texts.contains(QStringLiteral("&Discard")),
        qPrintable(texts.join(u'|')));
}

}  // namespace

// Returns 0 when all tests pass. The shared temporary folder is removed with the test object on
// return.
int RunFilesTests(int argc, char** argv)
{
    FilesTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "files_test.moc"
