// SPDX-License-Identifier: GPL-3.0-or-later
// Open Text on calculator files: a text variable comes in as the editor's text, the user
// picks one of a group's texts, and a file without a readable text leaves the editor as it was.
#include "form1_fixture.h"

#include "tests/support/files_on_disk.h"

#include "formats/calculator/calc_file.h"
#include "formats/calculator/calc_vars_file.h"
#include "formats/calculator/pic_var.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace gdx::ui::test {
using gdx::test::ReadAll;
using gdx::test::WriteAll;
namespace {

// The type given with each variable built below. It has to agree with the data beside it: kText
// goes with TextVarData and kPic with PicVarData.
constexpr std::uint8_t kText = 0x0B, kPic = 0x10;

// The smallest picture the tests need: 8 by 8, with a single dark pixel so that it is not blank.
std::string Picture()
{
    fmt::MonoPicture p = fmt::MonoPicture::Blank(8, 8);
    p.SetDark(1, 1);
    return fmt::PicVarData(p);
}

// Two texts with a picture between them, as an exported book with pictures is.
QByteArray Group()
{
    // The picture stands between the texts on purpose. The second text is the third variable, so
    // an answer of 1 opens "book2" only if the choice counts texts and not variables.
    return fmt::BuildCalcVarsFile(fmt::CalcModel::TI92Plus,
        {{QStringLiteral("book1"), kText, fmt::TextVarData("_CHA\r\n_TIL One\r\n\xB5\r\n")},
            {QStringLiteral("lamp"), kPic, Picture()},
            {QStringLiteral("book2"), kText, fmt::TextVarData("_CHA\r\n_TIL Two\r\n")}},
        QStringLiteral("books"))
        .bytes;
}

// The temporary folder belongs to the test object, so all tests share it and it goes when the
// object does. Each test uses a file name of its own; the rows of one test write the same file
// again.
class CalcFileOpenTest : public QObject {
    Q_OBJECT
private slots:
    void aTextVariableOpensAsText();
    void theUserPicksOneOfSeveralTexts_data();
    void theUserPicksOneOfSeveralTexts();
    void calcFilesWithoutAReadableTextAreRefused_data();
    void calcFilesWithoutAReadableTextAreRefused();
    void saveAfterwardsAsksForTheName();
    void standardChoiceDialog_data();
    void standardChoiceDialog();

private:
    QTemporaryDir dir_;
};

// Told by the content, whatever the name; the menu, a drop and the start-up argument alike.
void CalcFileOpenTest::aTextVariableOpensAsText()
{
    // Holds codes above 0x7F and an empty line, to show that the text comes back byte for byte and
    // not through some text encoding.
    const std::string text = "_CHA\r\n_TIL Caf\xE9\r\n\r\n\x80\x81 \xB0\r\n";
    const QString path = dir_.filePath(QStringLiteral("named-wrongly.txt"));
    WriteAll(path, fmt::BuildCalcFile(text, fmt::CalcModel::TI89, QStringLiteral("story")).bytes);
    Window w;
    // The fake dialogs answer from this list in place of the user, so the load action gets the
    // path without showing a window.
    w.fake->fileAnswers = {path};
    w.form->findChild<QAction*>(QStringLiteral("load"))->trigger();
    QVERIFY2(w.fake->errors.isEmpty(), qPrintable(w.fake->errors.join(u'\n')));
    QCOMPARE(w.form->EditorCodes(), text);
    // With only one text in the file there is nothing to choose, so the question must not come up.
    QVERIFY(w.fake->textChoices.isEmpty());

    Window dropped;
    dropped.form->OpenFile(path);
    QCOMPARE(dropped.form->EditorCodes(), text);
}

void CalcFileOpenTest::theUserPicksOneOfSeveralTexts_data()
{
    QTest::addColumn<int>("answer");  // -1: Cancel
    QTest::addColumn<QByteArray>("codes");
    QTest::newRow("the first") << 0 << QByteArray("_CHA\r\n_TIL One\r\n\xB5\r\n");
    QTest::newRow("the second") << 1 << QByteArray("_CHA\r\n_TIL Two\r\n");
    // Cancel must leave the codes that were in the editor before the file was opened.
    QTest::newRow("Cancel") << -1 << QByteArray("kept");
}

void CalcFileOpenTest::theUserPicksOneOfSeveralTexts()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, codes);
    const QString path = dir_.filePath(QStringLiteral("book.9xg"));
    WriteAll(path, Group());
    Window w;
    w.Text1()->SetCodes("kept");
    // The row's -1 becomes an empty optional, which is how the choice dialog reports Cancel; 0 and
    // 1 become the position in the list of labels.
    w.fake->textAnswers = {answer < 0 ? std::optional<std::size_t>() : std::optional<std::size_t>(answer)};
    w.form->OpenFile(path);
    QCOMPARE(w.fake->textChoices.size(), 1);
    // Each label is the folder, a backslash, the name and the size of the text. For book1 the
    // lines take 6 + 10 + 3 = 19 bytes with their line ends, and for book2 6 + 10 = 16. The
    // picture is not offered.
    QCOMPARE(w.fake->textChoices[0],
        (QStringList {QStringLiteral("books\\book1 (19 bytes)"), QStringLiteral("books\\book2 (16 bytes)")}));
    QVERIFY(w.fake->errors.isEmpty());
    QCOMPARE(w.form->EditorCodes(), codes.toStdString());
    // Holds for all three rows: a text just opened counts as unchanged, and Cancel does not mark
    // the old one as changed.
    QCOMPARE(w.Text1()->document()->isModified(), false);
}

