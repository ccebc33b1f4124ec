// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/shared/files/save_names.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>

class QWidget;

namespace gdx::ui {

enum class FileDialogMode {
    Open,
    Save
};
enum class UnsavedChoice {
    Save,
    Discard,
    Cancel
};

// The questions the main window asks the user. Replaceable, so that tests answer them
// without a dialog blocking the run.
struct Form1Dialogs {
    // The chosen path (an empty one when the user dismissed the dialog) and, for Save, the
    // suffix of the filter chosen ("txt" or "rtf"). The dialog asks nothing about an existing
    // file: the window asks with askReplace about the name it really writes.
    std::function<SaveChoice(QWidget* parent, FileDialogMode mode, const QString& offered)> askFileName;
    // Whether to replace the existing file `path`.
    std::function<bool(QWidget* parent, const QString& path)> askReplace;
    // Whether to save the changed text before it is thrown away.
    std::function<UnsavedChoice(QWidget* parent)> askUnsaved;
    std::function<void(QWidget* parent, const QString& message)> showError;
    // Which of a calculator file's texts to open, given a label for each; nothing: Cancel.
    std::function<std::optional<std::size_t>(QWidget* parent, const QStringList& labels)> chooseText;
    // Go to Line: the line to show, 1 to `lines`, offering `current`; nothing: Cancel.
    std::function<std::optional<int>(QWidget* parent, int current, int lines)> askLine;
};

// The real dialogs: Qt's file dialogs and message boxes.
Form1Dialogs StandardDialogs();

// The Save Text dialog's filters: the text files' own first, RTF beside it.
QStringList SaveTextFilters();
// The suffixes a saved text may have: what either filter shows.
QStringList TextSuffixes();

// The one file dialog behind Open Text and Save Text. `FileName` is the book's file, the
// last one opened or saved: Open offers it again, Save offers it with the suffix of what
// Save writes.
class CommonFileDialog {
public:
    explicit CommonFileDialog(const Form1Dialogs& dialogs) : dialogs_(dialogs) {}
    // The chosen path; empty when the user dismissed the dialog.
    QString ShowOpen(QWidget* parent)
    {
        return dialogs_.askFileName(parent, FileDialogMode::Open, FileName).path;
    }
    SaveChoice ShowSave(QWidget* parent, const QString& offered)
    {
        return dialogs_.askFileName(parent, FileDialogMode::Save, offered);
    }
    QString FileName;

private:
    const Form1Dialogs& dialogs_;
};

}  // namespace gdx::ui
