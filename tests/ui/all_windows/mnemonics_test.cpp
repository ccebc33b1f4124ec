// SPDX-License-Identifier: GPL-3.0-or-later
// Every menu of every window: each item has a letter of its own, so that Alt and the letter
// choose it at once instead of only highlighting.
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/process_run.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// The letter after a single '&', lower case; none for "&&" or no '&'.
QChar Mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// What is wrong with one row of items (a menu bar or one menu), then with their menus.
QStringList MnemonicProblems(const QString& where, const QList<QAction*>& items)
{
    QStringList problems;
    QHash<QChar, QString> taken;
    for (const QAction* item : items) {
        if (item->isSeparator())
            continue;
        const QChar letter = Mnemonic(item->text());
        if (letter.isNull())
            problems << QStringLiteral("%1: \"%2\" has no letter").arg(where, item->text());
        else if (taken.contains(letter))
            problems << QStringLiteral("%1: \"%2\" and \"%3\" share %4")
                            .arg(where, taken[letter], item->text(), letter);
        else
            taken.insert(letter, item->text());
        if (item->menu())
            problems << MnemonicProblems(where + QStringLiteral(" > ") + item->text(),
                                         item->menu()->actions());
    }
    return problems;
}

class MnemonicsTest : public QObject {
    Q_OBJECT
private slots:
    void theCheckFindsRepeatsAndGaps_data();
    void theCheckFindsRepeatsAndGaps();
    void everyMenuOfEveryWindow();
};

void MnemonicsTest::theCheckFindsRepeatsAndGaps_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("problems");
    QTest::newRow("all their own") << QStringList{"&Save", "&Copy", "&Export..."} << 0;
    QTest::newRow("two on C") << QStringList{"&Copy Text", "Export for &Calculator..."} << 1;
    QTest::newRow("case does not matter") << QStringList{"&copy", "&Cut"} << 1;
    QTest::newRow("no letter") << QStringList{"&Open", "Word Wrap"} << 1;
    QTest::newRow("a doubled && is no letter") << QStringList{"Save && Quit", "&Open"} << 1;
}

void MnemonicsTest::theCheckFindsRepeatsAndGaps()
{
    QFETCH(QStringList, items);
    QFETCH(int, problems);
    QMenu menu;
    for (const QString& text : items)
        menu.addAction(text);
    menu.addSeparator();
    QCOMPARE(MnemonicProblems(QStringLiteral("menu"), menu.actions()).size(), problems);
}

void MnemonicsTest::everyMenuOfEveryWindow()
{
    Form1 form1;
    form1.show();
    ProcessRun(form1);  // loads the processed-text window with its menu shown
    QVERIFY(CurrentForm2());
    QStringList problems;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            problems << MnemonicProblems(window->windowTitle(), bar->actions());
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    int menus = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        menus += int(window->findChildren<QMenu*>().size());
    QVERIFY2(menus >= 3, "the walk saw the windows' menus");
}

}  // namespace

int RunMnemonicsTests(int argc, char** argv)
{
    MnemonicsTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "mnemonics_test.moc"
