// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace gdx::ui {

// On Linux Qt names a drop-down by its current entry for screen readers, whatever its
// accessible name: a box named this way would be read as "Automatic" and never as what it
// chooses. Once called, a QComboBox that has an accessible name is read by that name, with
// the current entry as its value. Safe to call more than once.
void NameComboBoxesByTheirAccessibleName();

}  // namespace gdx::ui
