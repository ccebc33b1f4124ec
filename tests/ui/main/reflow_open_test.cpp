// SPDX-License-Identifier: GPL-3.0-or-later
// Open Text on a plain-text book wrapped at a fixed column: its paragraphs joined and its
// headings made chapters, said in the status bar, one Undo away from the file's own lines.
#include "form1_fixture.h"

#include "tests/support/files_on_disk.h"
#include "tests/support/wrapped_book.h"

#include <QAction>
#include <QFile>
#include <QLocale>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace gdx::ui::test {
using gdx::test::WriteAll;
namespace {

// A book of `paragraphs` paragraphs wrapped at 70 columns as the public-domain libraries
// wrap them, LF line ends, with a chapter heading in front of the first and the middle one;
// and what Open should make of it: each paragraph one line, the headings chapters.
using Book = gdx::test::WrappedBook;  // joined: lines ending in CR LF, as the editor holds them

Book MakeBook(int paragraphs)
{
    static const char* const words[] = {"the", "lantern", "keeper", "walked", "slowly", "along", "harbour",
        "wall,", "and", "watched", "ships", "come", "in."};
    Book book;
    std::size_t lcg = 7;
    for (int p = 0; p < paragraphs; ++p) {
        if (p == 0 || p == paragraphs / 2) {
            const std::string heading = p == 0 ? "CHAPTER I." : "CHAPTER II.";
            book.wrapped += heading + "\n\n";
            book.joined += "_CHA\r\n_TIL " + heading + "\r\n\r\n";
        }
        gdx::test::AddParagraph(book, words, 30, lcg, "\r\n\r\n");
    }
    return book;
}

std::string WithCrLf(const std::string& text)
{
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

class ReflowOpenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void wrappedBookIsJoinedOneUndoAway();
    void marksFollowTheirCharactersThroughTheJoining();
    void textNotWrappedOpensAsItIs();

private:
    QTemporaryDir dir_;
};

void ReflowOpenTest::wrappedBookIsJoinedOneUndoAway()
{
    const Book book = MakeBook(2314);
    const QString path = dir_.filePath(QStringLiteral("book.txt"));
    WriteAll(path, QByteArray::fromStdString(book.wrapped));
    Window w;
    w.fake->fileAnswers = {path};
    w.Find<QAction>("load")->trigger();
    QVERIFY(w.fake->errors.isEmpty());
    QCOMPARE(w.form->EditorCodes(), book.joined);
    QCOMPARE(w.form->statusBar()->currentMessage(),
        QStringLiteral("The lines of 2,314 paragraphs were joined; 2 headings became chapters; "
                       "Undo gives back the file's own lines"));
    QVERIFY(!w.Text1()->document()->isModified());
    QCOMPARE(w.Text1()->textCursor().position(), 0);

    w.Text1()->undo();
    QCOMPARE(w.form->EditorCodes(), WithCrLf(book.wrapped));
    QVERIFY(w.Text1()->document()->isModified());        // no longer the text as opened
    QVERIFY(!w.Text1()->document()->isUndoAvailable());  // the file's text is the first step
    w.Text1()->redo();
    QCOMPARE(w.form->EditorCodes(), book.joined);
    QVERIFY(!w.Text1()->document()->isModified());
}

// A character the set lacks stays marked through the joining, and Undo keeps it marked too.
void ReflowOpenTest::marksFollowTheirCharactersThroughTheJoining()
{
    Book book = MakeBook(40);
    const std::string shown = "\xe4\xb8\xad";  // a Chinese letter, which the set lacks
    const std::size_t inFirst = book.wrapped.find("the", book.wrapped.find("\n\n") + 2);
    book.wrapped.replace(inFirst, 3, shown);
    const QString path = dir_.filePath(QStringLiteral("marked.txt"));
    WriteAll(path, QByteArray::fromStdString(book.wrapped));
    Window w;
    w.fake->fileAnswers = {path};
    w.Find<QAction>("load")->trigger();
    QVERIFY(w.form->statusBar()->currentMessage().startsWith(QStringLiteral("The lines of 40 paragraphs")));
    for (int undo = 0; undo < 2; ++undo) {
        const std::vector<int> marks = w.Text1()->ReplacedMarks();
        QCOMPARE(marks.size(), std::size_t {1});
        QCOMPARE(w.Text1()->document()->characterAt(marks[0]), QChar(u'?'));
        QCOMPARE(w.Text1()->MarkedCharacter(marks[0]), U'\u4E2D');
        w.Text1()->undo();
    }
}

void ReflowOpenTest::textNotWrappedOpensAsItIs()
{
    // One paragraph a line, as typed in an editor; and a letter with a single "PART ONE".
    const std::string text =
        "Dear Anne,\n\nPART ONE\n\nof the plan went well: the ships came in before the storm, the lamp was "
        "lit in time and nobody was lost at sea.\nThe rest is for another letter.\n";
    const QString path = dir_.filePath(QStringLiteral("letter.txt"));
    WriteAll(path, QByteArray::fromStdString(text));
    Window w;
    w.fake->fileAnswers = {path};
    w.Find<QAction>("load")->trigger();
    QCOMPARE(w.form->EditorCodes(), WithCrLf(text));
    QVERIFY(w.form->statusBar()->currentMessage().startsWith(QStringLiteral("Opened ")));
    QVERIFY(!w.Text1()->document()->isUndoAvailable());
}

}  // namespace

int RunReflowOpenTests(int argc, char** argv)
{
    ReflowOpenTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "reflow_open_test.moc"
