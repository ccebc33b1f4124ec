// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline/fit_options.h"

#include <QCoreApplication>

namespace gdx::cli {

// Sorts the output formats by calculator and by kind of file, and words the failure for a refused
// output. CalcModelOf writes `model` only when it returns true, so a caller that ignores the
// result must set a default first, as GroupBytes does.
bool CalcModelOf(OutputFormat to, fmt::CalcModel& model)
{
    switch (to) {
    case OutputFormat::Calc89:
    case OutputFormat::Group89:
    case OutputFormat::Pic89:
        model = fmt::CalcModel::TI89;
        return true;
    case OutputFormat::Calc9x:
    case OutputFormat::Group9x:
    case OutputFormat::Pic9x:
        model = fmt::CalcModel::TI92Plus;
        return true;
    // Utf8, Ti and Rtf end here.
    default:
        return false;
    }
}

bool IsGroup(OutputFormat to)
{
    return to == OutputFormat::Group89 || to == OutputFormat::Group9x;
}
bool IsPicture(OutputFormat to)
{
    return to == OutputFormat::Pic89 || to == OutputFormat::Pic9x;
}

fmt::Failure OutputNotWritten()
{
    return fmt::Failure::Because(fmt::Failure::Kind::System,
        QCoreApplication::translate("FitTool", "the output could not be written"));
}

}  // namespace gdx::cli
