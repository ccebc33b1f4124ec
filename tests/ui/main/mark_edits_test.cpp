// SPDX-License-Identifier: GPL-3.0-or-later
// A "?" put for a character the calculator lacks stays marked through every edit around it,
// goes only with its own deletion or replacement, and comes back with undo and redo; F8 and
// Shift+F8 walk the marks and say what each one stood for and where.
#include "form1_fixture.h"
#include "ui/shared/controls/unicode_names.h"

#include <QStatusBar>
#include <QTextBlock>
#include <QtTest>

namespace gdx::ui::test {

// One step of an edit: type at a place, delete a stretch, undo or redo.
struct Edit {
    enum Kind {
        Type,
        Delete,
        Undo,
        Redo
    } kind;
    // A position in the document, where a line break counts as one character: in "a?b\nc?d" the
    // second "?" is at 5. Undo and Redo leave it at 0.
    int at = 0;
    int length = 0;  // Delete: how many characters; Type: how many to type over
    // Filled for Type alone; a text of just "\n" stands for the Return key.
    QString text;
};

}  // namespace gdx::ui::test

// Lets a test column hold edits. The macro has to stand at global scope, so the namespace is
// closed before it and opened again after.
Q_DECLARE_METATYPE(gdx::ui::test::Edit)

namespace gdx::ui::test {
namespace {

// `over` counts the characters the typing replaces, from `at` on: in the pasted text Type(4, "?",
// 3) types over "c?d", positions 4 to 6.
Edit Type(int at, const QString& text, int over = 0)
{
    return {Edit::Type, at, over, text};
}
Edit Delete(int at, int length)
{
    return {Edit::Delete, at, length, {}};
}
Edit Undo()
{
    return {Edit::Undo};
}
Edit Redo()
{
    return {Edit::Redo};
}

// Where the editor shows a mark: every character drawn with the red wavy line.
QList<int> Underlined(const CalcTextEdit* editor)
{
    QList<int> marked;
    // Reads the formats in the document itself rather than the editor's list of marks, so the test
    // can hold the two against each other.
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().underlineStyle() == QTextCharFormat::WaveUnderline)
                for (int i = 0; i < it.fragment().length(); ++i)
                    marked << it.fragment().position() + i;
    return marked;
}

// Typing and deleting go through key events, as from a user, so the editor's own key handling is
// tested too; undo and redo are called directly.
void Apply(CalcTextEdit* editor, const Edit& edit)
{
    QTextCursor cursor(editor->document());
    switch (edit.kind) {
    case Edit::Type:
        cursor.setPosition(edit.at);
        // With a length of 0 nothing is selected and the typing only inserts.
        cursor.setPosition(edit.at + edit.length, QTextCursor::KeepAnchor);
        // The local cursor is separate from the editor's caret; without this the keys would act
        // wherever the last step left the caret.
        editor->setTextCursor(cursor);
        // Only a text that is exactly one line break becomes the Return key; a break inside a
        // longer text would go to TypeText.
        if (edit.text == u'\n')
            QTest::keyClick(editor, Qt::Key_Return);
        else
            TypeText(editor, edit.text);
        break;
    case Edit::Delete:
        cursor.setPosition(edit.at);
        cursor.setPosition(edit.at + edit.length, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        QTest::keyClick(editor, Qt::Key_Delete);
        break;
    case Edit::Undo:
        editor->undo();
        break;
    case Edit::Redo:
        editor->redo();
        break;
    }
}

// A test with a _data twin runs once for each row. The mark tests build a new Window on every run,
// so no text or undo history carries over; the descriptions are tested without a window.
class MarkEditsTest : public QObject {
    Q_OBJECT
private slots:
    void marksFollowTheirCharacters_data();
    void marksFollowTheirCharacters();
    void f8WalksTheMarks();
    void charactersDescribedWithoutAFont_data();
    void charactersDescribedWithoutAFont();
};

// The pasted text "a山b / c水d / e火f" shows as "a?b\nc?d\ne?f": marks at 1, 5 and 9.
void MarkEditsTest::marksFollowTheirCharacters_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("marked");
    const QList<int> pasted {1, 5, 9};
    QTest::newRow("nothing done") << QList<Edit> {} << "a?b\nc?d\ne?f" << pasted;
    QTest::newRow("type before all") << QList<Edit> {Type(0, "X")} << "Xa?b\nc?d\ne?f"
                                     << QList<int> {2, 6, 10};
    QTest::newRow("type just before a mark")
        << QList<Edit> {Type(5, "Z")} << "a?b\ncZ?d\ne?f" << QList<int> {1, 6, 10};
    // The typed "?" lands at 7 and must stay unmarked; the last mark moves by two, from 9 to 11.
    QTest::newRow("type just after a mark, a \"?\" too")
        << QList<Edit> {Type(6, "y?")} << "a?b\nc?y?d\ne?f" << QList<int> {1, 5, 11};
    QTest::newRow("new line after a mark")
        << QList<Edit> {Type(2, "\n")} << "a?\nb\nc?d\ne?f" << QList<int> {1, 6, 10};
    QTest::newRow("type at the end") << QList<Edit> {Type(11, "gh")} << "a?b\nc?d\ne?fgh" << pasted;
    // The typed character becomes a marked "?" at 11; the "x" right behind it must not take over
    // the mark.
    QTest::newRow("a typed character outside the set, then the next key")
        << QList<Edit> {Type(11, QString::fromUtf8("\u5C71")), Type(12, "x")} << "a?b\nc?d\ne?f?x"
        << QList<int> {1, 5, 9, 11};
    // One character fewer in front of it moves the last mark from 9 to 8.
    QTest::newRow("delete the marked character")
        << QList<Edit> {Delete(5, 1)} << "a?b\ncd\ne?f" << QList<int> {1, 8};
    QTest::newRow("replace the marked character")
        << QList<Edit> {Type(5, "k", 1)} << "a?b\nckd\ne?f" << QList<int> {1, 9};
    // A "?" typed over "c?d" is the author's own, so position 4 is unmarked; the last mark goes
    // from 9 to 7.
    QTest::newRow("type over a stretch around a mark")
        << QList<Edit> {Type(4, "?", 3)} << "a?b\n?\ne?f" << QList<int> {1, 7};
    QTest::newRow("delete, undo") << QList<Edit> {Delete(5, 1), Undo()} << "a?b\nc?d\ne?f" << pasted;
    QTest::newRow("delete, undo, redo")
        << QList<Edit> {Delete(5, 1), Undo(), Redo()} << "a?b\ncd\ne?f" << QList<int> {1, 8};
    // Positions 4 to 7 are "c?d" and its line break; Undo has to bring the mark back with them.
    QTest::newRow("delete a line with its mark, undo")
        << QList<Edit> {Delete(4, 4), Undo()} << "a?b\nc?d\ne?f" << pasted;
    QTest::newRow("replace the marked character, undo")
        << QList<Edit> {Type(5, "k", 1), Undo()} << "a?b\nc?d\ne?f" << pasted;
    QTest::newRow("type before, undo") << QList<Edit> {Type(0, "X"), Undo()} << "a?b\nc?d\ne?f" << pasted;
    QTest::newRow("type before, undo, redo")
        << QList<Edit> {Type(0, "X"), Undo(), Redo()} << "Xa?b\nc?d\ne?f" << QList<int> {2, 6, 10};
    // No edit follows the paste, so Undo reaches the paste itself and Redo must restore the marks
    // with the text.
    QTest::newRow("undo the paste, redo it") << QList<Edit> {Undo(), Redo()} << "a?b\nc?d\ne?f" << pasted;
}

void MarkEditsTest::marksFollowTheirCharacters()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QString, text);
    QFETCH(QList<int>, marked);
    Window w;
    w.form->show();
    w.Text1()->setFocus();
    w.Text1()->InsertIncoming(QString::fromUtf8("a\u5C71b\nc\u6C34d\ne\u706Bf"));
    for (const Edit& edit : edits)
        Apply(w.Text1(), edit);
    // Handles whatever the edits left waiting in the event loop before the result is read.
    QCoreApplication::processEvents();
    QCOMPARE(w.Text1()->toPlainText(), text);
    // The drawn marks and the editor's own list are checked against the same positions, so neither
    // can drift from the other unnoticed.
    QCOMPARE(Underlined(w.Text1()), marked);
    const std::vector<int> marks = w.Text1()->ReplacedMarks();
    QCOMPARE(QList<int>(marks.begin(), marks.end()), marked);
}

