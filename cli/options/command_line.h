// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/pipeline/fit_options.h"

#include <QString>
#include <QStringList>

namespace gdx::cli {

struct CommandLine {
    FitOptions options;
    // As arg_bytes.h decodes them; EncodeArgument gives back the bytes the system knows.
    QString input;   // "-" for standard input
    QString output;  // "-" for standard output
    bool stats = false;
    QString usageError;  // set when the arguments cannot be used
    QString infoText;    // --help or --version: the text to print instead of a run
};

// Output that means nothing on a terminal (calculator files), refused there as gzip does.
bool IsBinaryOutput(OutputFormat to);

// What --version prints, in the GNU tools' form: name and version, copyright, licence.
QString VersionText(const QString& version);

// Reads the arguments (argv decoded by DecodeArguments); --help and --version give their text.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace gdx::cli
