// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/field_date.h"

#include <QLocale>

#include <algorithm>

namespace gdx::fmt::detail {
namespace {

// The field's picture switch, \@ "..." or \@ word; the quotes may be left open.
QString PictureOf(QStringView instructions)
{
    const qsizetype at = instructions.indexOf(QStringLiteral("\\@"));
    if (at < 0)
        return {};
    QStringView rest = instructions.mid(at + 2).trimmed();
    if (rest.startsWith(u'"')) {
        rest = rest.mid(1);
        const qsizetype close = rest.indexOf(u'"');
        return (close < 0 ? rest : rest.left(close)).toString();
    }
    // An unquoted picture ends at the first space: \@ yyyy \* Upper gives yyyy.
    const qsizetype space = rest.indexOf(u' ');
    return (space < 0 ? rest : rest.left(space)).toString();
}

// The width is a minimum, filled with zeros in front: 7 in width 2 gives 07, while 12 in width 1
// stays 12.
QString Padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// One run of a picture's letter (`c` `count` times) at `at`; empty when it is no part of a date.
QString Part(QChar c, qsizetype count, const QDateTime& at)
{
    const QLocale english = QLocale::c();
    const QDate date = at.date();
    const QTime time = at.time();
    const int width = count >= 2 ? 2 : 1;
    // Case matters only for M and m (month, minute) and for H and h (24 or 12 hours). A character
    // outside Latin-1 becomes 0 here and takes the default.
    switch (c.toLatin1()) {
    case 'd':
    case 'D':
        if (count >= 4)
            return english.dayName(date.dayOfWeek(), QLocale::LongFormat);
        if (count == 3)
            return english.dayName(date.dayOfWeek(), QLocale::ShortFormat);
        return Padded(date.day(), width);
    case 'M':
        if (count >= 4)
            return english.monthName(date.month(), QLocale::LongFormat);
        if (count == 3)
            return english.monthName(date.month(), QLocale::ShortFormat);
        return Padded(date.month(), width);
    case 'y':
    case 'Y':
        // One or two letters give the year's last two digits, three or more the whole year: 2024
        // shows as 24 or 2024.
        return count >= 3 ? Padded(date.year(), 4) : Padded(date.year() % 100, 2);
    case 'h':
        return Padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, width);
    case 'H':
        return Padded(time.hour(), width);
    case 'm':
        return Padded(time.minute(), width);
    case 's':
    case 'S':
        return Padded(time.second(), width);
    default:
        return {};
    }
}

}  // namespace

// Reads the picture from left to right, each branch moving i past what it used. At 00:05, h:mm
// AM/PM gives 12:05 AM: h turns hour 0 into 12, the colon and the space are copied as they are,
// and mm pads the 5.
QString WordDatePicture(QStringView picture, const QDateTime& at)
{
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        if (c == u'\'') {  // text as it stands, up to the closing quote
            const qsizetype close = picture.indexOf(u'\'', i + 1);
            // Without a closing quote the text runs to the picture's end, and i then lands one
            // past it, which stops the loop.
            const qsizetype end = close < 0 ? picture.size() : close;
            out += picture.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Tested before the letter runs, where each M would be read as a month: in March, AM/PM
        // would come out as A3/P3.
        for (const QStringView marker : {QStringView(u"AM/PM"), QStringView(u"am/pm")}) {
            if (picture.mid(i).startsWith(marker)) {
                const QString half = at.time().hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                out += marker == u"am/pm" ? half.toLower() : half;
                i += marker.size();
                goto next;
            }
        }
        {
            qsizetype count = 1;
            while (i + count < picture.size() && picture[i + count] == c)
                ++count;
            const QString part = Part(c, count, at);
            out += part.isEmpty() ? picture.mid(i, count).toString() : part;
            i += count;
        }
    next:;
    }
    return out;
}

