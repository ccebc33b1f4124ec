#pragma once
#include <QMainWindow>
#include <string>

namespace gdx::ui {

// The main window. Controls keep the names the users' documentation gives them.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // What the processed-text window and the About box need from the main window.
    std::string EditorCodes() const;     // Text1's text as calculator codes, lines ending CR LF
    double EditorFontSize() const;       // Text1's font size in points
    bool WordWrapChecked() const;        // the check mark of Settings > Word Wrap
    void FocusEditor();                  // gives Text1 the keyboard focus
};

}  // namespace gdx::ui
