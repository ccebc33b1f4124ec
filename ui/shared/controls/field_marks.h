// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLineEdit;

namespace gdx::ui {

// Flags a one-line field while it holds characters the calculator's set lacks: a warning
// sign at the field's end whose tooltip names them. The field keeps what was typed, so that
// the author still sees what each character was and can mend it; the Insert button beside it
// puts "?" for them, which the editor then marks.
void FlagCharactersOutsideTheSet(QLineEdit* field);

}  // namespace gdx::ui