// From the start: three marks forward, the end, then back; each names its character by code
// and name and gives its line.
void MarkEditsTest::f8WalksTheMarks()
{
    Window w;
    w.form->show();
    w.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    w.Text1()->setFocus();
    // U+1F600 takes two UTF-16 units, yet the steps expect a single mark for it, at 9.
    w.Text1()->InsertIncoming(QString::fromUtf8("a\u5C71b\nc\u2603d\ne\U0001F600f"));
    // A new cursor stands at 0, so the first F8 has all three marks ahead of it.
    QTextCursor start(w.Text1()->document());
    w.Text1()->setTextCursor(start);
    struct Step {
        Qt::KeyboardModifiers modifiers;
        int selected;  // the position of the selected "?"
        const char* said;
    };
    // The order matters, as each step starts from the selection the one before left. At either end
    // the walk does not wrap round: the mark stays selected and only the message changes. The
    // first Shift+F8 goes to 5, since 9 is already selected.
    const Step steps[] = {
        {Qt::NoModifier, 1, "Line 1: \"?\" stands for U+5C71 CJK unified ideograph-5C71"},
        {Qt::NoModifier, 5, "Line 2: \"?\" stands for U+2603 (a symbol)"},
        {Qt::NoModifier, 9, "Line 3: \"?\" stands for U+1F600 (a symbol)"},
        {Qt::NoModifier, 9, "No more characters to check"},
        {Qt::ShiftModifier, 5, "Line 2"},
        {Qt::ShiftModifier, 1, "Line 1"},
        {Qt::ShiftModifier, 1, "No more characters to check"},
    };
    for (const Step& step : steps) {
        QTest::keyClick(w.Text1(), Qt::Key_F8, step.modifiers);
        const QTextCursor cursor = w.Text1()->textCursor();
        QCOMPARE(cursor.selectionStart(), step.selected);
        QCOMPARE(cursor.selectedText(), QStringLiteral("?"));
        const QString message = w.form->statusBar()->currentMessage();
        // Only the start is compared, so the steps back can give just the line.
        QVERIFY2(message.startsWith(QString::fromUtf8(step.said)), qPrintable(message));
    }
}

