// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace gdx::ui {

class Form1;
class Form2;

// PROCESS: lays the editor's text out in the processed-text window (created on first use).
// Does nothing while a run is already in progress. Returns what stopped the run, worded for
// the user, or an empty string; a run that failed leaves the window hidden and empty, and
// the editor's text as it was.
QString ProcessRun(Form1& form1);

// The processed-text window while it is loaded, otherwise null.
Form2* CurrentForm2();

// True from the start of a run until its result or its cancel has been shown.
bool ProcessRunning();

}  // namespace gdx::ui
