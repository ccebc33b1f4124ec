// SPDX-License-Identifier: GPL-3.0-or-later
// Every menu of every window: each item has a letter of its own, so that Alt and the letter
// choose it at once instead of only highlighting.
#include "ui/main/Form1.h"
#include "ui/processed/Form2.h"
#include "ui/shared/controls/calc_text_edit.h"
#include "ui/find/find_replace_window.h"
#include "ui/main/process_run.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>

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

// What is wrong with one set of captions that share the Alt key: a caption without a letter,
// or a letter that two captions share.
QStringList CaptionProblems(const QString& where, const QStringList& captions)
{
    QStringList problems;
    QHash<QChar, QString> taken;
    for (const QString& caption : captions) {
        const QChar letter = Mnemonic(caption);
        if (letter.isNull())
            problems << QStringLiteral("%1: \"%2\" has no letter").arg(where, caption);
        else if (taken.contains(letter))
            problems << QStringLiteral("%1: \"%2\" and \"%3\" share %4")
                            .arg(where, taken[letter], caption, letter);
        else
            taken.insert(letter, caption);
    }
    return problems;
}

// What is wrong with one row of items (a menu bar or one menu), then with their menus.
QStringList MnemonicProblems(const QString& where, const QList<QAction*>& items)
{
    QStringList captions;
    QStringList problems;
    for (const QAction* item : items) {
        if (item->isSeparator())
            continue;
        captions << item->text();
        if (item->menu())
            problems << MnemonicProblems(
                where + QStringLiteral(" > ") + item->text(), item->menu()->actions());
    }
    return CaptionProblems(where, captions) + problems;
}

// The captions of a dialog's buttons, check boxes and labels that lead to a field: all
// reached with Alt and their letter at once. The buttons of a drop-down are in a menu.
QStringList DialogCaptions(const QWidget& window)
{
    QStringList captions;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&window) && !button->window()->inherits("QMenu"))
            captions << button->text();
    }
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(&window))
            captions << label->text();
    return captions;
}

class MnemonicsTest : public QObject {
    Q_OBJECT
private slots:
    void theCheckFindsRepeatsAndGaps_data();
    void theCheckFindsRepeatsAndGaps();
    void everyMenuOfEveryWindow();
    void findAndReplace();
};

void MnemonicsTest::theCheckFindsRepeatsAndGaps_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("problems");
    QTest::newRow("all their own") << QStringList {"&Save", "&Copy", "&Export..."} << 0;
    QTest::newRow("two on C") << QStringList {"&Copy Text", "Export for &Calculator..."} << 1;
    QTest::newRow("case does not matter") << QStringList {"&copy", "&Cut"} << 1;
    QTest::newRow("no letter") << QStringList {"&Open", "Word Wrap"} << 1;
    QTest::newRow("a doubled && is no letter") << QStringList {"Save && Quit", "&Open"} << 1;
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

// The window's controls, and the editor's context menu where the entries that open it join
// the toolkit's own (of which Delete and Select All come without a letter).
void MnemonicsTest::findAndReplace()
{
    Form1 form1;
    form1.show();
    auto* text1 = form1.findChild<CalcTextEdit*>(QStringLiteral("Text1"));
    form1.findChild<QAction*>(QStringLiteral("replaceText"))->trigger();
    auto* window = form1.findChild<FindReplaceWindow*>();
    QVERIFY(window);
    const QStringList captions = DialogCaptions(*window);
    QVERIFY2(captions.size() >= 9, qPrintable(captions.join(u'|')));
    QStringList problems = CaptionProblems(window->windowTitle(), captions);

    std::unique_ptr<QMenu> menu(text1->ContextMenu(QPoint(1, 1)));
    QStringList entries;
    for (const QAction* item : menu->actions()) {
        const bool toolkits =
            item->objectName().startsWith(QStringLiteral("edit-")) || item->objectName() == u"select-all";
        if (!item->isSeparator() && !(toolkits && Mnemonic(item->text()).isNull()))
            entries << item->text();
    }
    QVERIFY2(entries.size() >= 7, qPrintable(entries.join(u'|')));
    problems << CaptionProblems(QStringLiteral("editor menu"), entries);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

}  // namespace

int RunMnemonicsTests(int argc, char** argv)
{
    MnemonicsTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "mnemonics_test.moc"
