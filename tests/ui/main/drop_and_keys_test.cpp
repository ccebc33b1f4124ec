// SPDX-License-Identifier: GPL-3.0-or-later
// What comes into the main window by drag and drop and by the Enter key.
#include "form1_fixture.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// What the editor answered to each step of a drag.
struct DropAnswer {
    bool enterAccepted = false;
    Qt::DropAction enterAction = Qt::IgnoreAction;
    bool moveAccepted = false;
    Qt::DropAction moveAction = Qt::IgnoreAction;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
    Qt::DropAction proposed = Qt::IgnoreAction;  // what the drop proposed
};

// Drops the data on the editor as a drag from another program would end: the drag allows
// `possible`, and the keys held make the action proposed (Shift a Move, Ctrl+Shift a Link).
DropAnswer DropWith(CalcTextEdit* editor, QMimeData& data, Qt::DropActions possible,
    Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    // A scroll area takes drag events on its viewport, so they are sent there and not to the
    // editor widget itself.
    QWidget* target = editor->viewport();
    const QPoint at = target->rect().center();
    DropAnswer answer;
    // Enter, move and drop come in the order Qt delivers them in a real drag. The drop is sent
    // even when the enter was refused, so a test can also see what the drop handler does by
    // itself.
    QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(target, &enter);
    answer.enterAccepted = enter.isAccepted();
    answer.enterAction = enter.dropAction();
    QDragMoveEvent move(at, possible, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(target, &move);
    answer.moveAccepted = move.isAccepted();
    answer.moveAction = move.dropAction();
    QDropEvent drop(QPointF(at), possible, &data, Qt::LeftButton, keys);
    // Read before the event is sent, so it holds what the keys and allowed actions propose,
    // untouched by the editor's answer.
    answer.proposed = drop.proposedAction();
    QCoreApplication::sendEvent(target, &drop);
    answer.dropAccepted = drop.isAccepted();
    answer.dropAction = drop.dropAction();
    // Runs whatever the drop has queued, so the caller sees the finished result.
    QCoreApplication::processEvents();
    return answer;
}

// The plain case for tests that are not about the drop action: only Copy is allowed and no keys
// are held.
void Drop(CalcTextEdit* editor, QMimeData& data)
{
    const DropAnswer answer = DropWith(editor, data, Qt::CopyAction);
    QVERIFY(answer.enterAccepted);
    QVERIFY(answer.dropAccepted);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A short write would otherwise look like a fault in the editor. The file is closed when the
    // object goes out of scope, so its content is complete before a test drops it.
    QCOMPARE(file.write(bytes), bytes.size());
}

void SetFileDrag(QMimeData& data, const QString& path)
{
    // The address is set both as a URL and as text, as a file manager does. A handler that looked
    // at the text first would type the address into the book.
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(QUrl::fromLocalFile(path).toString());
}

class DropAndKeysTest : public QObject {
    Q_OBJECT
private slots:
    void droppedFileOpens_data();
    void droppedFileOpens();
    void droppedTextIsTyped();
    void droppedFileIsTakenAsCopy_data();
    void droppedFileIsTakenAsCopy();
    void refusedDropIsNotTheBooksName();
    void replacedCharactersMarkedThroughTyping();
    void enterInFieldPressesItsInsert_data();
    void enterInFieldPressesItsInsert();
};

// A file manager's drag carries the file's address as text too; the file opens as Open Text
// opens it, after the question about unsaved changes.
void DropAndKeysTest::droppedFileOpens_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("expected");
    // Cancel is the prepared answer here, so if the question were wrongly asked, the file would
    // not open and the row would fail.
    QTest::newRow("unchanged text") << false << int(UnsavedChoice::Cancel) << QByteArray("from the file\r\n");
    QTest::newRow("changed, discarded")
        << true << int(UnsavedChoice::Discard) << QByteArray("from the file\r\n");
    QTest::newRow("changed, cancelled") << true << int(UnsavedChoice::Cancel) << QByteArray("typed");
}

