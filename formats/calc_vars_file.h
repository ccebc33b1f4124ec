// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calc_file.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace gdx::fmt {

// One calculator variable: its name, its type and its data as a calculator file holds it
// (from the 2-byte size field to the type tag).
struct CalcVar {
    QString name;
    std::uint8_t type = 0;
    std::string data;
};

// "89i" or "9xi": a file holding one picture.
QString PicFileSuffix(CalcModel model);
// "89g" or "9xg": a file holding several variables.
QString GroupFileSuffix(CalcModel model);

struct CalcVarsBytes {
    QByteArray bytes;
    QString error;  // empty on success
};

// The bytes of a calculator file holding `vars` in `folder` (libtifiles): a single-variable
// file for one, a group file for several. Names and the folder must be valid variable names.
CalcVarsBytes BuildCalcVarsFile(CalcModel model, const std::vector<CalcVar>& vars,
                                const QString& folder = QStringLiteral("main"));

struct CalcVarsRead {
    CalcModel model = CalcModel::TI89;
    std::vector<CalcVar> vars;
    QString error;  // empty on success
};

// Reads a single-variable or group file of the TI-89 family or the TI-92 Plus through
// libtifiles. The TI-89 Titanium counts as a TI-89, the Voyage 200 as a TI-92 Plus.
CalcVarsRead ReadCalcVarsFile(const QString& path);

}  // namespace gdx::fmt
