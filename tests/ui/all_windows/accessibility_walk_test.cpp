// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in every window, walked from the application down through Qt's
// accessibility tree as assistive technology walks it: every control a user works has a role,
// a name spoken as words, and a way to it from the keyboard.
#include "core/commands/palette_codes.h"
#include "ui/main/Form1.h"
#include "ui/processed/Form2.h"
#include "ui/main/form1_dialogs.h"
#include "ui/find/find_replace_window.h"
#include "ui/pictures/pictures_window.h"
#include "ui/main/process_run.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace gdx::ui::test {
namespace {

// Roles a user works with or that stand for a whole window: each needs a name of its own.
bool NeedsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Graphic:
    case QAccessible::Window:
    case QAccessible::Dialog:
    case QAccessible::AlertMessage:
        return true;
    default:
        return false;
    }
}

// Of those, the controls: they take the keyboard's focus.
bool IsControl(QAccessible::Role role)
{
    return NeedsName(role) && role != QAccessible::Graphic && role != QAccessible::Window &&
        role != QAccessible::Dialog && role != QAccessible::AlertMessage;
}

// Words a speech engine says: some letters, and no words run together ("GlimmerdexEditor").
QString SpeechProblem(const QString& name)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    static const QRegularExpression runTogether(QStringLiteral("\\p{Ll}\\p{Lu}"));
    if (!name.contains(letter))
        return name.trimmed().isEmpty() ? QStringLiteral("has no name")
                                        : QStringLiteral("is named \"%1\", no word").arg(name);
    if (name.contains(runTogether))
        return QStringLiteral("is named \"%1\", words run together").arg(name);
    return {};
}

struct Walk {
    QStringList problems;
    QStringList names;  // of every named control seen, to tell that the walk got somewhere
};

void Visit(QAccessibleInterface* node, const QString& path, Walk& walk, int depth)
{
    if (!node || !node->isValid() || depth > 40)
        return;
    const QAccessible::State state = node->state();
    if (state.invisible)
        return;
    const QAccessible::Role role = node->role();
    const QString name = node->text(QAccessible::Name);
    const QObject* object = node->object();
    const QString where = path + QLatin1Char('/') +
        (object && !object->objectName().isEmpty() ? object->objectName() : QString::number(int(role), 16));
    // Qt's own pieces (a message box's warning sign) are its business.
    const bool qts = object && object->objectName().startsWith(QStringLiteral("qt_"));
    if (NeedsName(role) && !qts) {
        if (const QString problem = SpeechProblem(name); !problem.isEmpty())
            walk.problems
                << QStringLiteral("%1 (role 0x%2) %3").arg(where).arg(int(role), 0, 16).arg(problem);
        else if (role == QAccessible::ComboBox && name == node->text(QAccessible::Value))
            walk.problems << QStringLiteral("%1 is named only by its current entry \"%2\"").arg(where, name);
        if (IsControl(role) && !state.disabled && !state.focusable)
            walk.problems << QStringLiteral("%1 \"%2\" cannot take the keyboard's focus").arg(where, name);
        if (IsControl(role))
            walk.names << name;
    }
    for (int i = 0; i < node->childCount(); ++i)
        Visit(node->child(i), where, walk, depth + 1);
}

// The whole tree, from the application down, as a screen reader sees it now.
Walk WalkAll()
{
    Walk walk;
    Visit(QAccessible::queryAccessibleInterface(qApp), QString(), walk, 0);
    return walk;
}

class AccessibilityWalkTest : public QObject {
    Q_OBJECT
private slots:
    void theWalkFindsWhatIsUnnamed();
    void everyWindow();
    void specialCharactersFromTheKeyboard();
};

// The check itself: a control without a name, one named by a sign, a title run together and
// a control the keyboard cannot reach are each caught.
void AccessibilityWalkTest::theWalkFindsWhatIsUnnamed()
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("GlimmerdexEditor"));
    auto* unnamed = new QLineEdit(&window);
    auto* sign = new QPushButton(QStringLiteral("-"), &window);
    auto* mouseOnly = new QPushButton(QStringLiteral("&Go"), &window);
    mouseOnly->setFocusPolicy(Qt::NoFocus);
    auto* choice = new QComboBox(&window);
    choice->addItems({QStringLiteral("Automatic"), QStringLiteral("Threshold")});
    auto* layout = new QFormLayout(&window);
    layout->addRow(unnamed);
    layout->addRow(sign);
    layout->addRow(mouseOnly);
    layout->addRow(QStringLiteral("&Dithering:"), choice);  // a label beside is not its name
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList problems = WalkAll().problems;
    QCOMPARE(problems.size(), 5);
    QVERIFY2(problems.filter(QStringLiteral("only by its current entry \"Automatic\"")).size() == 1,
        qPrintable(problems.join(u'\n')));
    QVERIFY2(problems.filter(QStringLiteral("run together")).size() == 1, qPrintable(problems.join(u'\n')));
    QVERIFY2(problems.filter(QStringLiteral("has no name")).size() == 1, qPrintable(problems.join(u'\n')));
    QVERIFY2(problems.filter(QStringLiteral("\"-\", no word")).size() == 1, qPrintable(problems.join(u'\n')));
    QVERIFY2(
        problems.filter(QStringLiteral("\"Go\" cannot take")).size() == 1, qPrintable(problems.join(u'\n')));
}