void DropAndKeysTest::droppedFileOpens()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chapter one.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written with a bare line feed; the expected codes end in a carriage return and line feed, so
    // opening has to convert the line ends.
    file.write("from the file\n");
    file.close();

    Window w;
    w.Text1()->SetCodes("typed");
    // Sets the mark to what the row needs, whatever SetCodes left it at.
    w.Text1()->document()->setModified(modified);
    w.fake->unsavedAnswers = {UnsavedChoice(answer)};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(QUrl::fromLocalFile(path).toString());
    Drop(w.Text1(), data);
    // The question comes exactly once for a changed text and not at all for an unchanged one.
    QCOMPARE(w.fake->unsavedAsked, modified ? 1 : 0);
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()), expected);
    QVERIFY(!w.form->EditorCodes().starts_with("file:"));
    QCOMPARE(w.fake->errors, QStringList());
}

void DropAndKeysTest::droppedTextIsTyped()
{
    Window w;
    w.Text1()->SetCodes("ab");
    QMimeData data;
    data.setText(QStringLiteral("xy"));
    Drop(w.Text1(), data);
    // Dropped text is added to the book and does not replace it, so there is nothing to ask about.
    QCOMPARE(w.fake->unsavedAsked, 0);
    // Two codes were there and two came in. Where "xy" lands depends on the drop point, so only
    // the total and the unbroken pair are checked.
    QCOMPARE(w.form->EditorCodes().size(), std::size_t(4));
    QVERIFY(w.form->EditorCodes().find("xy") != std::string::npos);
}

// The file manager is told the file was copied, whatever it proposed: a Move would have it
// delete the author's file. A drag that allows only a Move is refused.
void DropAndKeysTest::droppedFileIsTakenAsCopy_data()
{
    QTest::addColumn<int>("possible");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("proposed");
    QTest::addColumn<bool>("opens");
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("copy proposed") << all << int(Qt::NoModifier) << int(Qt::CopyAction) << true;
    QTest::newRow("move proposed") << all << int(Qt::ShiftModifier) << int(Qt::MoveAction) << true;
    QTest::newRow("link proposed") << all << int(Qt::ControlModifier | Qt::ShiftModifier)
                                   << int(Qt::LinkAction) << true;
    // Copy is not among the allowed actions, so the editor cannot answer with it and has to
    // refuse.
    QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::NoModifier) << int(Qt::MoveAction) << false;
}

void DropAndKeysTest::droppedFileIsTakenAsCopy()
{
    QFETCH(int, possible);
    QFETCH(int, keys);
    QFETCH(int, proposed);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chapter.txt"));
    WriteFile(path, "dropped\n");
    Window w;
    w.Text1()->SetCodes("typed");
    QMimeData data;
    SetFileDrag(data, path);
    const DropAnswer answer =
        DropWith(w.Text1(), data, Qt::DropActions(possible), Qt::KeyboardModifiers(keys));
    // Checks the test's own setup: the keys must really have led to the proposal the row is about,
    // or the checks below would prove nothing.
    QCOMPARE(answer.proposed, Qt::DropAction(proposed));
    QCOMPARE(answer.dropAccepted, opens);
    if (opens) {
        QVERIFY(answer.enterAccepted && answer.moveAccepted);
        QCOMPARE(answer.enterAction, Qt::CopyAction);
        QCOMPARE(answer.moveAction, Qt::CopyAction);
        // The answer is Copy even when the drag proposed Move or Link; this is the value the
        // program that started the drag goes by.
        QCOMPARE(answer.dropAction, Qt::CopyAction);
    }
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()),
        opens ? QByteArray("dropped\r\n") : QByteArray("typed"));
    QVERIFY(QFile::exists(path));
}

