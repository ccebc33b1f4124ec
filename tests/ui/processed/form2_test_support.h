// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/main/Form1.h"
#include "ui/processed/Form2.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QTemporaryDir;

namespace gdx::ui::test {

std::string Repeat(std::string_view piece, int times);

// A main window shown offscreen, with its editor and the controls the tests drive.
class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    Form1& form() { return *form1_; }
    void SetEditor(std::string_view codes);
    QWidget* Text1() const;
    template <typename T>
    T* Control(const char* name) const
    {
        return form1_->findChild<T*>(QString::fromLatin1(name));
    }

private:
    std::unique_ptr<Form1> form1_;
};

// Runs `action` the first time the run lets events through.
void DuringRun(std::function<void()> action);
// Runs `action` at the first turn of the events once the run has reached `position`; never,
// should the run end first.
void DuringRunAt(int position, std::function<void()> action);

// What differs from the state of the table; empty when the window is in that state.
QString RunningStateProblems(Form2& form2);
QString ResultStateProblems(Form2& form2);

// The lines of a text, split at CR LF (a closing CR LF gives no empty last line).
std::vector<std::string> Lines(const std::string& codes);

// Answers for the window's questions, recorded as they are asked.
struct FakeDialogs {
    QStringList savePaths;                      // answers to the file dialogs, in turn
    QStringList filterAnswers;                  // the filter chosen with each, by its suffix;
                                                // none: the first filter's
    QStringList replaceAsked;                   // files asked about before they are replaced
    QList<bool> replaceAnswers;                 // an empty queue answers Yes
    std::vector<std::optional<QString>> names;  // answers to the variable name question
    QStringList fileDialogFilters;
    QStringList offeredFiles;  // the name each file dialog offered
    QStringList offeredNames;
    QStringList warnings;

    Form2::Dialogs Make();
};

// Each test starts with a new main window, no answers recorded, an empty folder and the
// English number format; each ends with the window closed and the C locale back.
void StartTest(std::unique_ptr<MainWindow>& main, FakeDialogs& dialogs, QTemporaryDir& dir);
void EndTest(std::unique_ptr<MainWindow>& main);

}  // namespace gdx::ui::test
