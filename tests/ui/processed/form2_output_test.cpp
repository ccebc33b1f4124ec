// SPDX-License-Identifier: GPL-3.0-or-later
// Getting the processed text out: the clipboard, an RTF file and a calculator file.
#include "form2_test_support.h"

#include "tests/support/files_on_disk.h"

#include "formats/calculator/calc_file.h"
#include "formats/calculator/calc_vars_file.h"
#include "formats/calculator/pic_var.h"
#include "formats/charset/charset.h"
#include "formats/documents/document_readers.h"
#include "ui/shared/files/app_state.h"
#include "ui/main/process_run.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "formats/charset/ti_libraries.h"
#include "tests/support/file_size_limit.h"

namespace gdx::ui::test {
using gdx::test::ReadAll;

namespace {

// Two screen lines for the TI-89, with a word moved to the second.
const std::string kText = "The quick brown fox jumps over the lazy dog and runs far away";

}  // namespace

// Drives the main window and the processed-text window in one process, with no real dialog shown.
// A test puts text in the editor, lets ProcessRun finish, fills in the answers in dialogs_, and
// triggers the window's own Copy, Save or Export action. It then checks what dialogs_ recorded
// (names offered, filters, warnings) and what stands on the clipboard or in dir_. The files are
// read back with the program's own readers or with libtifiles, so that a format error shows as
// well as a missing file.
class Form2OutputTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> main_;
    FakeDialogs dialogs_;
    QTemporaryDir dir_;

    // Runs PROCESS on `text` and gives the window, its questions answered by dialogs_.
    Form2* Processed(const std::string& text)
    {
        // The text goes in before the run, as ProcessRun works on what the editor holds. A test
        // that adds answers to dialogs_ later hands it to the window again with SetDialogs before
        // triggering a command.
        main_->SetEditor(text);
        ProcessRun(main_->form());
        Form2* w = CurrentForm2();
        // Without a window the null pointer goes back to the test, where QVERIFY can report it.
        if (w)
            w->SetDialogs(dialogs_.Make());
        return w;
    }

private slots:
    void init() { StartTest(main_, dialogs_, dir_); }
    void cleanup() { EndTest(main_); }

    // The clipboard text is compared twice: with what text2 shows, and with a literal, so that a
    // mistake common to the window and the clipboard is found too.
    void copyPutsText2OnClipboard()
    {
        Form2* w = Processed(kText);
        QVERIFY(w);
        // A known text is put there first, so that a Copy that does nothing fails instead of
        // passing on what an earlier test left.
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        w->copy->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        QString shown = w->text2->toPlainText();
        // A QPlainTextEdit gives its lines separated by a bare line feed, while Copy ends them
        // with CR LF.
        shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        QCOMPARE(copied, shown);
        // "and" would pass the edge, so the break goes in front of it and the space after "dog"
        // stays on the first line. The last CR LF is the closing break that PROCESS adds, as kText
        // ends without one.
        QCOMPARE(copied,
            QStringLiteral("The quick brown fox jumps over the lazy dog \r\n"
                           "and runs far away\r\n"));
    }

