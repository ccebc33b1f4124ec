// SPDX-License-Identifier: GPL-3.0-or-later
// Find and Replace on the main window's editor, driven as a user would: the keys, the
// context menu, the window's fields and buttons.
#include "form1_fixture.h"

#include "core/commands/palette_codes.h"
#include "formats/charset/charset.h"
#include "ui/find/find_replace_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// The codes of the editor's selection.
std::string SelectedCodes(const CalcTextEdit& editor)
{
    return fmt::UnicodeToCodes(editor.textCursor().selectedText()).codes;
}

// The code offset where the editor's selection starts.
std::size_t SelectionStart(const CalcTextEdit& editor)
{
    return CodeOffset(editor.Codes(), editor.textCursor().selectionStart());
}

class FindWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shortcutsOpenOneWindow();
    void contextMenuOffersFindAndReplace();
    void menuBarStaysAsItWas();
    void enterFindsNextShiftEnterPrevious();
    void notFoundIsSaidInTheWindow();
    void matchCaseAndWholeWords();
    void replaceOnlyAMatchThenFindNext();
    void replaceAllIsOneUndoStep();
    void calculatorCharactersAreFound();
    void charactersTheCalculatorLacksCannotMatch();
    void longTextReplaceAll();
    void loneReturnAndLineFeedMeeting();
    void everyControlHasASpokenName();

private:
    FindReplaceWindow* Open(bool replace);
    std::unique_ptr<Window> w_;
};

void FindWindowTest::init()
{
    w_ = std::make_unique<Window>();
    w_->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_->form.get()));
}

void FindWindowTest::cleanup()
{
    w_.reset();
}

FindReplaceWindow* FindWindowTest::Open(bool replace)
{
    QTest::keyClick(w_->Text1(), replace ? Qt::Key_H : Qt::Key_F, Qt::ControlModifier);
    return w_->form->findChild<FindReplaceWindow*>();
}

