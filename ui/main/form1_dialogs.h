// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>

class QWidget;

namespace gdx::ui {

enum class FileDialogMode { Open, Save };
enum class UnsavedChoice { Save, Discard, Cancel };

// The questions the main window asks the user. Replaceable, so that tests answer them
// without a dialog blocking the run.
struct Form1Dialogs {
    // The chosen path, or an empty string when the user dismissed the dialog.
    std::function<QString(QWidget* parent, FileDialogMode mode, const QString& offered)> askFileName;
    // Whether to save the changed text before it is thrown away.
    std::function<UnsavedChoice(QWidget* parent)> askUnsaved;
    std::function<void(QWidget* parent, const QString& message)> showError;
    // Which of a calculator file's texts to open, given a label for each; nothing: Cancel.
    std::function<std::optional<std::size_t>(QWidget* parent, const QStringList& labels)> chooseText;
};

// The real dialogs: Qt's file dialogs and message boxes.
Form1Dialogs StandardDialogs();

// The one file dialog behind Open Text and Save Text: it offers the name chosen last in
// either of them.
class CommonFileDialog {
public:
    explicit CommonFileDialog(const Form1Dialogs& dialogs) : dialogs_(dialogs) {}
    bool ShowOpen(QWidget* parent) { return Show(parent, FileDialogMode::Open); }
    bool ShowSave(QWidget* parent) { return Show(parent, FileDialogMode::Save); }
    QString FileName;

private:
    bool Show(QWidget* parent, FileDialogMode mode);
    const Form1Dialogs& dialogs_;
};

}  // namespace gdx::ui