// A file that is refused leaves the book's name as it was: Save does not offer to write
// over the picture that was dropped by mistake.
void DropAndKeysTest::refusedDropIsNotTheBooksName()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("pic.png"));
    // The length is given because of the zero bytes: 8 of signature, 4 of length and 4 of chunk
    // name make 16.
    WriteFile(picture, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString book = dir.filePath(QStringLiteral("book.txt"));
    WriteFile(book, "the book\n");
    QMimeData data;
    SetFileDrag(data, picture);

    Window fresh;
    // Drop() requires the drop to be accepted, so the picture is turned away only when it is
    // opened, with one error message.
    Drop(fresh.Text1(), data);
    QCOMPARE(fresh.fake->errors.size(), 1);
    // An empty name cancels the dialog; the test wants only the name it was offered.
    fresh.fake->fileAnswers = {QString()};
    fresh.form->findChild<QAction*>(QStringLiteral("save"))->trigger();
    // One dialog was shown and it was offered an empty name: this window has no book yet, and the
    // picture's name was not taken over.
    QCOMPARE(fresh.fake->offered, QStringList {QString()});

    Window opened;
    opened.form->OpenFile(book);
    Drop(opened.Text1(), data);
    QCOMPARE(opened.fake->errors.size(), 1);
    QCOMPARE(opened.form->BookFileName(), book);
    // One cancelled answer each for the Save and the Open dialog below, both of which must still
    // offer the book's name.
    opened.fake->fileAnswers = {QString(), QString()};
    opened.form->findChild<QAction*>(QStringLiteral("save"))->trigger();
    opened.form->findChild<QAction*>(QStringLiteral("load"))->trigger();
    QCOMPARE(opened.fake->offered, (QStringList {book, book}));
    QCOMPARE(opened.form->EditorCodes(), std::string("the book\r\n"));
}

// A "?" that stands for a character the calculator lacks is marked; one typed as such is not.
void DropAndKeysTest::replacedCharactersMarkedThroughTyping()
{
    Window w;
    w.form->show();
    w.Text1()->setFocus();
    QMimeData data;
    // U+4E2D is the character the calculator lacks. The text becomes "a?b?c?": the typed question
    // mark is at position 1, the replacements at 3 and 5, so only 3 and 5 may be marked.
    data.setText(QStringLiteral("a?b\u4E2Dc\u4E2D"));
    Drop(w.Text1(), data);
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()), QByteArray("a?b?c?"));
    QList<int> marked;
    // The marks are positions in the document, and each must point at a question mark.
    for (int mark : w.Text1()->ReplacedMarks()) {
        QCOMPARE(w.Text1()->document()->characterAt(mark), QChar(u'?'));
        marked << mark;
    }
    QCOMPARE(marked, (QList<int> {3, 5}));
    QTest::keyClicks(w.Text1(), "x");
    // Typing must neither clear the marks nor add one for the new character.
    QCOMPARE(w.Text1()->ReplacedMarks(), (std::vector<int> {3, 5}));
}

void DropAndKeysTest::enterInFieldPressesItsInsert_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("expected");
    // The field's text follows the command the matching Insert button writes: for a chapter that
    // is two lines, the marker and the title, and for a picture a single one.
    QTest::newRow("chapter title") << "Text6" << QByteArray("_CHA\r\n_TIL Dawn");
    QTest::newRow("picture name") << "Text7" << QByteArray("_PIC Dawn");
}

void DropAndKeysTest::enterInFieldPressesItsInsert()
{
    QFETCH(QString, field);
    QFETCH(QByteArray, expected);
    Window w;
    w.form->show();
    auto* edit = w.form->findChild<QLineEdit*>(field);
    edit->setFocus();
    QTest::keyClicks(edit, "Dawn");
    // Return is sent to the field and not to a button, so the insertion can come only from the
    // field's link to its own Insert.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()), expected);
    // The field keeps its text after the insertion.
    QCOMPARE(edit->text(), QStringLiteral("Dawn"));
}

}  // namespace

// Runs the tests of this group and returns the number that failed.
int RunDropAndKeysTests(int argc, char** argv)
{
    DropAndKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "drop_and_keys_test.moc"
