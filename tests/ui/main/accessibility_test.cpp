// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears: the palette's characters by name, the editor, the three
// Insert buttons and the two fields each with a name of their own.
#include "form1_fixture.h"
#include "ui/shared/controls/unicode_names.h"

#include <QAccessible>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// The name assistive technology reads for a widget, through Qt's accessibility layer.
QString SpokenName(QWidget* widget)
{
    // Qt gives null for a widget it has no accessible interface for; that comes back as an empty
    // string, which no expected name here equals, so the missing interface fails the test instead
    // of crashing it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Qt Test calls each private slot as a test, and a slot ending in _data fills the rows for the
// slot of the same name without that ending. Both must be declared here, and the names must match.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void characterNames_data();
    void characterNames();
    void paletteNamesAreWords();
    void paletteNamesSayTheirCharacter_data();
    void paletteNamesSayTheirCharacter();
    void controlNames_data();
    void controlNames();
};

void AccessibilityTest::characterNames_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("name");
    QTest::newRow("Greek letter") << QStringLiteral("β") << QStringLiteral("Greek small letter beta");
    QTest::newRow("hyphenated name") << QStringLiteral("»")
                                     << QStringLiteral("Right-pointing double angle quotation mark");
    // Two code points, the letter and U+0305, make one character to the reader, so they must be
    // looked up together and give one name.
    QTest::newRow("letter with a combining mark")
        << QStringLiteral("x\u0305") << QStringLiteral("Latin small letter x with overline");
    QTest::newRow("beyond 16 bits, last entry")
        << QString::fromUcs4(U"\U0001D48A") << QStringLiteral("Mathematical bold italic small i");
    QTest::newRow("first entry") << QStringLiteral("x") << QStringLiteral("Latin small letter x");
    // U+1D48A takes two UTF-16 units in a QString. Keeping only the first leaves half a character,
    // which must give an empty name rather than that of the whole character two rows above.
    QTest::newRow("a lone surrogate") << QString::fromUcs4(U"\U0001D48A").left(1) << QString();
    QTest::newRow("not on the palette") << QStringLiteral("A") << QString();
    // The beta has a name of its own, as the first row shows, but the A has none. The result must
    // be empty as a whole, not the part that could be named.
    QTest::newRow("one unknown character spoils the name") << QStringLiteral("βA") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void AccessibilityTest::characterNames()
{
    QFETCH(QString, character);
    QFETCH(QString, name);
    QCOMPARE(CharacterName(character), name);
}

void AccessibilityTest::paletteNamesAreWords()
{
    Window w;
    const auto buttons = w.Palette();
    // Checked before the loop, so a palette that lost its buttons is reported by its count.
    QCOMPARE(buttons.size(), std::size_t(64));
    // Words of letters, joined by spaces or hyphens: a speech engine says every one of them.
    static const QRegularExpression words(QStringLiteral("^[A-Za-z]+([ -][A-Za-z]+)*$"));
    QSet<QString> names;
    for (QPushButton* button : buttons) {
        const QString name = SpokenName(button);
        // The pattern needs at least one letter, so an empty name fails along with digits, symbols
        // and doubled spaces. The message gives the button's Index property and its caption, since
        // the name itself may be unreadable.
        QVERIFY2(words.match(name).hasMatch(),
            qPrintable(QStringLiteral("button %1 (%2) is read as \"%3\"")
                           .arg(button->property("Index").toInt())
                           .arg(button->text(), name)));
        // The tooltip and the spoken name must be the same text; changing one without the other
        // fails here.
        QCOMPARE(button->toolTip(), name);
        names.insert(name);
    }
    // The set drops duplicates, so 64 entries from 64 buttons means that no two buttons are read
    // alike.
    QCOMPARE(names.size(), 64);
}

// Characters a speech engine says nothing for, or says alike, each spot-checked at its index.
void AccessibilityTest::paletteNamesSayTheirCharacter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    // Each row is titled with its index, so a failure report points straight at the button. The
    // order of the rows does not matter.
    QTest::newRow("0") << 0 << QStringLiteral("Latin capital letter eth");
    QTest::newRow("1") << 1 << QStringLiteral("Right-pointing double angle quotation mark");
    QTest::newRow("5") << 5 << QStringLiteral("Inverted question mark");
    QTest::newRow("7") << 7 << QStringLiteral("Greek capital letter gamma");
    QTest::newRow("8") << 8 << QStringLiteral("Greek small letter gamma");
    QTest::newRow("2") << 2 << QStringLiteral("Partial differential");
    QTest::newRow("10") << 10 << QStringLiteral("Greek small letter delta");
    QTest::newRow("19") << 19 << QStringLiteral("Greek capital letter sigma");
    QTest::newRow("25") << 25 << QStringLiteral("Greek small letter omega");
    QTest::newRow("27") << 27 << QStringLiteral("Mathematical bold italic small i");
    QTest::newRow("29") << 29 << QStringLiteral("Intercalate");
    QTest::newRow("31") << 31 << QStringLiteral("Latin small letter y with overline");
    QTest::newRow("35") << 35 << QStringLiteral("Angle");
    QTest::newRow("41") << 41 << QStringLiteral("Broken bar");
    QTest::newRow("55") << 55 << QStringLiteral("Acute accent");
    QTest::newRow("59") << 59 << QStringLiteral("Middle dot");
    QTest::newRow("63") << 63 << QStringLiteral("Latin small letter o with stroke");
}

void AccessibilityTest::paletteNamesSayTheirCharacter()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    Window w;
    // The index is the position in the list that Palette() returns, so reordering the palette
    // means changing the rows above.
    QCOMPARE(SpokenName(w.Palette()[std::size_t(index)]), name);
}

void AccessibilityTest::controlNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The caption column counts only for push buttons; the editor and the fields leave it empty,
    // and the test never compares it for them.
    QTest::newRow("editor") << "Text1"
                            << "Text" << QString();
    // All three buttons show the same caption, "Insert", so the caption alone cannot tell them
    // apart. The spoken name has to say what is inserted while the visible text stays short.
    QTest::newRow("page break") << "Command4"
                                << "Insert page break"
                                << "Insert";
    QTest::newRow("chapter") << "Command2"
                             << "Insert chapter"
                             << "Insert";
    QTest::newRow("picture") << "Command3"
                             << "Insert picture"
                             << "Insert";
    QTest::newRow("chapter title") << "Text6"
                                   << "Title" << QString();
    QTest::newRow("picture name") << "Text7"
                                  << "Name" << QString();
}

void AccessibilityTest::controlNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Window w;
    QWidget* widget = w.Find(qPrintable(control));
    // A failed QVERIFY returns from the function, so a control that was renamed is reported here
    // and the null pointer is not used below.
    QVERIFY(widget);
    QCOMPARE(SpokenName(widget), name);
    // The cast gives null for the editor and the line edits, which skips the caption check for
    // them.
    if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), caption);
}

}  // namespace

// Returns what qExec returns, the number of failed tests, so 0 means that all passed.
int RunAccessibilityTests(int argc, char** argv)
{
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "accessibility_test.moc"
