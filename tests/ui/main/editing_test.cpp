// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the calculator text: Insert buttons, palette, typing, paste, caret offsets.
#include "core/commands/palette_codes.h"
#include "form1_fixture.h"
#include "formats/charset/charset.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// What the editor holds, line breaks as '\n' like the display form.
QString Shown(const Window& w)
{
    // toRawText is used because toPlainText would turn no-break spaces into plain ones and so hide
    // a character that was not mapped.
    return w.Text1()->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Drives a real main window with clicks, key events, the clipboard and drag events, then reads the
// result back from the editor as calculator codes. Caret places are given and compared in codes,
// not editor positions, because CR LF is two codes but one position. A slot ending in _data fills
// the table whose rows QTest feeds to the slot of the same name. Each test builds its own Window,
// so tests share only application-wide state such as the clipboard.
class EditingTest : public QObject {
    Q_OBJECT
private slots:
    void insertButtons_data();
    void insertButtons();
    void insertKeepsFieldsAndFocus();
    void pictureNameTakesEightCharacters();
    void everyPaletteButtonTypesItsCode();
    void paletteReplacesSelection();
    void typingIsMapped_data();
    void typingIsMapped();
    void unmappedCharactersAreReported();
    void pasteIsMapped();
    void dropIsMapped();
    void copyAndPasteKeepLoneLineEnds();
    void caretOffsetsCountCalculatorCodes();
};

// Real clicks on the Insert buttons, with the caret or a selection given in codes.
void EditingTest::insertButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");
    QTest::newRow("page break, empty")
        << "Command4" << QByteArray() << 0 << 0 << "" << QByteArray("_BRK") << 4;
    // The command needs a line of its own, so a CR LF goes in first: 3 + 2 + 4 puts the caret at
    // 9. At the end of the text no line break follows.
    QTest::newRow("page break at end")
        << "Command4" << QByteArray("abc") << 3 << 0 << "" << QByteArray("abc\r\n_BRK") << 9;
    // The CR LF already behind the caret ends the new line, so no second one is added and the
    // caret stays in front of it, at 9.
    QTest::newRow("page break before CR")
        << "Command4" << QByteArray("abc\r\nxyz") << 3 << 0 << "" << QByteArray("abc\r\n_BRK\r\nxyz") << 9;
    // Offset 5 is already a line start, so no break goes in front. The "x" behind needs one, and
    // the caret ends past it: 5 + 9 + 2 = 16.
    QTest::newRow("picture after LF") << "Command3" << QByteArray("abc\r\nxyz") << 5 << 0 << "logo"
                                      << QByteArray("abc\r\n_PIC logo\r\nxyz") << 16;
    // Two lines of 4 and 10 codes, each with its CR LF, put the caret at 4 + 2 + 10 + 2 = 18, in
    // front of "Hello".
    QTest::newRow("chapter at start") << "Command2" << QByteArray("Hello") << 0 << 0 << "Intro"
                                      << QByteArray("_CHA\r\n_TIL Intro\r\nHello") << 18;
    // An empty title keeps the blank after _TIL, so the caret waits at 4 + 2 + 5 = 11, where the
    // title belongs.
    QTest::newRow("chapter, empty title")
        << "Command2" << QByteArray() << 0 << 0 << "" << QByteArray("_CHA\r\n_TIL ") << 11;
    QTest::newRow("picture, empty name")
        << "Command3" << QByteArray() << 0 << 0 << "" << QByteArray("_PIC ") << 5;
    // "bc" goes away, then both neighbours need a line break: 1 + 2 + 4 + 2 = 9, in front of "d".
    QTest::newRow("selection replaced")
        << "Command4" << QByteArray("abcd") << 1 << 2 << "" << QByteArray("a\r\n_BRK\r\nd") << 9;
    // Code 149 is one code but two UTF-16 units in the editor. A caret counted in editor positions
    // would come out as 10 instead of 9.
    QTest::newRow("after a special character")
        << "Command4" << QByteArray("\x95\xbb") << 1 << 0 << "" << QByteArray("\x95\r\n_BRK\r\n\xbb") << 9;
}