void MarkEditsTest::charactersDescribedWithoutAFont_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<QString>("described");
    QTest::newRow("CJK") << 0x5C71u << "U+5C71 CJK unified ideograph-5C71";
    QTest::newRow("CJK beyond 16 bits") << 0x20000u << "U+20000 CJK unified ideograph-20000";
    QTest::newRow("CJK compatibility") << 0xF900u << "U+F900 CJK compatibility ideograph-F900";
    // U+AC00 is the first syllable of its block: first consonant g, first vowel a, no final.
    QTest::newRow("first Hangul syllable") << 0xAC00u << "U+AC00 Hangul syllable ga";
    // 0xD4DB - 0xAC00 is 10459 = 17 * 588 + 16 * 28 + 15: consonant 17 is p, vowel 16 is wi and
    // final 15 is lh, giving "pwilh".
    QTest::newRow("Hangul syllable with a final") << 0xD4DBu << "U+D4DB Hangul syllable pwilh";
    QTest::newRow("from the palette's table") << 0x221Au << "U+221A Square root";
    // Without a name to give, the description falls back to the kind of character.
    QTest::newRow("unnamed symbol") << 0x2603u << "U+2603 (a symbol)";
    QTest::newRow("unnamed letter") << 0x0416u << "U+0416 (a letter)";
}

void MarkEditsTest::charactersDescribedWithoutAFont()
{
    QFETCH(uint, codePoint);
    QFETCH(QString, described);
    QCOMPARE(DescribeCodePoint(char32_t(codePoint)), described);
}

}  // namespace

int RunMarkEditsTests(int argc, char** argv)
{
    MarkEditsTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "mark_edits_test.moc"
