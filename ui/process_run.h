#pragma once

namespace gdx::ui {

class Form1;

// PROCESS: lays the editor's text out in the processed-text window (created on first use).
void ProcessRun(Form1& form1);

}  // namespace gdx::ui