void EditingTest::insertButtons()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, argument);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);
    Window w;
    w.form->show();
    w.Find<QLineEdit>(button == u"Command2" ? "Text6" : "Text7")->setText(argument);
    w.SetText(text.toStdString(), std::size_t(start), std::size_t(length));
    QTest::mouseClick(w.form->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()), expected);
    QCOMPARE(w.Text1()->CodesAndSelStart().selStart, std::size_t(caret));
    QVERIFY(!w.Text1()->textCursor().hasSelection());
    // Setting the codes leaves the text unmodified (the "quit, unchanged" row of the file tests
    // relies on it), so the mark must come from the click.
    QVERIFY(w.Text1()->document()->isModified());
}

void EditingTest::insertKeepsFieldsAndFocus()
{
    Window w;
    w.form->show();
    // focusWidget() is null while no window of the application is active, so the focus checks
    // below need this wait.
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    auto* title = w.Find<QLineEdit>("Text6");
    auto* name = w.Find<QLineEdit>("Text7");
    QTest::keyClicks(title, QStringLiteral("Intro"));
    QTest::keyClicks(name, QStringLiteral("logo"));
    QTest::mouseClick(w.Find<QPushButton>("Command2"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.Text1());
    QTest::mouseClick(w.Find<QPushButton>("Command3"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.Text1());
    QCOMPARE(title->text(), QStringLiteral("Intro"));
    QCOMPARE(name->text(), QStringLiteral("logo"));
    // The picture starts a new line because the first insert left the caret behind "Intro".
    // Nothing follows it, so no line break ends the text.
    QCOMPARE(w.form->EditorCodes(), std::string("_CHA\r\n_TIL Intro\r\n_PIC logo"));
}

void EditingTest::pictureNameTakesEightCharacters()
{
    Window w;
    w.form->show();
    auto* name = w.Find<QLineEdit>("Text7");
    QTest::keyClicks(name, QStringLiteral("abcdefghij"));
    QCOMPARE(name->text(), QStringLiteral("abcdefgh"));
    auto* title = w.Find<QLineEdit>("Text6");
    // Long enough to show that the title field has no short limit like the eight characters of the
    // picture name.
    const QString longTitle(300, u't');
    QTest::keyClicks(title, longTitle);
    QCOMPARE(title->text(), longTitle);
}

// Clicking all 64 buttons in order types the palette's codes in order: the one handler
// receives the right index from every button.
void EditingTest::everyPaletteButtonTypesItsCode()
{
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    // The caret goes behind "x", so every click has to append at the caret; an insert at the start
    // would change the order.
    w.SetText("x", 1);
    std::string expected = "x";
    for (QPushButton* button : w.Palette()) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.Text1());
        // The expected code comes from the button's own Index property, so a handler that mixed up
        // two buttons would show here.
        expected += char(SpecialCharCodes[std::size_t(button->property("Index").toInt())]);
    }
    QCOMPARE(w.form->EditorCodes(), expected);
    QCOMPARE(w.Text1()->CodesAndSelStart().selStart, expected.size());
}

void EditingTest::paletteReplacesSelection()
{
    Window w;
    w.form->show();
    // Codes 1 to 5 are editor positions 1 to 4, since the line break counts once there. One code
    // replaces all four, which leaves the caret at 2.
    w.SetText("ab\r\ncd", 1, 4);  // "b", CR LF and "c"
    QTest::mouseClick(w.Palette()[0], Qt::LeftButton);
    QCOMPARE(w.form->EditorCodes(), Codes({'a', 208, 'd'}));
    QCOMPARE(w.Text1()->CodesAndSelStart().selStart, std::size_t(2));
}

void EditingTest::typingIsMapped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ascii") << "Hello, world" << QByteArray("Hello, world");
    QTest::newRow("latin letters") << QString::fromUtf8("\u00e9t\u00e9") << QByteArray("\xe9t\xe9");
    QTest::newRow("greek") << QString::fromUtf8("\u03b1\u03b2") << QByteArray("\x80\x81");
    // Curly quotes have a plain look-alike in the set, so they become the ASCII quote and are not
    // replaced by a question mark.
    QTest::newRow("curly quotes") << QString::fromUtf8("\u201cx\u201d") << QByteArray("\"x\"");
    QTest::newRow("outside the set") << QString::fromUtf8("a\u6f22b") << QByteArray("a?b");
}

void EditingTest::typingIsMapped()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    Window w;
    w.form->show();
    TypeText(w.Text1(), typed);
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()), expected);
    // The screen must show the mapped characters too, not what was typed: the curly quotes appear
    // straight.
    QCOMPARE(Shown(w), fmt::CodesToDisplay(expected.toStdString()));
}

