// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator font has a glyph for every code, and font size captions read as designed.
#include "core/commands/palette_codes.h"
#include "formats/charset/charset.h"
#include "ui/shared/layout/calc_font.h"
#include "ui/shared/layout/font_size.h"

#include <QFontInfo>
#include <QRawFont>
#include <QtTest>

namespace gdx::ui::test {
namespace {

// The glyph tests go through Shown() and CodesWithoutGlyph(); the size tests use FontSize and need
// no font at all.
class CalcFontTest : public QObject {
    Q_OBJECT
private slots:
    void familiesAreInstalled();
    void paletteCodesHaveGlyphs();
    void everyCodeHasAGlyph();
    void fontSizeSteps_data();
    void fontSizeSteps();
    void fontSizeCaption_data();
    void fontSizeCaption();
};

// The characters of a code as the editor shows it, without line-break characters.
QList<char32_t> Shown(int code)
{
    QList<char32_t> chars;
    // One code can show as several characters, so the whole display string is looked at.
    // Converting to UCS-4 keeps a character beyond 16 bits in one piece; as two surrogates it
    // would be found in no font.
    for (char32_t c : fmt::CodesToDisplay(std::string(1, char(code))).toUcs4())
        if (c != u'\n' && c != 0x2029)
            chars.append(c);
    return chars;
}

// The codes none of the named families can draw: a system fallback font does not count,
// since it may be missing on the user's machine.
QList<int> CodesWithoutGlyph(const QList<int>& codes)
{
    QList<QRawFont> fonts;
    for (const QString& family : CalcFontFamilies()) {
        QFont font(family);
        font.setPointSizeF(9.75);
        // A QRawFont stands for one physical font and does not fall back to others, which a QFont
        // does when drawing.
        fonts.append(QRawFont::fromFont(font));
    }
    QList<int> missing;
    for (int code : codes) {
        for (char32_t c : Shown(code)) {
            // Each character needs only one of the families, and the characters of one code may
            // come from different ones. A code that shows nothing but line breaks has no
            // characters left and so counts as drawn.
            const bool drawn = std::any_of(
                fonts.begin(), fonts.end(), [c](const QRawFont& f) { return f.supportsCharacter(c); });
            if (!drawn) {
                missing.append(code);
                // One missing character is enough; stopping here lists each code once.
                break;
            }
        }
    }
    return missing;
}

// Gives the codes in decimal, such as "codes without a glyph: 12 200", so that one failure names
// all the gaps.
QByteArray Listed(const QList<int>& codes)
{
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    return "codes without a glyph: " + texts.join(u' ').toLatin1();
}

void CalcFontTest::familiesAreInstalled()
{
    for (const QString& family : CalcFontFamilies()) {
        QFont font(family);
        // QFontInfo tells the family that was really matched. If the font is not installed, Qt
        // substitutes another and the names differ.
        QCOMPARE(QFontInfo(font).family(), family);
    }
    QCOMPARE(CalcFont(9.75).pointSizeF(), 9.75);
    QCOMPARE(CalcFont(9.75).families(), CalcFontFamilies());
}

void CalcFontTest::paletteCodesHaveGlyphs()
{
    QList<int> codes;
    for (std::uint8_t code : SpecialCharCodes)
        codes.append(code);
    const QList<int> missing = CodesWithoutGlyph(codes);
    QVERIFY2(missing.isEmpty(), Listed(missing).constData());
}

void CalcFontTest::everyCodeHasAGlyph()
{
    QList<int> codes;
    // Starts at 1, leaving out code 0, and passes over the space, which has nothing to draw.
    for (int code = 1; code <= 255; ++code)
        if (code != ' ')
            codes.append(code);
    const QList<int> missing = CodesWithoutGlyph(codes);
    QVERIFY2(missing.isEmpty(), Listed(missing).constData());
}

void CalcFontTest::fontSizeSteps_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("to");
    QTest::newRow("up") << 9.0 << 1 << 10.0;
    QTest::newRow("down") << 9.0 << -1 << 8.0;
    QTest::newRow("fraction kept") << 9.75 << 1 << 10.75;
    // 0.1 and 0.2 have no exact binary form and their sum is not quite 0.3, yet one step up must
    // land on the same units as 10.3.
    QTest::newRow("binary fraction does not drift") << 0.1 + 0.2 + 9.0 << 1 << 10.3;
    QTest::newRow("down to 1") << 2.0 << -1 << 1.0;
    QTest::newRow("stops at 1") << 1.0 << -1 << 1.0;
    // A full step would give 0.5, below the limit, so the result is held at 1.
    QTest::newRow("stops at 1 from 1.5") << 1.5 << -1 << 1.0;
    // The limit only stops a step from going below 1. A size that is already smaller stays as it
    // is: stepping down from 0.5 must not jump up to 1.
    QTest::newRow("below 1 not raised by -") << 0.5 << -1 << 0.5;
    QTest::newRow("below 1 goes up") << 0.5 << 1 << 1.5;
}

void CalcFontTest::fontSizeSteps()
{
    QFETCH(double, from);
    QFETCH(int, steps);
    QFETCH(double, to);
    // Compared in the units FontSize keeps, not as floating-point points, so equality is exact.
    QCOMPARE(FontSize::FromPoints(from).Plus(steps).Units(), FontSize::FromPoints(to).Units());
}

void CalcFontTest::fontSizeCaption_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("caption");
    // A number that is not negative has a space after the bracket, where a negative one has its
    // minus sign. Trailing zeros and an unneeded point are dropped, so 10.0 shows as 10, while the
    // zeros inside 1.0001 stay.
    QTest::newRow("whole") << 10.0 << "Font Size ( 10)";
    QTest::newRow("two places") << 9.75 << "Font Size ( 9.75)";
    QTest::newRow("four places") << 12.3456 << "Font Size ( 12.3456)";
    QTest::newRow("inner zero") << 1.0001 << "Font Size ( 1.0001)";
    QTest::newRow("below one") << 0.5 << "Font Size ( 0.5)";
    QTest::newRow("zero") << 0.0 << "Font Size ( 0)";
    QTest::newRow("negative") << -2.5 << "Font Size (-2.5)";
}

void CalcFontTest::fontSizeCaption()
{
    QFETCH(double, points);
    QFETCH(QString, caption);
    QLocale::setDefault(QLocale(QLocale::German));  // a decimal comma must not show
    QCOMPARE(FontSizeCaption(FontSize::FromPoints(points)), caption);
    QLocale::setDefault(QLocale::c());
}

}  // namespace

int RunCalcFontTests(int argc, char** argv)
{
    CalcFontTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace gdx::ui::test

#include "calc_font_test.moc"
