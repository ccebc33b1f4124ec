// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <cstdint>

// Process-wide settings, touched only on the GUI thread.
namespace gdx::ui {

extern std::int32_t TargetWidth;  // 160 for the TI-89, 240 for the TI-92+
extern std::int16_t CancelFlag;   // 0 = go on, -1 = stop the running PROCESS
extern QString ProgramTitle;      // set when the main window loads

// The application title: message box captions and the About box caption use it.
inline constexpr const char* ApplicationTitle = "GlimmerdexEditor";

// The caption of every message box the program shows.
inline QString MessageCaption()
{
    return QString::fromLatin1(ApplicationTitle);
}

}  // namespace gdx::ui
