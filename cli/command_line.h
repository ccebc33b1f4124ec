// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/fit_pipeline.h"

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace gdx::cli {

struct CommandLine {
    FitOptions options;
    QString input;   // "-" for standard input
    QString output;  // "-" for standard output
    bool stats = false;
    QString usageError;  // set when the arguments cannot be used
};

// Reads the arguments; --help and --version print their text and end the process.
CommandLine ParseCommandLine(const QCoreApplication& app);

}  // namespace gdx::cli