    // The expected text is made from the codes, not from what the window shows. A copy that took
    // each byte as Latin-1 would differ at the three codes after the "a".
    void copyGivesCalculatorCodesAsUnicode()
    {
        // Codes above 127 are the calculator's own characters, not Latin-1.
        const std::string codes = "a\x80\xAE\x9F";
        Form2* w = Processed(codes);
        w->copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), fmt::CodesToUnicode(codes + "\r\n"));
    }

    // Saves and loads again, comparing calculator codes on both sides. The text has a wrapped
    // line, a line break of its own and two codes above 127, so that a loss of any of these on the
    // way through RTF shows.
    void saveThenOpenGivesTheSameText()
    {
        // The space after \x80 also ends the escape; with "end" directly behind it, the "e" would
        // be read as one more hex digit.
        Form2* w = Processed(kText + "\r\n\xAE\x80 end");
        const QString path = dir_.filePath(QStringLiteral("book.txt"));
        dialogs_.savePaths = {path};
        w->SetDialogs(dialogs_.Make());
        w->save->trigger();
        QCOMPARE(dialogs_.warnings, QStringList());
        QCOMPARE(dialogs_.fileDialogFilters, QStringList {QStringLiteral("*.txt;;RTF (*.rtf)")});
        // One dialog was shown, and with no name in it.
        QCOMPARE(dialogs_.offeredFiles, QStringList {QString()});
        const QByteArray bytes = ReadAll(path);
        // The content is RTF even though the name ends in .txt; the suffix does not choose the
        // format.
        QVERIFY(bytes.startsWith("{\\rtf"));
        const fmt::LoadedText loaded = fmt::LoadText(bytes.toStdString());
        QCOMPARE(loaded.error.Message(), QString());
        // Codes() is the processed text, so the breaks that PROCESS put in must come back too, not
        // just the text typed.
        QCOMPARE(QByteArray::fromStdString(loaded.codes), QByteArray::fromStdString(w->Codes()));
    }

    void dismissedDialogsWriteNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save") << "save";
        QTest::newRow("export") << "exportCalc";
    }
    // No savePaths are set, so the file dialog is answered as if the user had dismissed it.
    void dismissedDialogsWriteNothing()
    {
        QFETCH(QString, command);
        Form2* w = Processed(kText);
        // The data rows hold object names, which lets one test body trigger either command.
        w->findChild<QAction*>(command)->trigger();
        // Shows that the command did get as far as its dialog; without this, a command that did
        // nothing at all would pass the checks below.
        QCOMPARE(dialogs_.fileDialogFilters.size(), 1);
        QCOMPARE(dialogs_.warnings, QStringList());
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList());
    }

    void saveErrorNamesFileAndReason()
    {
        Form2* w = Processed(kText);
        // The folder is missing, so the file cannot be created there.
        const QString path = dir_.filePath(QStringLiteral("no such folder/book.txt"));
        dialogs_.savePaths = {path};
        w->SetDialogs(dialogs_.Make());
        w->save->trigger();
        QCOMPARE(dialogs_.warnings.size(), 1);
        QVERIFY2(
            dialogs_.warnings[0].contains(QDir::toNativeSeparators(path)), qPrintable(dialogs_.warnings[0]));
        // One line break with text behind it: the reason stands on a line of its own after the
        // rest of the message. A message with no reason would have no break or end with it.
        QVERIFY2(dialogs_.warnings[0].count(QLatin1Char('\n')) == 1 &&
                !dialogs_.warnings[0].endsWith(QLatin1Char('\n')),
            "no reason given");
        QVERIFY(!QFileInfo::exists(path));
    }

    // Each row pairs a target button with the suffix and the libtifiles model that its export must
    // carry. The model travels as an int and is cast back to CalcModel for the library.
    void exportReadsBackWithLibtifiles_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("model");
        QTest::newRow("TI-89") << "Option1"
                               << "89t" << int(CALC_TI89);
        QTest::newRow("TI-92+") << "Option2"
                                << "9xt" << int(CALC_TI92P);
    }
    // An outside library reads the export, so a mistake that the program's own writer and reader
    // share cannot hide. The path typed has no suffix, and the one for the target must be added.
    void exportReadsBackWithLibtifiles()
    {
        QFETCH(QString, option);
        QFETCH(QString, suffix);
        QFETCH(int, model);
        // The target is chosen before the run, so that the text is laid out and exported for the
        // same calculator.
        main_->Control<QRadioButton>(option.toLatin1().constData())->click();
        Form2* w = Processed(kText);
        dialogs_.savePaths = {dir_.filePath(QStringLiteral("My Book"))};
        dialogs_.names = {QStringLiteral("mybook")};
        w->SetDialogs(dialogs_.Make());
        w->exportCalc->trigger();
        QCOMPARE(dialogs_.warnings, QStringList());
        // The variable name offered comes from the file name typed: "My Book" loses its space and
        // its capitals and becomes "mybook".
        QCOMPARE(dialogs_.offeredNames, QStringList {QStringLiteral("mybook")});
        QVERIFY(dialogs_.fileDialogFilters.value(0).contains(QStringLiteral("*.") + suffix));
        // A book without a file of its own is offered a name that no file has yet.
        QVERIFY2(QFileInfo(dialogs_.offeredFiles.value(0)).fileName().startsWith(QStringLiteral("book")) &&
                dialogs_.offeredFiles.value(0).endsWith(u'.' + suffix),
            qPrintable(dialogs_.offeredFiles.value(0)));
        QVERIFY(!QFileInfo::exists(dialogs_.offeredFiles.value(0)));

        const QString path = dir_.filePath(QStringLiteral("My Book.") + suffix);
        QVERIFY(QFileInfo::exists(path));
        tifiles_library_init();
        // The content is allocated by libtifiles and is released with its own delete function once
        // the checks are done.
        FileContent* content = tifiles_content_create_regular(CalcModel(model));
        const int error = tifiles_file_read_regular(QFile::encodeName(path).constData(), content);
        QCOMPARE(error, 0);
        QCOMPARE(int(content->model), model);
        QCOMPARE(content->num_entries, 1u);
        const VarEntry* entry = content->entries[0];
        QCOMPARE(QByteArray(entry->name), QByteArray("mybook"));
        QCOMPARE(entry->type, std::uint8_t {0x0B});
        const std::string body = fmt::TextVarBody(w->Codes());
        // The variable's data begins with the length of the body in two bytes, high byte first. A
        // body of 300 bytes, 0x012C, would start with 0x01 0x2C.
        std::string expected {char(body.size() >> 8), char(body.size() & 0xFF)};
        expected += body;
        // The length is passed along so that the comparison covers the whole entry and does not
        // stop at a zero byte.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(entry->data), int(entry->size)),
            QByteArray::fromStdString(expected));
        tifiles_content_delete_regular(content);
        main_->Control<QRadioButton>("Option1")->click();
    }

    // An EPUB book opened in the editor keeps its own images with its text: Export puts the
    // picture its text names into the group beside the text, with nothing chosen by hand. A
    // book's picture whose name the text variable takes gets a free name, in its lines too.
    void exportCarriesTheBooksOwnPicture_data()
    {
        QTest::addColumn<QString>("textName");
        QTest::addColumn<QString>("pictureName");
        QTest::addColumn<QStringList>("notes");  // what Export tells after writing
        QTest::newRow("its own name") << QStringLiteral("book") << QStringLiteral("file0") << QStringList();
        QTest::newRow("the text's name")
            << QStringLiteral("file0") << QStringLiteral("file01")
            << QStringList {QStringLiteral(
                   "line 4: the book's picture file0 is named file01, as the text variable is named file0")};
    }
    // Follows one picture from the EPUB through the editor's text into the group file. The second
    // row gives the text variable the picture's name, so the picture must be renamed both as a
    // variable and in the line that shows it.
    void exportCarriesTheBooksOwnPicture()
    {
        QFETCH(QString, textName);
        QFETCH(QString, pictureName);
        QFETCH(QStringList, notes);
        const QString book = dir_.filePath(QStringLiteral("lamp.epub"));
        // The book is copied into dir_ and opened from there, so the test does not work on the
        // shared sample itself.
        QVERIFY(QFile::copy(QStringLiteral(BOOK_PICTURES "/book-epub3.epub"), book));
        main_->form().OpenFile(book);
        ProcessRun(main_->form());
        Form2* w = CurrentForm2();
        QVERIFY(w);
        // The replacement further down relies on this line being in the text.
        QVERIFY2(w->Codes().find("_PIC file0\r\n") != std::string::npos, w->Codes().c_str());
        dialogs_.savePaths = {dir_.filePath(QStringLiteral("lamp"))};
        dialogs_.names = {textName};
        w->SetDialogs(dialogs_.Make());
        w->exportCalc->trigger();
        // Export reports the renaming through the same channel as its warnings, so a list with one
        // entry here does not mean that writing failed.
        QCOMPARE(dialogs_.warnings, notes);
        // Two variables, the text and its picture, need a group file, so the filter offers .89g
        // although the text alone would fit in one variable.
        QCOMPARE(dialogs_.fileDialogFilters, QStringList {QStringLiteral("TI-89 group (*.89g)")});
        const fmt::CalcVarsRead read = fmt::ReadCalcVarsFile(dir_.filePath(QStringLiteral("lamp.89g")));
        QVERIFY2(!read.error.Failed(), qPrintable(read.error.Message()));
        QCOMPARE(int(read.vars.size()), 2);
        QCOMPARE(read.vars[0].name, textName);
        std::string codes = w->Codes();
        // The 10 characters replaced are "_PIC file0"; the CR LF behind them stays. With "file01"
        // the line becomes one character longer, and the exported text must have grown in the same
        // way.
        codes.replace(codes.find("_PIC file0\r\n"), 10, "_PIC " + pictureName.toStdString());
        QCOMPARE(read.vars[0].data, fmt::TextVarData(codes));
        QCOMPARE(read.vars[1].name, pictureName);
        QCOMPARE(read.vars[1].type, fmt::kPicVarType);
        QVERIFY(!fmt::ParsePicVarData(read.vars[1].data).error.Failed());
    }

    // A name the calculator cannot take brings a warning and a second question, not a failed
    // export. The second question offers a repaired form of the refused name: "Not A Name" gives
    // "notaname".
    void exportAsksAgainForBadName()
    {
        Form2* w = Processed(kText);
        dialogs_.savePaths = {dir_.filePath(QStringLiteral("book.89t"))};
        dialogs_.names = {QStringLiteral("Not A Name"), QStringLiteral("book2")};
        w->SetDialogs(dialogs_.Make());
        w->exportCalc->trigger();
        QCOMPARE(dialogs_.offeredNames, (QStringList {"book", "notaname"}));
        QCOMPARE(dialogs_.warnings.size(), 1);
        QVERIFY(dialogs_.warnings[0].contains(QStringLiteral("Not A Name")));
        // The file keeps the name chosen in the file dialog, although the variable inside was
        // named book2.
        QVERIFY(QFileInfo::exists(dir_.filePath(QStringLiteral("book.89t"))));
    }

    void tooLargeForOneVariable_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("tooLarge");
        // Lines of 38 + CR LF: each takes 40 bytes of the variable, which adds 5 in all.
        QTest::newRow("just fits") << (0xFFFF - 5) / 40 << false;
        // 1638 lines make 1638 * 40 + 5 = 65,525 bytes, within the limit of 65,535. With 1639 it
        // is 65,565, which is 30 too many.
        QTest::newRow("one line more") << (0xFFFF - 5) / 40 + 1 << true;
    }
    void tooLargeForOneVariable()
    {
        QFETCH(int, lines);
        QFETCH(bool, tooLarge);
        // 38 letters are fewer than the 40 that fill a screen line and every line is closed
        // already, so PROCESS adds nothing and the sizes counted in the data hold.
        Form2* w = Processed(Repeat(std::string(38, 'a') + "\r\n", lines));
        // The label must give notice as soon as the run ends, before any export. isVisibleTo asks
        // about the label itself, whether or not the window is on screen.
        QCOMPARE(w->sizeWarning->isVisibleTo(w), tooLarge);
        dialogs_.savePaths = {dir_.filePath(QStringLiteral("big"))};
        dialogs_.names = {QStringLiteral("big")};
        w->SetDialogs(dialogs_.Make());
        w->exportCalc->trigger();
        // Without chapters the text is cut at a line end, and the window says where.
        QCOMPARE(dialogs_.warnings.size(), tooLarge ? 1 : 0);
        if (tooLarge)
            QVERIFY2(dialogs_.warnings[0].contains(QStringLiteral("in front of line 1639")),
                qPrintable(dialogs_.warnings[0]));
        // A text too large for one variable goes out as a group of text variables.
        const QString path = dir_.filePath(tooLarge ? QStringLiteral("big.89g") : QStringLiteral("big.89t"));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(dialogs_.fileDialogFilters,
            QStringList {
                tooLarge ? QStringLiteral("TI-89 group (*.89g)") : QStringLiteral("TI-89 text (*.89t)")});
        tifiles_library_init();
        FileContent* content = tifiles_content_create_regular(CALC_TI89);
        QCOMPARE(tifiles_file_read_regular(QFile::encodeName(path).constData(), content), 0);
        // Parts of a divided text take the name given with a number added; a text in one piece
        // keeps the name as it is.
        const QStringList names = tooLarge ? QStringList {"big1", "big2"} : QStringList {"big"};
        QCOMPARE(int(content->num_entries), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(QString::fromLatin1(content->entries[i]->name), names[i]);
            QCOMPARE(content->entries[i]->type, std::uint8_t {0x0B});
            // The entry's size counts the two length bytes as well, hence the 2 on top of the
            // largest body.
            QVERIFY(content->entries[i]->size <= 0xFFFF + 2);
        }
        tifiles_content_delete_regular(content);
    }

    // A full disk, for an output that a write buffer would hold and one far beyond it: the
    // old file stays, nothing else is left, and the message names the file once, with why.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("lines");
        // 200 lines of 40 bytes are 8,000 and 1600 are 64,000. Both lie above the limit of 4096
        // set below, so the write fails in each row.
        QTest::newRow("save, 8 KB") << "save" << 200;
        QTest::newRow("save, 64 KB") << "save" << 1600;
        QTest::newRow("export, 8 KB") << "exportCalc" << 200;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, command);
        QFETCH(int, lines);
        Form2* w = Processed(Repeat(std::string(38, 'a') + "\r\n", lines));
        const QString path =
            dir_.filePath(command == u"save" ? QStringLiteral("keep.txt") : QStringLiteral("keep.89t"));
        // The old file is written before the limit is set, and its 8 bytes are what must survive.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("GOOD OLD") == 8);
        old.close();
        dialogs_.savePaths = {path};
        dialogs_.names = {QStringLiteral("keep")};
        w->SetDialogs(dialogs_.Make());
        {
            // The block keeps the limit to the command alone, so that the checks after it run
            // without it.
            const gdx::test::FileSizeLimit limit(4096);
            QVERIFY(limit.Active());
            w->findChild<QAction*>(command)->trigger();
        }
        QCOMPARE(dialogs_.warnings.size(), 1);
        const QString& warning = dialogs_.warnings[0];
        // Counting guards against a message that names the file itself and then repeats it within
        // the system's reason.
        QVERIFY2(warning.count(QDir::toNativeSeparators(path)) == 1, qPrintable(warning));
        QVERIFY2(
            warning.endsWith(QStringLiteral("file too large."), Qt::CaseInsensitive), qPrintable(warning));
        QCOMPARE(ReadAll(path), QByteArray("GOOD OLD"));
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // be found.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList {QFileInfo(path).fileName()});
    }
};

}  // namespace gdx::ui::test

// Stands outside the namespace, so callers declare it at global scope. The result is 0 when every
// test passed.
int RunForm2OutputTests(int argc, char** argv)
{
    gdx::ui::test::Form2OutputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "form2_output_test.moc"
