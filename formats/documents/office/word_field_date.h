// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fields of a Word document that show the date and time it is read (DATE, TIME): Word
// works them out afresh whenever it opens the document, so the result stored in the file is
// only the day it was last saved.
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

}  // namespace gdx::fmt::detail