void EditingTest::unmappedCharactersAreReported()
{
    Window w;
    w.form->show();
    TypeText(w.Text1(), QString::fromUtf8("a\u6f22"));
    // Return and Shift+Return must both give CR LF. A plain QTextEdit would insert a line
    // separator, U+2028, for the second.
    QTest::keyClick(w.Text1(), Qt::Key_Return);
    QTest::keyClick(w.Text1(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(w.form->EditorCodes(), std::string("a?\r\n\r\n"));
    // Read after the two Return presses, so the report must outlast further typing. It names the
    // character itself, not the "?" that took its place.
    const QString message = w.form->statusBar()->currentMessage();
    QVERIFY2(message.contains(QString::fromUtf8("\u6f22")), qPrintable(message));
}

void EditingTest::pasteIsMapped()
{
    Window w;
    w.form->show();
    auto* data = new QMimeData;
    // Covers curly quotes, a no-break space that becomes a plain one, a lone LF and a CR LF that
    // both become one line break, and a character outside the set.
    data->setText(QString::fromUtf8("\u2018a\u2019\u00a0b\nc\r\nd\u6f22"));
    data->setHtml(QStringLiteral("<b>ignored formatting</b>"));
    // The clipboard takes ownership of the data, which is why it is allocated with new and not
    // deleted here.
    QApplication::clipboard()->setMimeData(data);
    w.Text1()->paste();
    QCOMPARE(w.form->EditorCodes(), std::string("'a' b\r\nc\r\nd?"));
    QCOMPARE(Shown(w), fmt::CodesToDisplay("'a' b\r\nc\r\nd?"));
    QVERIFY(w.form->statusBar()->currentMessage().contains(QString::fromUtf8("\u6f22")));
}

void EditingTest::dropIsMapped()
{
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.SetText("ab", 2);
    // Drag events only point to their data and do not own it, so it can live on the stack, unlike
    // the clipboard's.
    QMimeData data;
    data.setText(QString::fromUtf8("\u201cq\u201d\u6f22"));
    QWidget* viewport = w.Text1()->viewport();
    // The caret stands behind "b", so its rectangle gives the viewport point where the drop must
    // land. The window has to be exposed first for this geometry to hold.
    const QPoint end = w.Text1()->cursorRect().center();
    QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCOMPARE(Shown(w), QStringLiteral("ab\"q\"?"));
    QVERIFY(w.form->statusBar()->currentMessage().contains(QString::fromUtf8("\u6f22")));
}

void EditingTest::copyAndPasteKeepLoneLineEnds()
{
    Window w;
    w.form->show();
    const std::string text = Codes({'a', 13, 'b', 10, 'c', 1, 13, 10});
    w.SetText(text, 0, text.size());
    w.Text1()->copy();
    // Moving the caret to the end drops the selection. Otherwise the paste would replace the
    // copied text with itself and prove nothing.
    QTextCursor cursor = w.Text1()->textCursor();
    cursor.movePosition(QTextCursor::End);
    w.Text1()->setTextCursor(cursor);
    w.Text1()->paste();
    QCOMPARE(w.form->EditorCodes(), text + text);
    const QString plain = QApplication::clipboard()->text();
    QVERIFY2(plain.startsWith(QStringLiteral("a\rb\nc")), "other programs get the characters");
}

// Every caret place in a text mixing line breaks, lone CR and LF, control stand-ins,
// a letter with a combining mark (154) and a character outside the 16-bit range (149).
void EditingTest::caretOffsetsCountCalculatorCodes()
{
    Window w;
    // The 13 codes give 14 offsets. Offsets 2 and 11 fall inside a CR LF and are skipped, while
    // the lone CR at index 5 and the lone LF at index 7 keep a caret place on both sides.
    const std::string text = Codes({'a', 13, 10, 154, 149, 13, 'b', 10, 1, 155, 13, 10, 'z'});
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
        if (offset > 0 && offset < text.size() && text[offset - 1] == '\r' && text[offset] == '\n')
            continue;  // inside a line break: no caret place
        w.SetText(text, offset);
        const auto at = w.Text1()->CodesAndSelStart();
        QCOMPARE(at.codes, text);
        QCOMPARE(at.selStart, offset);
    }
}

}  // namespace

// The test class has internal linkage, so this function is the way to run it from another source
// file. The result is 0 when all tests pass.
int RunEditingTests(int argc, char** argv)
{
    EditingTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "editing_test.moc"
