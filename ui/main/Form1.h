// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/commands/command_insertion.h"
#include "core/reflow/reflow.h"
#include "formats/charset/charset.h"
#include "ui/main/form1_dialogs.h"
#include "ui/processed/process_owner.h"

#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace gdx::ui {

class CalcTextEdit;
class FindReplaceWindow;
struct OpenedText;
class TwipsLayout;

// The main window. Controls keep the names the users' documentation gives them.
class Form1 : public QMainWindow, public ProcessOwner {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // What the processed-text window needs from the main window.
    std::string EditorCodes() const override;
    double EditorFontSize() const override;
    bool WordWrapChecked() const override;
    void FocusEditor() override;  // also when the About box is unloaded
    QString BookFileName() const override { return dlgOpenFile.FileName; }  // last opened or saved
    QRect ProcessControlsOnScreen() const override;
    // Counts the books opened: a number of its own for each, so that a name chosen for one
    // book's output is not offered for another's.
    int BookNumber() const override { return bookNumber_; }
    QWidget& OwnerWindow() override { return *this; }
    void ShowSourceLine(std::size_t lineNumber) override;
    std::vector<fmt::NamedImage> BookImages() const override { return bookImages_; }

    // Opens `path` as Open Text does (a file named on the command line), errors shown alike.
    void OpenFile(const QString& path) { OpenDropped(path); }

    // Replaces the file dialogs and message boxes the window asks the user with.
    void SetDialogs(Form1Dialogs dialogs);

    // A PROCESS run started (true) or ended (false): PROCESS waits for it.
    void ProcessRunningChanged(bool running);

signals:
    // The window closed for good (the user did not cancel): the program ends.
    void Unloaded();
    // The text, the target calculator or Word Wrap changed: a processed text is now older.
    void BookChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the window (form1_controls.cpp).
    void CreateControls();
    void CreateInsertFrames(TwipsLayout& layout, QWidget* client);
    void CreateFontSizeAndTarget(TwipsLayout& layout, QWidget* client);
    void CreatePalette(TwipsLayout& layout, QWidget* client);
    void CreateMenus();
    void CreateFindActions();
    void CreateLineActions();
    void HoldControlsAgainstEdges();
    void SetFocusOrder();
    void ConnectHandlers();
    void PlaceOnScreen();

    // Event handlers.
    void Form_Load();
    void Option1_Toggled(bool checked);
    void Option2_Toggled(bool checked);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click(int Index);
    void Command6_Click();
    void Command7_Click();
    void load_Click();
    void OpenDropped(const QString& path);
    void OpenText(const QString& path);
    QString SaveTextOffer() const;
    void save_Click();
    void about_Click();
    void ShowFindWindow(bool replace);
    // Line and column (form1_lines.cpp).
    void ShowCaretPlace();
    void goToLine_Click();

    void InsertCommandAtCaret(Command command, const QString& argument);
    void ChangeFontSize(int steps);
    bool MaybeSave();
    bool SaveText();
    void CloseOtherWindows();
    void ReportReplaced(const fmt::Unmapped& unmapped);
    // F8 and Shift+F8: the next (previous) "?" that stands for a character the set lacks.
    void GoToMark(bool backward);
    QStringList ReplacedParts(const fmt::Unmapped& unmapped);
    QStringList ShapedParts(const ShapedText& shaped);
    static QStringList PictureParts(const OpenedText& opened);

    Form1Dialogs dialogs_;
    bool changingFontSize_ = false;
    CommonFileDialog dlgOpenFile {dialogs_};
    int bookNumber_ = 0;
    bool bookIsPlainText_ = false;             // the book's file holds plain text, not RTF or a document
    std::vector<fmt::NamedImage> bookImages_;  // the pictures the book's file held

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    std::array<QPushButton*, 64> Command5 {};
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    CalcTextEdit* Text1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;

    QMenu* file = nullptr;
    QAction* load = nullptr;
    QAction* save = nullptr;
    QAction* quit = nullptr;
    QMenu* settings = nullptr;
    QAction* wrap = nullptr;
    QAction* about = nullptr;

    // Find and Replace: shortcuts of the window and entries of the editor's context menu.
    QAction* findText = nullptr;
    QAction* replaceText = nullptr;
    FindReplaceWindow* findWindow_ = nullptr;  // made on first use, then kept

    // The caret's line and column, at the right of the status bar; Ctrl+G goes to a line.
    QLabel* caretPlace = nullptr;
    QAction* goToLine = nullptr;
};

}  // namespace gdx::ui
