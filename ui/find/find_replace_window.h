// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/find/text_search.h"

#include <QDialog>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace gdx::ui {

class CalcTextEdit;

// "Find and Replace" for the editor: a small window beside the main window that stays open
// while the user edits. What is typed or pasted in its fields goes through the same mapping
// as the editor's text, and the search runs on the calculator's codes.
class FindReplaceWindow : public QDialog {
    Q_OBJECT
public:
    FindReplaceWindow(CalcTextEdit* editor, QWidget* parent);

    // Shows the window, with the replace controls or without, the find field focused and
    // filled from the editor's selection when that is on one line.
    void Open(bool replace);
    bool ReplaceShown() const;

    bool FindNext();
    bool FindPrevious();
    // Replaces the selection when it is a match, then finds the next one.
    void Replace();
    // Replaces every match as one step of the editor's undo; returns how many.
    std::size_t ReplaceAll();

    QLineEdit* findField;
    QLineEdit* replaceField;
    QCheckBox* matchCase;
    QCheckBox* wholeWords;
    QToolButton* specialCharacters;
    QPushButton* findNextButton;
    QPushButton* findPreviousButton;
    QPushButton* replaceButton;
    QPushButton* replaceAllButton;
    QPushButton* closeButton;
    QLabel* status;

    // Escape, the Close button and the close box: the window goes, the editor has the focus.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreatePalette();
    void PlaceBesideOwner();
    void UpdateButtons();
    bool Find(bool forward);
    std::string EditorCodes();
    std::optional<TextSearch> Search();
    std::optional<std::string> Replacement();
    void SelectInEditor(const std::string& codes, const TextMatch& match);
    void InsertSpecial(std::size_t index);
    void ShowPalette(bool shown);

    CalcTextEdit* editor_;
    QLabel* findLabel_ = nullptr;
    QLabel* replaceLabel_ = nullptr;
    QLineEdit* lastField_ = nullptr;  // where a special character goes
    QWidget* palette_ = nullptr;      // the special characters, shown by specialCharacters
    bool placed_ = false;
};

}  // namespace gdx::ui