void AccessibilityWalkTest::everyWindow()
{
    Form1 form1;
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    ProcessRun(form1);
    Form2* form2 = CurrentForm2();
    QVERIFY(form2 && form2->isVisible());
    form1.findChild<QAction*>(QStringLiteral("about"))->trigger();
    form1.findChild<QAction*>(QStringLiteral("replaceText"))->trigger();
    auto* find = form1.findChild<FindReplaceWindow*>();
    QVERIFY(find && find->isVisible());
    find->specialCharacters->setChecked(true);
    QTemporaryDir folder;
    PictureChoices choices;
    auto pictures = std::make_unique<PicturesWindow>(
        nullptr, std::string("_PIC sun\r\nThe sun.\r\n"), fmt::CalcModel::TI89, folder.path(), choices);
    pictures->show();
    QVERIFY(QTest::qWaitForWindowExposed(pictures.get()));

    Walk walk = WalkAll();
    // The save question is modal: it is walked while it waits for an answer.
    QTimer::singleShot(0, [&walk] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* question = QApplication::activeModalWidget();
        Visit(QAccessible::queryAccessibleInterface(question), QStringLiteral("question"), walk, 0);
        question->close();
    });
    QCOMPARE(StandardDialogs().askUnsaved(&form1), UnsavedChoice::Cancel);

    QVERIFY2(walk.problems.isEmpty(), qPrintable(walk.problems.join(QLatin1Char('\n'))));
    for (const char* name : {"Smaller text", "Larger text", "Processed text", "Pictures the text names",
             "Picture folder", "Dithering", "Largest picture width in pixels", "Text to find",
             "Greek small letter beta", "Save"})
        QVERIFY2(walk.names.contains(QString::fromUtf8(name)), name);
    // Both palettes, the main window's and the Find window's, are in the tree.
    QCOMPARE(walk.names.count(QStringLiteral("Greek small letter beta")), 2);
}

// Space opens the characters, the arrows move through them, Return types one into the field
// last used and closes them again; Escape closes them without typing.
void AccessibilityWalkTest::specialCharactersFromTheKeyboard()
{
    Form1 form1;
    form1.show();
    form1.findChild<QAction*>(QStringLiteral("findText"))->trigger();
    auto* find = form1.findChild<FindReplaceWindow*>();
    QVERIFY(find);
    find->activateWindow();
    QTRY_VERIFY(find->isActiveWindow());
    find->findField->setFocus();
    find->findField->setText(QStringLiteral("a"));
    // A pop-up menu would wait in its own event loop here, and screen readers never see it.
    QVERIFY2(!find->specialCharacters->menu(), "the characters open in a pop-up menu");
    find->specialCharacters->setFocus();
    QTest::keyClick(find->specialCharacters, Qt::Key_Space);
    const auto characters = find->findChildren<QToolButton*>(QStringLiteral("specialCharacter"));
    QCOMPARE(characters.size(), qsizetype(SpecialCharCodes.size()));
    QTRY_COMPARE(QApplication::focusWidget(), characters[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // round to the row's end
    QCOMPARE(QApplication::focusWidget(), characters[15]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(find->findField->text(), QStringLiteral("a") + characters[7]->text());
    QVERIFY(!characters[0]->isVisible());
    QCOMPARE(QApplication::focusWidget(), find->findField);

    find->specialCharacters->setFocus();
    QTest::keyClick(find->specialCharacters, Qt::Key_Space);
    QTRY_COMPARE(QApplication::focusWidget(), characters[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), characters[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(find->isVisible());
    QVERIFY(!characters[0]->isVisible());
    QCOMPARE(QApplication::focusWidget(), find->specialCharacters);
    QCOMPARE(find->findField->text(), QStringLiteral("a") + characters[7]->text());
}

}  // namespace

int RunAccessibilityWalkTests(int argc, char** argv)
{
    AccessibilityWalkTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "accessibility_walk_test.moc"