std::optional<QString> CurrentDateField(QStringView instructions, const QDateTime& now)
{
    const QStringView code = instructions.trimmed();
    const qsizetype space = code.indexOf(u' ');
    const QStringView name = space < 0 ? code : code.left(space);
    const bool date = name.compare(u"DATE", Qt::CaseInsensitive) == 0;
    if (!date && name.compare(u"TIME", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QString picture = PictureOf(code);
    if (picture.isEmpty())  // Word's own short forms, as it shows them in English
        picture = date ? QStringLiteral("M/d/yyyy") : QStringLiteral("h:mm AM/PM");
    return WordDatePicture(picture, now);
}

// Appends the letters that WordDatePicture reads; a name not listed adds nothing. Hours go in as
// H, since am-pm may come after them, and Picture changes them at the end. The limit is checked
// before appending, so the last part may run past it.
void DataStylePicture::Element(QStringView name, bool isLong, bool textual)
{
    if (picture_.size() >= kMaxPicture)  // a style is a few parts; more are not kept
        return;
    if (name == u"day")
        picture_ += isLong ? QStringLiteral("dd") : QStringLiteral("d");
    else if (name == u"day-of-week")
        picture_ += isLong ? QStringLiteral("dddd") : QStringLiteral("ddd");
    else if (name == u"month" && textual)
        picture_ += isLong ? QStringLiteral("MMMM") : QStringLiteral("MMM");
    else if (name == u"month")
        picture_ += isLong ? QStringLiteral("MM") : QStringLiteral("M");
    else if (name == u"year")
        picture_ += isLong ? QStringLiteral("yyyy") : QStringLiteral("yy");
    else if (name == u"hours")
        picture_ += isLong ? QStringLiteral("HH") : QStringLiteral("H");
    else if (name == u"minutes")
        picture_ += isLong ? QStringLiteral("mm") : QStringLiteral("m");
    else if (name == u"seconds")
        picture_ += isLong ? QStringLiteral("ss") : QStringLiteral("s");
    else if (name == u"am-pm") {
        picture_ += QStringLiteral("AM/PM");
        twelveHours_ = true;
    }
}

// Takes the first 64 units at most and drops the apostrophes among them, so that the added quotes
// stay in pairs: o'clock goes in as 'oclock'.
void DataStylePicture::Text(QStringView text)
{
    // Quoted, so that its letters stay letters; a quote in it ends one quoted run and starts
    // another around nothing.
    if (picture_.size() < kMaxPicture)
        picture_ += u'\'' + text.left(64).toString().remove(u'\'') + u'\'';
}

QString DataStylePicture::Picture() const
{
    if (!twelveHours_)
        return picture_;
    // The change is made in a copy, and an H inside quotes stays: HH:mm AM/PM becomes hh:mm AM/PM
    // while picture_ keeps its HH.
    QString twelve = picture_;
    bool quoted = false;
    for (QChar& c : twelve) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'H')
            c = u'h';
    }
    return twelve;
}

// Adds up each number times its unit: P1DT2H is 86400 + 7200 = 93600. A Y, a W or an M in front of
// the T makes the whole result 0, as does text without a P at its start or behind a minus. Digits
// at the end with no unit letter count for nothing.
qint64 DurationSeconds(QStringView duration)
{
    constexpr qint64 kMaxSeconds = qint64 {1} << 50;
    const bool negative = duration.startsWith(u'-');
    if (negative)
        duration = duration.mid(1);
    if (!duration.startsWith(u'P'))
        return 0;
    qint64 seconds = 0, number = 0;
    bool time = false, fraction = false;
    for (QChar c : duration.mid(1)) {
        if (c.isDigit()) {
            // The cap keeps the products below in range: a billion days is 8.64e13 seconds, far
            // within 64 bits.
            if (!fraction)  // a fraction of a second is below what a date shows
                number = std::min<qint64>(number * 10 + c.digitValue(), 1'000'000'000);
            continue;
        }
        // Digits behind the point are skipped until the next letter, so PT1.5S counts as 1 second.
        if (c == u'.') {
            fraction = true;
            continue;
        }
        fraction = false;
        if (c == u'T')
            time = true;
        else if (c == u'D')
            seconds += number * 86400;
        else if (c == u'H' && time)
            seconds += number * 3600;
        else if (c == u'M' && time)
            seconds += number * 60;
        else if (c == u'S' && time)
            seconds += number;
        else
            return 0;
        number = 0;
        seconds = std::min<qint64>(seconds, kMaxSeconds);  // more than any calendar holds
    }
    return negative ? -seconds : seconds;
}

}  // namespace gdx::fmt::detail
