// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/files/app_state.h"

namespace gdx::ui {

std::int32_t TargetWidth = 160;
std::int16_t CancelFlag = 0;
QString ProgramTitle;

}  // namespace gdx::ui
