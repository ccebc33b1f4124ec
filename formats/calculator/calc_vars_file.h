// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::fmt {

// One calculator variable: its name, its type and its data as a calculator file holds it
// (from the 2-byte size field to the type tag).
struct CalcVar {
    QString name;
    std::uint8_t type = 0;
    std::string data;
    QString folder = QString();  // filled in when a file is read; writing takes one for all
};

// "89i" or "9xi": a file holding one picture.
QString PicFileSuffix(CalcModel model);
// "89g" or "9xg": a file holding several variables.
QString GroupFileSuffix(CalcModel model);

struct CalcVarsBytes {
    QByteArray bytes;
    Failure error;
};

// The bytes of a calculator file holding `vars` in `folder` (libtifiles): a single-variable
// file for one, a group file for several. Names and the folder must be valid variable names.
CalcVarsBytes BuildCalcVarsFile(
    CalcModel model, const std::vector<CalcVar>& vars, const QString& folder = QStringLiteral("main"));

// Why a file gives no variables: not a calculator file or one for another calculator
// (NotReadable), Damaged, TooLarge, or the file itself cannot be read (System).
struct CalcVarsRead {
    CalcModel model = CalcModel::TI89;
    std::vector<CalcVar> vars;
    Failure error;
};

// The largest file of variables libtifiles reads (twice the largest calculator's memory).
inline constexpr std::size_t kMaxCalcFileSize = std::size_t {8} << 20;

// Whether the bytes start with the signature of a TI calculator file ("**TI89**", ...), of
// any model and kind.
bool HasCalcFileSignature(std::string_view bytes);

// Reads the bytes of a single-variable or group file of the TI-89 family or the TI-92 Plus
// through libtifiles, told by their content whatever the file is called. The TI-89 Titanium
// counts as a TI-89, the Voyage 200 as a TI-92 Plus.
CalcVarsRead ReadCalcVars(std::string_view bytes);

// The same, for a file on disk.
CalcVarsRead ReadCalcVarsFile(const QString& path);

}  // namespace gdx::fmt
