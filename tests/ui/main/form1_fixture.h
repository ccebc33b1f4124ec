// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/main/Form1.h"
#include "ui/shared/controls/calc_text_edit.h"

#include <QFileInfo>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTextCursor>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gdx::ui::test {

// Answers the main window's questions from queues and records what was asked.
struct FakeDialogs {
    QStringList fileAnswers;  // "" dismisses the dialog; an empty queue too
    // The filter chosen with each Save answer, by its suffix; an empty queue keeps the one the
    // dialog came with, as the real dialog does: the offered name's, else the first.
    QStringList filterAnswers;
    QStringList replaceAsked;             // the files asked about before they are replaced
    QList<bool> replaceAnswers;           // an empty queue answers Yes
    QList<UnsavedChoice> unsavedAnswers;  // an empty queue answers Cancel
    QList<FileDialogMode> modes;
    QStringList offered;
    QStringList errors;
    int unsavedAsked = 0;
    QList<std::optional<std::size_t>> textAnswers;  // an empty queue answers Cancel
    QList<QStringList> textChoices;                 // the labels of each question
    QList<std::optional<int>> lineAnswers;          // Go to Line; an empty queue answers Cancel
    QList<std::pair<int, int>> lineAsked;           // the line offered and the number of lines

    Form1Dialogs Make()
    {
        Form1Dialogs dialogs;
        dialogs.askFileName = [this](QWidget*, FileDialogMode mode, const QString& name) {
            modes.append(mode);
            offered.append(name);
            SaveChoice chosen {fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst(), QString()};
            if (mode == FileDialogMode::Save) {
                const QString offeredSuffix = QFileInfo(name).suffix().toLower();
                chosen.filterSuffix = !filterAnswers.isEmpty() ? filterAnswers.takeFirst()
                    : offeredSuffix == u"rtf"                  ? offeredSuffix
                                                               : QStringLiteral("txt");
            }
            return chosen;
        };
        dialogs.askReplace = [this](QWidget*, const QString& path) {
            replaceAsked.append(path);
            return replaceAnswers.isEmpty() || replaceAnswers.takeFirst();
        };
        dialogs.askUnsaved = [this](QWidget*) {
            ++unsavedAsked;
            return unsavedAnswers.isEmpty() ? UnsavedChoice::Cancel : unsavedAnswers.takeFirst();
        };
        dialogs.showError = [this](QWidget*, const QString& message) { errors.append(message); };
        dialogs.chooseText = [this](QWidget*, const QStringList& labels) {
            textChoices.append(labels);
            return textAnswers.isEmpty() ? std::optional<std::size_t>() : textAnswers.takeFirst();
        };
        dialogs.askLine = [this](QWidget*, int current, int lines) {
            lineAsked.append({current, lines});
            return lineAnswers.isEmpty() ? std::optional<int>() : lineAnswers.takeFirst();
        };
        return dialogs;
    }
};

// A main window whose dialogs are answered by a FakeDialogs.
struct Window {
    std::unique_ptr<FakeDialogs> fake = std::make_unique<FakeDialogs>();
    std::unique_ptr<Form1> form = std::make_unique<Form1>();

    Window() { form->SetDialogs(fake->Make()); }

    template <typename T = QWidget>
    T* Find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    CalcTextEdit* Text1() const { return Find<CalcTextEdit>("Text1"); }

    std::vector<QPushButton*> Palette() const
    {
        auto buttons = form->findChildren<QPushButton*>(QStringLiteral("Command5"));
        std::vector<QPushButton*> sorted(buttons.begin(), buttons.end());
        std::sort(sorted.begin(), sorted.end(), [](QPushButton* a, QPushButton* b) {
            return a->property("Index").toInt() < b->property("Index").toInt();
        });
        return sorted;
    }

    // Puts the editor's text and selects `length` codes from code offset `start`.
    void SetText(const std::string& codes, std::size_t start, std::size_t length = 0) const
    {
        Text1()->SetCodes(codes);
        QTextCursor cursor = Text1()->textCursor();
        cursor.setPosition(DisplayPosition(codes, start));
        cursor.setPosition(DisplayPosition(codes, start + length), QTextCursor::KeepAnchor);
        Text1()->setTextCursor(cursor);
    }

    // The editor position in front of code offset `offset` (CR LF is one position there).
    static int DisplayPosition(const std::string& codes, std::size_t offset);
};

std::string Codes(std::initializer_list<int> codes);

// Types each character as a key press carrying it as text, as a keyboard layout or an
// input method with that character would (QTest::keyClicks takes Latin-1 only).
void TypeText(QWidget* widget, const QString& text);

}  // namespace gdx::ui::test
