// SPDX-License-Identifier: GPL-3.0-or-later
// The names Save Processed Text and Export offer and write: the book's own, with the suffix
// of what is written, never another book's.
#include "form2_test_support.h"

#include "tests/support/files_on_disk.h"

#include "tests/support/zip_writer.h"
#include "ui/main/process_run.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace gdx::ui::test {
using gdx::test::Docx;
using gdx::test::ReadAll;
using gdx::test::WriteAll;

namespace {

QStringList FileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

}  // namespace

class Form2NamesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> main_;
    FakeDialogs dialogs_;
    QTemporaryDir dir_;

    // Runs PROCESS on the main window's text and gives the window, its questions answered
    // by dialogs_.
    Form2* Process()
    {
        ProcessRun(main_->form());
        Form2* w = CurrentForm2();
        if (w)
            w->SetDialogs(dialogs_.Make());
        return w;
    }
    void Open(const QString& name, const QByteArray& bytes)
    {
        WriteAll(dir_.filePath(name), bytes);
        main_->form().OpenFile(dir_.filePath(name));
        QCOMPARE(main_->form().BookFileName(), dir_.filePath(name));
    }

private slots:
    void init() { StartTest(main_, dialogs_, dir_); }
    void cleanup() { EndTest(main_); }

    // The name typed, the filter chosen and the files there give the file written; the
    // question before replacing a file is about that file.
    void writtenNames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");  // the suffix of the filter chosen; "" the first
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("written");  // "" when nothing is written
        QTest::addColumn<QStringList>("asked");
        const QStringList none;
        QTest::newRow("save, *.txt, no suffix") << "save"
                                                << "mybook"
                                                << "" << none << true << "mybook.txt" << none;
        QTest::newRow("save, RTF, no suffix") << "save"
                                              << "mybook"
                                              << "rtf" << none << true << "mybook.rtf" << none;
        QTest::newRow("save, RTF, .txt typed") << "save"
                                               << "mybook.txt"
                                               << "rtf" << none << true << "mybook.txt" << none;
        QTest::newRow("save, a calculator file's name")
            << "save"
            << "mybook.89t"
            << "" << QStringList {"mybook.89t"} << true << "mybook.txt" << none;
        QTest::newRow("save, the file with the suffix exists, kept")
            << "save"
            << "mybook"
            << "" << QStringList {"mybook.txt"} << false << "" << QStringList {"mybook.txt"};
        QTest::newRow("export, no suffix") << "exportCalc"
                                           << "mybook"
                                           << "" << none << true << "mybook.89t" << none;
        QTest::newRow("export, a group's name for one text")
            << "exportCalc"
            << "mybook.89g"
            << "" << QStringList {"mybook.89g"} << true << "mybook.89t" << none;
        QTest::newRow("export, a group's name, the text file exists")
            << "exportCalc"
            << "mybook.89g"
            << "" << QStringList {"mybook.89g", "mybook.89t"} << true << "mybook.89t"
            << QStringList {"mybook.89t"};
        QTest::newRow("export, the text file exists, kept")
            << "exportCalc"
            << "mybook.89t"
            << "" << QStringList {"mybook.89t"} << false << "" << QStringList {"mybook.89t"};
        QTest::newRow("export, a text file's name")
            << "exportCalc"
            << "mybook.txt"
            << "" << QStringList {"mybook.txt"} << true << "mybook.89t" << none;
        QTest::newRow("export, a word after the dot") << "exportCalc"
                                                      << "my.book"
                                                      << "" << none << true << "my.book.89t" << none;
    }
    void writtenNames()
    {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QStringList, existing);
        QFETCH(bool, replace);
        QFETCH(QString, written);
        QFETCH(QStringList, asked);
        for (const QString& name : existing)
            WriteAll(dir_.filePath(name), "OLD " + name.toUtf8());
        main_->SetEditor("One short text");
        Form2* w = Process();
        QVERIFY(w);
        dialogs_.savePaths = {dir_.filePath(typed)};
        if (!filter.isEmpty())
            dialogs_.filterAnswers = {filter};
        dialogs_.replaceAnswers = {replace};
        dialogs_.names = {QStringLiteral("mybook")};
        w->SetDialogs(dialogs_.Make());
        w->findChild<QAction*>(command)->trigger();
        QCOMPARE(dialogs_.warnings, QStringList());
        QCOMPARE(FileNames(dialogs_.replaceAsked), asked);
        // The variable's name is asked only for a file that will be written.
        if (command == u"exportCalc")
            QCOMPARE(dialogs_.offeredNames.size(), written.isEmpty() ? 0 : 1);
        for (const QString& name : existing)
            if (name != written)
                QCOMPARE(ReadAll(dir_.filePath(name)), "OLD " + name.toUtf8());
        QStringList files = existing;
        if (!written.isEmpty() && !files.contains(written))
            files << written;
        files.sort();
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        if (written.isEmpty())
            return;
        const QString path = dir_.filePath(written);
        QVERIFY(!ReadAll(path).startsWith("OLD"));
        // The status line says what was written and where.
        const QString expected = command == u"save"
            ? QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path))
            : QStringLiteral("Exported %1: 1 text, %2 bytes")
                  .arg(QDir::toNativeSeparators(path), QLocale().toString(QFileInfo(path).size()));
        QCOMPARE(w->statusBar()->currentMessage(), expected);
    }

    // The book opened from a Word document is offered for export under its own folder and
    // base name, with the suffix of what will be written.
    void exportOffersTheBooksOwnName()
    {
        Open(QStringLiteral("story.docx"), Docx("Once upon a time"));
        Form2* w = Process();
        QVERIFY(w);
        w->exportCalc->trigger();  // dismissed
        w->save->trigger();        // dismissed
        QCOMPARE(
            dialogs_.offeredFiles, (QStringList {dir_.filePath(QStringLiteral("story.89t")), QString()}));
    }

    // Another book is never offered the names the last one's text went out under; the same
    // book is, with the suffix of what it will write now.
    void anotherBookIsNotOfferedTheLastOnesNames()
    {
        QDir(dir_.path()).mkdir(QStringLiteral("out"));
        const QString exported = dir_.filePath(QStringLiteral("out/mybook.89t"));
        const QString saved = dir_.filePath(QStringLiteral("out/processed.txt"));
        Open(QStringLiteral("one.txt"), "The first book\n");
        Form2* w = Process();
        dialogs_.savePaths = {exported, saved, QString(), QString()};
        dialogs_.names = {QStringLiteral("mybook")};
        w->SetDialogs(dialogs_.Make());
        w->exportCalc->trigger();
        w->save->trigger();
        QVERIFY(QFileInfo::exists(exported));
        QVERIFY(QFileInfo::exists(saved));
        w->exportCalc->trigger();  // dismissed: the same book
        w->save->trigger();
        QCOMPARE(dialogs_.offeredFiles.mid(2), (QStringList {exported, saved}));

        // The processed-text window stays open while another book is opened and processed.
        Open(QStringLiteral("two.docx"), Docx("The second book"));
        dialogs_.offeredFiles.clear();
        QCOMPARE(Process(), w);
        w->exportCalc->trigger();
        w->save->trigger();
        QCOMPARE(dialogs_.offeredFiles, (QStringList {dir_.filePath(QStringLiteral("two.89t")), QString()}));
        QCOMPARE(ReadAll(exported).size(), QFileInfo(exported).size());
    }

    // A book with no file of its own is offered a name that no file has: "book", else
    // "book2", "book3"...
    void untitledBookIsOfferedAFreshName()
    {
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        WriteAll(dir_.filePath(QStringLiteral("book.89t")), "someone's book");
        WriteAll(dir_.filePath(QStringLiteral("book2.89t")), "someone else's book");
        main_->SetEditor("Untitled");
        Form2* w = Process();
        w->exportCalc->trigger();
        QVERIFY(QDir::setCurrent(current));
        QCOMPARE(
            dialogs_.offeredFiles, QStringList {QDir(dir_.path()).filePath(QStringLiteral("book3.89t"))});
    }
};

int RunForm2NamesTests(int argc, char** argv)
{
    Form2NamesTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "form2_names_test.moc"
