// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/form1_dialogs.h"

#include "ui/shared/files/app_state.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace gdx::ui {

// Each function here shows one modal dialog and turns the user's answer into a plain value;
// StandardDialogs gathers them into the table the main window calls through. A dismissed dialog
// has a value of its own: an empty path, Cancel or nullopt. Texts go through Tr, which looks them
// up in the "Form1" context because free functions have no tr() of their own.
static QString Tr(const char* text)
{
    return QCoreApplication::translate("Form1", text);
}

QStringList SaveTextFilters()
{
    return {Tr("Text (*.txt)"), Tr("RTF (*.rtf)")};
}

QStringList TextSuffixes()
{
    return {QStringLiteral("txt"), QStringLiteral("rtf")};
}

static SaveChoice AskFileName(QWidget* parent, FileDialogMode mode, const QString& offered)
{
    // Only Save has a filter suffix to report, so Open leaves that part of the answer empty.
    if (mode == FileDialogMode::Open)
        return {
            QFileDialog::getOpenFileName(parent, Tr("Open Text"), offered, Tr("Text (*.txt);;All files (*)")),
            QString()};
    return AskSaveFileName(parent, Tr("Save Text"), offered, SaveTextFilters());
}

// Alt+S and Alt+D answer from the keyboard, Escape cancels.
static UnsavedChoice AskUnsaved(QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, MessageCaption(),
        Tr("The text has been changed.\nDo you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Save)->setText(Tr("&Save"));
    box.button(QMessageBox::Discard)->setText(Tr("&Discard"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // The caption is one run-together word to a speech engine: the question is named instead.
    box.setAccessibleName(Tr("Save changes?"));
    box.setAccessibleDescription(Tr("The text has been changed."));
    box.exec();
    // Escape and the title bar's close button count as a click on the escape button, so they
    // arrive here as Cancel.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Save:
        return UnsavedChoice::Save;
    case QMessageBox::Discard:
        return UnsavedChoice::Discard;
    default:
        return UnsavedChoice::Cancel;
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
    // value(0) gives an empty string for an empty list, where at(0) would assert.
    dialog.setTextValue(labels.value(0));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog gives back a label, not a row, so the row is found by its text. The labels have
    // to differ, as indexOf stops at the first match.
    const qsizetype index = labels.indexOf(dialog.textValue());
    if (index < 0)
        return std::nullopt;
    return std::size_t(index);
}

static std::optional<int> AskLine(QWidget* parent, int current, int lines)
{
    bool ok = false;
    // A cancelled getInt returns the offered value, itself a valid line, so only ok tells a cancel
    // apart.
    const int line = QInputDialog::getInt(
        parent, Tr("Go to Line"), Tr("&Line number (1 - %1):").arg(lines), current, 1, lines, 1, &ok);
    if (!ok)
        return std::nullopt;
    return line;
}

Form1Dialogs StandardDialogs()
{
    // Filled by position: the order has to stay that of the fields in Form1Dialogs.
    return {AskFileName, AskReplace, AskUnsaved, ShowError, ChooseText, AskLine};
}

}  // namespace gdx::ui