void FindWindowTest::shortcutsOpenOneWindow()
{
    w_->SetText("first line\r\nsecond", 0, 5);  // "first" selected
    w_->Text1()->setFocus();
    FindReplaceWindow* window = Open(false);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QVERIFY(!window->ReplaceShown());
    QCOMPARE(window->findField->text(), QStringLiteral("first"));
    QCOMPARE(window->findField->selectedText(), QStringLiteral("first"));
    QTRY_COMPARE(QApplication::focusWidget(), window->findField);

    // A selection over two lines is not a search text: the field keeps what it had.
    w_->SetText("first line\r\nsecond", 6, 8);
    w_->form->activateWindow();
    QTest::keyClick(w_->Text1(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(w_->form->findChildren<FindReplaceWindow*>().size(), 1);
    QVERIFY(window->ReplaceShown());
    QCOMPARE(window->findField->text(), QStringLiteral("first"));

    // In the window itself the same keys switch between finding and replacing.
    QTest::keyClick(window->findField, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!window->ReplaceShown());
    QTest::keyClick(window->findField, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(w_->Text1()->textCursor().hasSelection());  // closing leaves the editor alone
    QTRY_COMPARE(QApplication::focusWidget(), w_->Text1());

    // The keys work wherever the focus is in the main window, a text field included.
    for (const char* name : {"Text6", "Text7", "Command1", "Option1"}) {
        window->hide();
        w_->form->activateWindow();
        QTRY_VERIFY(w_->form->isActiveWindow());
        QTest::keyClick(w_->Find(name), Qt::Key_H, Qt::ControlModifier);
        QVERIFY2(window->isVisible() && window->ReplaceShown(), name);
    }
}

void FindWindowTest::contextMenuOffersFindAndReplace()
{
    std::unique_ptr<QMenu> menu(w_->Text1()->ContextMenu(QPoint(5, 5)));
    QStringList texts;
    QList<QAction*> ours;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        if (action->objectName() == u"findText" || action->objectName() == u"replaceText")
            ours << action;
    }
    // The editing entries come first, then ours with their keys shown beside them.
    for (const char* editing : {"edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste"})
        QVERIFY2(menu->findChild<QAction*>(QString::fromLatin1(editing)), editing);
    QCOMPARE(ours.size(), 2);
    QCOMPARE(texts.mid(texts.size() - 3), (QStringList {"&Find...", "R&eplace...", "&Go to Line..."}));
    QCOMPARE(ours[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(ours[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));

    // The real right click pops the same menu; its Replace entry opens the window.
    QContextMenuEvent click(
        QContextMenuEvent::Mouse, QPoint(5, 5), w_->Text1()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w_->Text1()->viewport(), &click);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(popup);
    QAction* replace = nullptr;
    for (QAction* action : popup->actions())
        if (action->objectName() == u"replaceText")
            replace = action;
    QVERIFY(replace);
    popup->close();
    replace->trigger();
    auto* window = w_->form->findChild<FindReplaceWindow*>();
    QVERIFY(window && window->isVisible() && window->ReplaceShown());
}

void FindWindowTest::menuBarStaysAsItWas()
{
    QStringList items;
    for (QAction* top : w_->form->menuBar()->actions()) {
        items << top->text();
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                items << QStringLiteral("  ") + item->text();
    }
    QCOMPARE(items,
        (QStringList {
            "&File", "  &Open Text", "  &Save Text", "  &Quit", "&Settings", "  &Word Wrap", "&About"}));
}

void FindWindowTest::enterFindsNextShiftEnterPrevious()
{
    w_->SetText("one two\r\none two", 0);
    FindReplaceWindow* window = Open(false);
    QTest::keyClicks(window->findField, "two");
    QTest::keyClick(window->findField, Qt::Key_Return);
    QCOMPARE(SelectionStart(*w_->Text1()), 4u);
    QCOMPARE(SelectedCodes(*w_->Text1()), std::string("two"));
    QVERIFY(window->status->text().isEmpty());
    QTest::keyClick(window->findField, Qt::Key_Return);
    QCOMPARE(SelectionStart(*w_->Text1()), 13u);
    // Past the end the search goes on from the start and says so.
    QTest::keyClick(window->findField, Qt::Key_Return);
    QCOMPARE(SelectionStart(*w_->Text1()), 4u);
    QVERIFY2(window->status->text().contains(QStringLiteral("end of the text")),
        qPrintable(window->status->text()));
    // Back past the start, to the last match.
    QTest::keyClick(window->findField, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(SelectionStart(*w_->Text1()), 13u);
    QVERIFY(window->status->text().contains(QStringLiteral("start of the text")));
    QTest::mouseClick(window->findPreviousButton, Qt::LeftButton);
    QCOMPARE(SelectionStart(*w_->Text1()), 4u);
    QVERIFY(window->status->text().isEmpty());
}

void FindWindowTest::notFoundIsSaidInTheWindow()
{
    w_->SetText("one two", 2);
    FindReplaceWindow* window = Open(false);
    QTest::keyClicks(window->findField, "three");
    QVERIFY(!window->FindNext());
    QCOMPARE(window->status->text(), QStringLiteral("Not found: \"three\""));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(w_->Text1()->textCursor().position(), 2);  // the caret stays where it was
    QCOMPARE(w_->Text1()->Codes(), std::string("one two"));
    // An empty field finds nothing to look for: its buttons wait.
    window->findField->clear();
    QVERIFY(!window->findNextButton->isEnabled());
    QVERIFY(!window->findPreviousButton->isEnabled());
}

void FindWindowTest::matchCaseAndWholeWords()
{
    w_->SetText("Cat concat cat", 0);
    FindReplaceWindow* window = Open(false);
    QTest::keyClicks(window->findField, "cat");
    QVERIFY(window->FindNext());
    QCOMPARE(SelectionStart(*w_->Text1()), 0u);
    window->matchCase->setChecked(true);
    w_->SetText("Cat concat cat", 0);
    QVERIFY(window->FindNext());
    QCOMPARE(SelectionStart(*w_->Text1()), 7u);
    window->wholeWords->setChecked(true);
    QVERIFY(window->FindNext());
    QCOMPARE(SelectionStart(*w_->Text1()), 11u);
    QVERIFY(window->FindNext());  // the only one: found again from the start
    QCOMPARE(SelectionStart(*w_->Text1()), 11u);
}

void FindWindowTest::replaceOnlyAMatchThenFindNext()
{
    w_->SetText("cat dog cat", 4, 3);  // "dog" selected: not a match, left alone
    FindReplaceWindow* window = Open(true);
    window->findField->setText(QStringLiteral("cat"));
    QTest::keyClicks(window->replaceField, "bird");
    QTest::mouseClick(window->replaceButton, Qt::LeftButton);
    QCOMPARE(w_->Text1()->Codes(), std::string("cat dog cat"));
    QCOMPARE(SelectionStart(*w_->Text1()), 8u);
    QTest::mouseClick(window->replaceButton, Qt::LeftButton);
    QCOMPARE(w_->Text1()->Codes(), std::string("cat dog bird"));
    QCOMPARE(SelectionStart(*w_->Text1()), 0u);  // the next match, from the start again
    QTest::mouseClick(window->replaceButton, Qt::LeftButton);
    QCOMPARE(w_->Text1()->Codes(), std::string("bird dog bird"));
    QCOMPARE(window->status->text(), QStringLiteral("Not found: \"cat\""));
    // Each replacement is an undo step of its own.
    w_->Text1()->undo();
    QCOMPARE(w_->Text1()->Codes(), std::string("cat dog bird"));
}

void FindWindowTest::replaceAllIsOneUndoStep()
{
    const std::string text = "A cat.\r\nTwo cats, CAT\r\nend";
    w_->SetText(text, 0);
    FindReplaceWindow* window = Open(true);
    window->findField->setText(QStringLiteral("cat"));
    window->replaceField->setText(QStringLiteral("dog"));
    QTest::mouseClick(window->replaceAllButton, Qt::LeftButton);
    QCOMPARE(w_->Text1()->Codes(), std::string("A dog.\r\nTwo dogs, dog\r\nend"));
    QCOMPARE(window->status->text(), QStringLiteral("3 replacements"));
    QVERIFY(w_->Text1()->document()->isModified());
    w_->Text1()->undo();
    QCOMPARE(w_->Text1()->Codes(), text);
    QVERIFY(!w_->Text1()->document()->isUndoAvailable());

    window->matchCase->setChecked(true);
    window->wholeWords->setChecked(true);
    QCOMPARE(window->ReplaceAll(), std::size_t(1));
    QCOMPARE(window->status->text(), QStringLiteral("1 replacement"));
    QCOMPARE(w_->Text1()->Codes(), std::string("A dog.\r\nTwo cats, CAT\r\nend"));

    // An empty replacement deletes; nothing found changes nothing.
    window->replaceField->clear();
    window->findField->setText(QStringLiteral("\r\n"));  // a pasted line break
    QCOMPARE(window->ReplaceAll(), std::size_t(2));
    QCOMPARE(w_->Text1()->Codes(), std::string("A dog.Two cats, CATend"));
    // A replacement that holds what is searched for is not searched again.
    window->matchCase->setChecked(false);
    window->findField->setText(QStringLiteral("a"));
    window->replaceField->setText(QStringLiteral("aa"));
    QCOMPARE(window->ReplaceAll(), std::size_t(1));
    QCOMPARE(w_->Text1()->Codes(), std::string("aa dog.Two cats, CATend"));
    window->wholeWords->setChecked(false);
    QCOMPARE(window->ReplaceAll(), std::size_t(4));
    QCOMPARE(w_->Text1()->Codes(), std::string("aaaa dog.Two caats, CaaTend"));
    window->findField->setText(QStringLiteral("zebra"));
    QCOMPARE(window->ReplaceAll(), std::size_t(0));
    QCOMPARE(window->status->text(), QStringLiteral("0 replacements"));
    QCOMPARE(w_->Text1()->Codes(), std::string("aaaa dog.Two caats, CaaTend"));
}

// Palette characters found from every way into the field: typed, pasted, the window's own
// special characters; codes shown as two UTF-16 units keep later positions right.
void FindWindowTest::calculatorCharactersAreFound()
{
    const std::string pi(1, char(140));
    const std::string barredX(1, char(154));
    const std::string bigE(1, char(149));  // shown as a surrogate pair
    const std::string text = "x" + barredX + bigE + " " + pi + "r" + "\r\n" + "x " + pi + " " + barredX;
    w_->SetText(text, 0);
    FindReplaceWindow* window = Open(true);

    TypeText(window->findField, QStringLiteral("π"));
    QVERIFY(window->FindNext());
    QCOMPARE(SelectionStart(*w_->Text1()), 4u);
    QCOMPARE(SelectedCodes(*w_->Text1()), pi);

    window->findField->clear();
    QApplication::clipboard()->setText(QStringLiteral("x\u0304"));  // x with a combining macron
    window->findField->paste();
    QVERIFY(window->FindNext());
    QCOMPARE(SelectionStart(*w_->Text1()), 12u);
    QCOMPARE(SelectedCodes(*w_->Text1()), barredX);

    // The special characters go into the field last used; a plain x is not a barred one.
    window->findField->setText(QStringLiteral("x"));
    QVERIFY(window->FindNext());
    QCOMPARE(SelectionStart(*w_->Text1()), 0u);
    QVERIFY(window->FindNext());
    QCOMPARE(SelectionStart(*w_->Text1()), 8u);
    window->findField->clear();
    QTRY_VERIFY(window->isActiveWindow());
    window->findField->setFocus();
    const auto buttons = window->findChildren<QToolButton*>(QStringLiteral("specialCharacter"));
    QCOMPARE(buttons.size(), qsizetype(SpecialCharCodes.size()));
    const auto piIndex =
        std::find(SpecialCharCodes.begin(), SpecialCharCodes.end(), 140) - SpecialCharCodes.begin();
    buttons[piIndex]->click();
    QCOMPARE(fmt::UnicodeToCodes(window->findField->text()).codes, pi);
    window->replaceField->setFocus();
    const auto eIndex =
        std::find(SpecialCharCodes.begin(), SpecialCharCodes.end(), 150) - SpecialCharCodes.begin();
    buttons[eIndex]->click();
    QCOMPARE(fmt::UnicodeToCodes(window->replaceField->text()).codes, std::string(1, char(150)));
    QCOMPARE(window->ReplaceAll(), std::size_t(2));
    QCOMPARE(w_->Text1()->Codes(),
        "x" + barredX + bigE + " " + char(150) + "r" + "\r\n" + "x " + char(150) + " " + barredX);

    // From the editor's selection: the palette character the user just typed there.
    w_->SetText(text, 4, 1);
    w_->form->activateWindow();
    Open(false);
    QCOMPARE(fmt::UnicodeToCodes(window->findField->text()).codes, pi);
}

void FindWindowTest::charactersTheCalculatorLacksCannotMatch()
{
    w_->SetText("a?b", 0);
    FindReplaceWindow* window = Open(true);
    TypeText(window->findField, QStringLiteral("☃"));
    QVERIFY2(window->status->text().contains(QStringLiteral("☃")), qPrintable(window->status->text()));
    QVERIFY(!window->FindNext());  // not the "?" that a snowman would have become
    QVERIFY(!w_->Text1()->textCursor().hasSelection());
    QCOMPARE(window->ReplaceAll(), std::size_t(0));
    // A replacement the calculator cannot hold is refused, the text kept.
    window->findField->setText(QStringLiteral("b"));
    window->replaceField->setText(QStringLiteral("☃"));
    QCOMPARE(window->ReplaceAll(), std::size_t(0));
    QCOMPARE(w_->Text1()->Codes(), std::string("a?b"));
    QVERIFY(window->status->text().contains(QStringLiteral("Nothing replaced")));
}

// A book-sized text: Replace All builds the new text in one pass and edits the editor once.
void FindWindowTest::longTextReplaceAll()
{
    std::string text;
    const std::string line = "The fox and the " + std::string(1, char(140)) + " fox.\r\n";
    while (text.size() < 2'000'000)
        text += line;
    const std::size_t lines = text.size() / line.size();
    QElapsedTimer timer;
    timer.start();
    w_->Text1()->SetCodes(text);
    const qint64 setMs = timer.restart();
    FindReplaceWindow* window = Open(true);
    window->findField->setText(QStringLiteral("fox"));
    window->replaceField->setText(QStringLiteral("wolf"));
    timer.restart();
    QCOMPARE(window->ReplaceAll(), 2 * lines);
    const qint64 replaceMs = timer.restart();
    window->findField->setText(QStringLiteral("wolf"));
    QVERIFY(window->FindNext());
    const qint64 findMs = timer.restart();
    w_->Text1()->undo();
    const qint64 undoMs = timer.elapsed();
    QCOMPARE(w_->Text1()->Codes(), text);
    qInfo("2 MB, %zu replacements: Replace All %lld ms, Find Next %lld ms, Undo %lld ms; "
          "putting the text in the editor %lld ms",
        2 * lines, replaceMs, findMs, undoMs, setMs);
}

// A lone CR and a lone LF, shown as pictures of their own, read as a line break once the
// character between them is gone: places found after them still hit the right text.
void FindWindowTest::loneReturnAndLineFeedMeeting()
{
    w_->SetText("a\rX\nb b", 2, 1);  // "X" selected
    w_->Text1()->textCursor().removeSelectedText();
    QCOMPARE(w_->Text1()->Codes(), std::string("a\r\nb b"));
    FindReplaceWindow* window = Open(true);
    window->findField->setText(QStringLiteral("b"));
    QVERIFY(window->FindNext());
    QCOMPARE(SelectedCodes(*w_->Text1()), std::string("b"));
    window->replaceField->setText(QStringLiteral("cd"));
    QCOMPARE(window->ReplaceAll(), std::size_t(2));
    QCOMPARE(w_->Text1()->Codes(), std::string("a\r\ncd cd"));
}

// What a screen reader says for each control a user can reach: the fields by what they hold,
// the special characters by their names, each of those once.
void FindWindowTest::everyControlHasASpokenName()
{
    FindReplaceWindow* window = Open(true);
    QStringList unnamed;
    QSet<QString> characters;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QAbstractButton*>(control))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty())
            unnamed << control->objectName();
        if (control->objectName() == u"specialCharacter")
            characters.insert(name);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    QCOMPARE(characters.size(), qsizetype(SpecialCharCodes.size()));
    QCOMPARE(QAccessible::queryAccessibleInterface(window->findField)->text(QAccessible::Name),
        QStringLiteral("Text to find"));
}

}  // namespace
}  // namespace gdx::ui::test

QTEST_MAIN(gdx::ui::test::FindWindowTest)
#include "find_window_test.moc"
