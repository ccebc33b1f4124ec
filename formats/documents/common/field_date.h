// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fields that show the date and time a document is read (Word's DATE and TIME, an
// OpenDocument date or time not fixed): word processors work them out afresh whenever they
// open the document, so the result stored in the file is only the day it was last saved.
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace gdx::fmt::detail {

// What a field with these instructions shows at `now`, when it is DATE or TIME: its date and
// time picture (\@ "dddd, MMMM d, yyyy"), or Word's own short date or time without one.
// Nothing for every other field, whose stored result stands.
std::optional<QString> CurrentDateField(QStringView instructions, const QDateTime& now);

// A date and time picture of Word (d, dd, ddd, dddd; M to MMMM; yy, yyyy; h, hh, H, HH; m, mm;
// s, ss; AM/PM, am/pm; 'quoted text'), in English names.
QString WordDatePicture(QStringView picture, const QDateTime& at);

// An OpenDocument date or time style, built up one element at a time (number:day,
// number:text and their kin inside number:date-style or number:time-style), as a picture of
// the kind above.
class DataStylePicture {
public:
    // An element of the style, with its number:style ("long" or not) and, for a month,
    // number:textual; `text` is a number:text element's text.
    void Element(QStringView name, bool isLong, bool textual);
    void Text(QStringView text);
    // The picture, once the style has ended.
    QString Picture() const;

private:
    static constexpr qsizetype kMaxPicture = 256;
    QString picture_;
    bool twelveHours_ = false;
};

// An ISO 8601 duration as OpenDocument writes it for a date's adjustment ("P4D",
// "-PT96H00M00S"), in seconds; 0 for one that cannot be read.
qint64 DurationSeconds(QStringView duration);

}  // namespace gdx::fmt::detail
