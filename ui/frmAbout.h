#pragma once

namespace gdx::ui {

class Form1;

// The About menu: loads the About box when it is not loaded, sets its texts and shows it.
void ShowAbout(Form1& form1);

}  // namespace gdx::ui
