// SPDX-License-Identifier: GPL-3.0-or-later
// What comes into the main window by drag and drop and by the Enter key.
#include "form1_fixture.h"

#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// Drops the data on the editor as a drag from another program would end.
void Drop(CalcTextEdit* editor, QMimeData& data)
{
    QWidget* target = editor->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCoreApplication::processEvents();
}

class DropAndKeysTest : public QObject {
    Q_OBJECT
private slots:
    void droppedFileOpens_data();
    void droppedFileOpens();
    void droppedTextIsTyped();
    void replacedCharactersMarkedUntilTheTextChanges();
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
    QTest::newRow("unchanged text") << false << int(UnsavedChoice::Cancel) << QByteArray("from the file\r\n");
    QTest::newRow("changed, discarded") << true << int(UnsavedChoice::Discard) << QByteArray("from the file\r\n");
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
    file.write("from the file\n");
    file.close();

    Window w;
    w.Text1()->SetCodes("typed");
    w.Text1()->document()->setModified(modified);
    w.fake->unsavedAnswers = {UnsavedChoice(answer)};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(QUrl::fromLocalFile(path).toString());
    Drop(w.Text1(), data);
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
    QCOMPARE(w.fake->unsavedAsked, 0);
    QCOMPARE(w.form->EditorCodes().size(), std::size_t(4));
    QVERIFY(w.form->EditorCodes().find("xy") != std::string::npos);
}

// A "?" that stands for a character the calculator lacks is marked; one typed as such is not.
void DropAndKeysTest::replacedCharactersMarkedUntilTheTextChanges()
{
    Window w;
    w.form->show();
    w.Text1()->setFocus();
    QMimeData data;
    data.setText(QStringLiteral("a?b\u4E2Dc\u4E2D"));
    Drop(w.Text1(), data);
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()), QByteArray("a?b?c?"));
    QList<int> marked;
    for (int mark : w.Text1()->ReplacedMarks()) {
        QCOMPARE(w.Text1()->document()->characterAt(mark), QChar(u'?'));
        marked << mark;
    }
    QCOMPARE(marked, (QList<int>{3, 5}));
    QTest::keyClicks(w.Text1(), "x");
    QVERIFY(w.Text1()->ReplacedMarks().empty());
}

void DropAndKeysTest::enterInFieldPressesItsInsert_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("expected");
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
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(QByteArray::fromStdString(w.form->EditorCodes()), expected);
    QCOMPARE(edit->text(), QStringLiteral("Dawn"));
}

}  // namespace

int RunDropAndKeysTests(int argc, char** argv)
{
    DropAndKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "drop_and_keys_test.moc"
