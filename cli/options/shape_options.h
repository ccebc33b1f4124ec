// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/reflow/reflow.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

namespace gdx::cli {

// --reflow and --chapters: how a plain text is shaped before it is laid out.
QList<QCommandLineOption> PlainTextShapeOptions();

// Reads their values into `shape`; a message when one cannot be used.
QString ReadPlainTextShape(const QCommandLineParser& parser, PlainTextShape& shape);

}  // namespace gdx::cli
