// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/process_run.h"

#include "core/fitting/line_fitter.h"
#include "core/fitting/split_commands.h"
#include "formats/files/failure.h"
#include "ui/main/Form1.h"
#include "ui/processed/Form2.h"
#include "ui/shared/files/app_state.h"
#include "ui/processed/qt_fit_host.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>

#include <new>

namespace gdx::ui {

namespace {

// Loaded from the first PROCESS until the user closes it.
QPointer<Form2> form2;
bool running = false;

Form2& LoadedForm2(Form1& form1)
{
    // A window the user has closed is on its way out; the run needs a fresh one.
    if (!form2 || form2->Closed()) {
        form2 = new Form2(form1);
        QObject::connect(&form1, &Form1::BookChanged, form2, &Form2::BookChanged);
        QObject::connect(form2, &Form2::RunningChanged, &form1, &Form1::ProcessRunningChanged);
    }
    return *form2;
}

void FitIntoWindow(Form1& form1)
{
    QPointer<Form1> owner(&form1);
    QPointer<Form2> window(&LoadedForm2(form1));
    const LaidOutFor settings {TargetWidth, form1.WordWrapChecked()};
    window->ShowRunning(settings);
    window->ShowModeless();

    const std::string text = form1.EditorCodes();
    QtFitHost host(&form1, window);
    FitResult result = FitLines(text, host);

    // Either window can have been closed while the run let events through.
    if (CancelFlag != 0 || !window || !owner) {
        if (window)
            window->HideAfterCancel(std::move(result.text));
        if (owner)
            owner->FocusEditor();
        return;
    }
    window->ShowResult(std::move(result.text), owner->EditorFontSize());
    // Found in the text as the run began: a break goes into a line by its width alone, which
    // Word Wrap, the one setting that can change during the run, does not touch.
    window->ShowSplitCommands(text, SplitCommandLines(text, settings.targetWidth, settings.wordWrap));
}

}  // namespace

Form2* CurrentForm2()
{
    return form2 && !form2->Closed() ? form2.data() : nullptr;
}

bool ProcessRunning()
{
    return running;
}

QString ProcessRun(Form1& form1)
{
    // The run lets events through, PROCESS among them; a second run would work on the
    // first one's window from under it.
    if (running)
        return {};
    running = true;
    const auto done = qScopeGuard([] { running = false; });

    QPointer<Form1> owner(&form1);
    try {
        FitIntoWindow(form1);
        return {};
    } catch (const std::bad_alloc&) {
        // The editor's text was only read; what the run made so far is thrown away, which
        // also gives its memory back.
        if (form2)
            form2->HideAfterFailure();
        if (owner)
            owner->FocusEditor();
        return QCoreApplication::translate("Form1", "Cannot process the text:\n%1")
            .arg(fmt::Failure::Memory().reason);
    }
}

}  // namespace gdx::ui