void CalcFileOpenTest::calcFilesWithoutAReadableTextAreRefused_data()
{
    const QByteArray good = fmt::BuildCalcFile("abc\r\n", fmt::CalcModel::TI89, QStringLiteral("book")).bytes;
    QByteArray changed = good;
    // One byte is altered and the length stays the same, so this row reaches the checksum test,
    // while the row cut short by one byte fails without a mention of checksums.
    changed[changed.size() - 5] = 'x';
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    QTest::newRow("cut short") << good.left(good.size() - 1) << "The calculator file is damaged";
    QTest::newRow("a changed code") << changed << "damaged (a checksum does not match)";
    QTest::newRow("only a picture")
        << fmt::BuildCalcVarsFile(fmt::CalcModel::TI89, {{QStringLiteral("lamp"), kPic, Picture()}}).bytes
        << "holds no text variable, only a picture.";
    // The length is given because the bytes contain a zero, where a constructor without a length
    // would stop reading.
    QTest::newRow("another calculator")
        << QByteArray("**TI83F*\x1a\x0a\0 a program", 19) << "a file for the TI-83 Plus or TI-84 Plus";
}

void CalcFileOpenTest::calcFilesWithoutAReadableTextAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    const QString path = dir_.filePath(QStringLiteral("refused.89t"));
    WriteAll(path, bytes);
    Window w;
    w.Text1()->SetCodes("kept");
    // Typed at the start of the text, which gives "!kept", and typed as keys so that the document
    // counts as modified. That brings up the question about unsaved changes.
    QTest::keyClicks(w.Text1(), QStringLiteral("!"));
    w.fake->fileAnswers = {path};
    // Discard lets the opening go on to the file itself; with Cancel the refusal would not be
    // reached.
    w.fake->unsavedAnswers = {UnsavedChoice::Discard};
    w.form->findChild<QAction*>(QStringLiteral("load"))->trigger();
    QCOMPARE(w.fake->errors.size(), 1);
    QVERIFY2(w.fake->errors[0].contains(says), qPrintable(w.fake->errors[0]));
    // The message shows the path with the platform's separators, so the expected text is converted
    // the same way.
    QVERIFY2(w.fake->errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(w.fake->errors[0]));
    // Although the user agreed to discard the changes, a refused file must not cost them: the text
    // and its modified mark both stay.
    QCOMPARE(w.form->EditorCodes(), std::string("!kept"));
    QVERIFY(w.Text1()->document()->isModified());
}

// Save Text after opening a calculator file shows the Save dialog as always, offering that
// file's folder and base name for the RTF file it writes: the calculator file is not
// written over.
void CalcFileOpenTest::saveAfterwardsAsksForTheName()
{
    const QString path = dir_.filePath(QStringLiteral("kept.89t"));
    const QByteArray file =
        fmt::BuildCalcFile("text\r\n", fmt::CalcModel::TI89, QStringLiteral("kept")).bytes;
    WriteAll(path, file);
    Window w;
    // The answers are used in order: the path for Open, then an empty name for Save, which stands
    // for a cancelled dialog.
    w.fake->fileAnswers = {path, QString()};
    w.form->findChild<QAction*>(QStringLiteral("load"))->trigger();
    // Makes the document modified, so the last check can tell that the cancelled Save did not
    // clear the mark.
    QTest::keyClicks(w.Text1(), QStringLiteral("more "));
    w.form->findChild<QAction*>(QStringLiteral("save"))->trigger();
    QCOMPARE(w.fake->modes, (QList<FileDialogMode> {FileDialogMode::Open, FileDialogMode::Save}));
    QCOMPARE(w.fake->offered.last(), dir_.filePath(QStringLiteral("kept.rtf")));
    // Compares the whole file with the bytes written at the start, so any write to it would show.
    QCOMPARE(ReadAll(path), file);
    QVERIFY(w.Text1()->document()->isModified());
}

void CalcFileOpenTest::standardChoiceDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("index");  // -1: nothing chosen
    QTest::newRow("OK on the second") << true << 1;
    QTest::newRow("Cancel") << false << -1;
}

// The real question: the labels in a list, the first one offered, Cancel choosing nothing.
void CalcFileOpenTest::standardChoiceDialog()
{
    QFETCH(bool, accept);
    QFETCH(int, index);
    const QStringList labels = {QStringLiteral("main\\a (3 bytes)"), QStringLiteral("main\\b (5 bytes)")};
    QString caption, offered;
    // chooseText blocks in the dialog's own event loop, so the steps that work the dialog must be
    // queued before the call. The timer fires once that loop runs. The captured locals outlive it,
    // since chooseText returns only after the dialog is closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        // Read before the next line changes the selection; afterwards the label first offered
        // would be lost.
        offered = dialog->textValue();
        // The second label is selected in both rows, so Cancel has to give nothing even though the
        // selection was moved.
        dialog->setTextValue(labels[1]);
        accept ? dialog->accept() : dialog->reject();
    });
    const std::optional<std::size_t> chosen = StandardDialogs().chooseText(nullptr, labels);
    QCOMPARE(chosen ? int(*chosen) : -1, index);
    QCOMPARE(caption, QStringLiteral("GlimmerdexEditor"));
    QCOMPARE(offered, labels[0]);
}

}  // namespace

// Makes the test object, and with it the shared temporary folder, for this one run, and returns
// the number of failed tests.
int RunCalcFileOpenTests(int argc, char** argv)
{
    CalcFileOpenTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "calc_file_open_test.moc"
