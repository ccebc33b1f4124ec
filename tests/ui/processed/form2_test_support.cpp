// SPDX-License-Identifier: GPL-3.0-or-later
#include "form2_test_support.h"

#include "ui/shared/controls/calc_text_edit.h"
#include "ui/main/process_run.h"

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace gdx::ui::test {

std::string Repeat(std::string_view piece, int times)
{
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

MainWindow::MainWindow() : form1_(std::make_unique<Form1>())
{
    form1_->show();
    form1_->activateWindow();
    if (!QTest::qWaitForWindowExposed(form1_.get()))
        qWarning("the main window was not exposed");
}

// Deleting the main window takes the processed-text window (its child) with it, so every
// test starts with none loaded.
MainWindow::~MainWindow() = default;

void MainWindow::SetEditor(std::string_view codes)
{
    Control<CalcTextEdit>("Text1")->SetCodes(codes);
}

QWidget* MainWindow::Text1() const
{
    return Control<QWidget>("Text1");
}

void DuringRun(std::function<void()> action)
{
    // Nothing lets events through between here and the run's first turn, so a timer that is
    // due at once fires inside the run, never before it.
    QTimer::singleShot(0, std::move(action));
}

void DuringRunAt(int position, std::function<void()> action)
{
    QTimer::singleShot(0, [position, action = std::move(action)]() mutable {
        if (!ProcessRunning())
            return;
        if (CurrentForm2()->ProgressBar1->value() >= position)
            action();
        else
            DuringRunAt(position, std::move(action));
    });
}

namespace {

QString Problems(Form2& w, bool result)
{
    QStringList problems;
    const auto expect = [&](const char* what, bool shown, bool wanted) {
        if (shown != wanted)
            problems << QStringLiteral("%1 %2").arg(
                QLatin1String(what), wanted ? QStringLiteral("hidden") : QStringLiteral("shown"));
    };
    expect("window", w.isVisible(), true);
    expect("Label1", w.Label1->isVisibleTo(&w), result);
    expect("Label2", w.Label2->isVisibleTo(&w), result);
    expect("Label3", w.Label3->isVisibleTo(&w), result);
    expect("Label4", w.Label4->isVisibleTo(&w), result);
    expect("text2", w.text2->isVisibleTo(&w), result);
    expect("file menu", w.file->menuAction()->isVisible(), result);
    expect("ProgressBar1", w.ProgressBar1->isVisibleTo(&w), !result);
    expect("Cancel", w.Command1->isVisibleTo(&w), !result);
    return problems.join(QStringLiteral(", "));
}

}  // namespace

QString RunningStateProblems(Form2& form2)
{
    return Problems(form2, false);
}

QString ResultStateProblems(Form2& form2)
{
    return Problems(form2, true);
}

std::vector<std::string> Lines(const std::string& codes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < codes.size()) {
        const std::size_t end = codes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(codes.substr(start));
            break;
        }
        lines.push_back(codes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

Form2::Dialogs FakeDialogs::Make()
{
    Form2::Dialogs d;
    d.saveFileName = [this](QWidget*, const QString&, const QString& offered, const QStringList& filters) {
        fileDialogFilters << filters.join(QStringLiteral(";;"));
        offeredFiles << offered;
        const QString path = savePaths.isEmpty() ? QString() : savePaths.takeFirst();
        const QString filter =
            filterAnswers.isEmpty() ? FilterSuffix(filters.value(0)) : filterAnswers.takeFirst();
        return SaveChoice {path, filter};
    };
    d.askReplace = [this](QWidget*, const QString& path) {
        replaceAsked << path;
        return replaceAnswers.isEmpty() || replaceAnswers.takeFirst();
    };
    d.varName = [this](QWidget*, const QString& offered) -> std::optional<QString> {
        offeredNames << offered;
        if (names.empty())
            return std::nullopt;
        const std::optional<QString> answer = std::move(names.front());
        names.erase(names.begin());
        return answer;
    };
    d.warn = [this](QWidget*, const QString& text) { warnings << text; };
    return d;
}

void StartTest(std::unique_ptr<MainWindow>& main, FakeDialogs& dialogs, QTemporaryDir& dir)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    main = std::make_unique<MainWindow>();
    dialogs = FakeDialogs();
    QVERIFY(dir.isValid());
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
}

void EndTest(std::unique_ptr<MainWindow>& main)
{
    main.reset();
    QLocale::setDefault(QLocale::c());
}

}  // namespace gdx::ui::test
