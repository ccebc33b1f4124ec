// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form1_dialogs.h"

#include "ui/app_state.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace gdx::ui {

// Puts the modal questions about opening and saving text behind a set of replaceable callables.
// StandardDialogs bundles the Qt versions, and CommonFileDialog::Show calls whichever askFileName
// its dialogs_ holds. Show offers FileName as the starting point and stores the answer there, so
// each accepted choice becomes the next offer. Cancelling is reported as a value: an empty name,
// UnsavedChoice::Cancel or nullopt.
static QString Tr(const char* text)
{
    return QCoreApplication::translate("Form1", text);
}

static QString AskFileName(QWidget* parent, FileDialogMode mode, const QString& offered)
{
    const QString filter = Tr("Text (*.txt);;All files (*)");
    if (mode == FileDialogMode::Open)
        return QFileDialog::getOpenFileName(parent, Tr("Open Text"), offered, filter);
    return QFileDialog::getSaveFileName(parent, Tr("Save Text"), offered, filter);
}

static UnsavedChoice AskUnsaved(QWidget* parent)
{
    QMessageBox question(QMessageBox::Warning, MessageCaption(),
                         Tr("The text has been changed.\nDo you want to save your changes?"),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    question.setDefaultButton(QMessageBox::Save);
    // The caption is one run-together word to a speech engine: the question is named instead.
    question.setAccessibleName(Tr("Save changes?"));
    question.setAccessibleDescription(Tr("The text has been changed."));
    switch (question.exec()) {
    case QMessageBox::Save: return UnsavedChoice::Save;
    case QMessageBox::Discard: return UnsavedChoice::Discard;
    // Escape and the close box also arrive here, because Qt maps them to the Cancel button.
    default: return UnsavedChoice::Cancel;
    }
}

static void ShowError(QWidget* parent, const QString& message)
{
    QMessageBox::warning(parent, MessageCaption(), message);
}

// A list rather than a drop-down, so that every part of a book is in sight at once.
static std::optional<std::size_t> ChooseText(QWidget* parent, const QStringList& labels)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(MessageCaption());
    dialog.setLabelText(Tr("This calculator file holds several texts. Open which one?"));
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(labels);
    // value(0) yields an empty string for an empty list, where at(0) would be out of range.
    dialog.setTextValue(labels.value(0));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog returns the chosen text, not its row, so labels must be distinct: indexOf gives
    // the first equal one.
    const qsizetype index = labels.indexOf(dialog.textValue());
    if (index < 0)
        return std::nullopt;
    return std::size_t(index);
}

Form1Dialogs StandardDialogs()
{
    // Filled by position, so the order must follow the members of Form1Dialogs.
    return {AskFileName, AskUnsaved, ShowError, ChooseText};
}

bool CommonFileDialog::Show(QWidget* parent, FileDialogMode mode)
{
    const QString chosen = dialogs_.askFileName(parent, mode, FileName);
    // A cancelled dialog leaves FileName as it was.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

}  // namespace gdx::ui
