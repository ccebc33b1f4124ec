// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/fitting/split_commands.h"
#include "ui/pictures/pictures_window.h"
#include "ui/processed/process_owner.h"
#include "ui/shared/files/save_names.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace gdx::ui {

// The settings a PROCESS run laid its text out for.
struct LaidOutFor {
    std::int32_t targetWidth = 160;  // 160 for the TI-89, 240 for the TI-92+
    bool wordWrap = true;
};

// "Processed Text": shows a PROCESS run's progress, then the laid-out text with its file size
// and number of modifications, and gets the text out (clipboard, RTF file, calculator file).
// Controls keep the names the users' documentation gives them; the tests drive them directly.
class Form2 : public QMainWindow {
    Q_OBJECT
public:
    // The questions the window asks; tests put answers of their own in their place.
    struct Dialogs {
        // The name typed in a Save dialog with these filters and the suffix of the filter
        // chosen; an empty path when the user dismissed the dialog. The dialog asks nothing
        // about an existing file: the window asks with askReplace about the name it writes.
        std::function<SaveChoice(
            QWidget* parent, const QString& caption, const QString& offered, const QStringList& filters)>
            saveFileName;
        // Whether to replace the existing file `path`.
        std::function<bool(QWidget* parent, const QString& path)> askReplace;
        // The calculator variable's name, or nothing when the user dismissed the question.
        std::function<std::optional<QString>(QWidget* parent, const QString& offered)> varName;
        std::function<void(QWidget* parent, const QString& text)> warn;
    };
    static Dialogs StandardDialogs();

    explicit Form2(ProcessOwner& owner);
    ~Form2() override;

    void SetDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }

    // The states of a run, in the order a run goes through them.
    void ShowRunning(LaidOutFor settings);
    void ShowModeless();
    void ShowProgress(int maximum, int value);
    void SetStatistics(qint64 fileSize, qint64 modifications);
    void HideAfterCancel(std::string partialCodes);
    // The run stopped short of a result (out of memory): nothing of it is kept or shown.
    void HideAfterFailure();
    void ShowResult(std::string codes, double fontSize);
    // The command lines the run broke, which the reader shows cut: named beside the
    // statistics, each with its line number in the tooltip. `text` is the run's text before
    // fitting. A click on the note (or Enter on it) opens `splitMenu`, one entry per line.
    void ShowSplitCommands(std::string_view text, const std::vector<SplitCommand>& split);
    // Shows split command line `index` in both texts: the main window selects it in the
    // book, this window scrolls to where it begins in the processed text.
    void ShowSplitLine(std::size_t index);
    void OpenSplitMenu();

    bool Running() const { return running_; }
    bool Closed() const { return closed_; }
    const std::string& Codes() const { return codes_; }
    LaidOutFor TextLaidOutFor() const { return laidOutFor_; }
    bool OlderThanTheBook() const { return older_; }

    // "for the TI-89", "for the TI-92+, no wrap".
    static QString LaidOutForText(LaidOutFor settings);

    // The text, the target calculator or Word Wrap changed: the processed text is older.
    void BookChanged();

signals:
    // A run started (true) or ended, with its result, its cancel or the window's close (false).
    void RunningChanged(bool running);

public:
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* laidOutFor;
    QLabel* olderNote;
    QLabel* splitNote;
    QLabel* sizeWarning;
    QPlainTextEdit* text2;
    QProgressBar* ProgressBar1;
    QPushButton* Command1;
    QMenu* file;
    QAction* save;
    QAction* copy;
    QAction* exportCalc;
    QAction* pictures;
    QMenu* splitMenu = nullptr;  // the split lines, made by the first click on the note

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void SetResultPartsVisible(bool visible);
    void MakeSplitNoteALink();
    // A note beside the statistics: what it says, what it says where the row is short of
    // room, and what its tooltip adds.
    enum NoteIndex {
        kLaidOutNote,
        kSplitNote,
        kOlderNote,
        kSizeNote,
        kNotes
    };
    struct Note {
        QLabel* label = nullptr;
        QString full, brief, tip;
    };
    void ShowLaidOutFor(LaidOutFor settings);
    void SetNote(NoteIndex index, const QString& full, const QString& brief, const QString& tip = {});
    void FitStatisticLabels();
    bool PlaceStatisticsRow(int briefNotes, bool closeUp);
    fmt::CalcModel LaidOutModel() const;
    void Command1_Click();
    void save_Click();
    void copy_Click();
    void exportCalc_Click();
    QString AskSavePath(const QString& caption, const QString& offered, const QStringList& filters,
        const QString& suffix, const QStringList& alsoRight);
    QString ExportOffer(const QString& suffix) const;
    int BookNumber() const;
    void ShowExported(const QString& path, int texts, int pictures);
    std::optional<QString> AskVarName(const QString& path);
    void pictures_Click();
    QString PictureFolder() const;

    // The owner, while its window is there.
    ProcessOwner* Owner() const { return ownerWindow_ ? owner_ : nullptr; }
    ProcessOwner* owner_;
    QPointer<QWidget> ownerWindow_;
    Dialogs dialogs_;
    std::string codes_;  // the work text as calculator codes: what gets copied and saved
    // Offered again by the next Save and Export, as the dialog remembers them, but only for
    // the book they were made of (Form1::BookNumber).
    QString lastSaveName_;
    QString lastExportName_;
    int lastSaveBook_ = -1;
    int lastExportBook_ = -1;
    PictureChoices pictureChoices_;            // set in the Pictures window, followed by Export
    std::vector<fmt::NamedImage> bookImages_;  // the book's own pictures, as the run found them
    QPointer<PicturesWindow> picturesWindow_;
    LaidOutFor laidOutFor_;           // what the shown text was laid out for
    bool older_ = false;              // the main window changed since the run started
    std::array<QRect, 4> rowPlaces_;  // Label1, Label2, Label4, Label3 as designed
    std::array<Note, kNotes> notes_;  // in row order
    static constexpr int kNoteGap = 8;
    std::vector<SplitCommand> split_;       // the last run's split command lines
    std::vector<std::size_t> splitStarts_;  // where each begins in codes_
    bool placed_ = false;
    // Moves the frame inside `screen` once the window manager has framed the window.
    void KeepFrameOn(const QRect& screen, int triesLeft);
    bool running_ = false;
    bool closed_ = false;
};

}  // namespace gdx::ui
