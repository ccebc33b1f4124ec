// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/files/failure.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace gdx::fmt {

enum class CalcModel {
    TI89,
    TI92Plus
};

// "89t" or "9xt".
QString CalcFileSuffix(CalcModel model);

// Variable names: 1 to 8 characters, lower-case letters, digits and "_", starting with a letter.
bool IsValidVarName(const QString& name);
// The refusal of a name that IsValidVarName does not take, as the name of a variable, a
// folder or a picture.
enum class NameKind {
    Variable,
    Folder,
    Picture
};
Failure InvalidName(const QString& name, NameKind kind = NameKind::Variable);
// A valid name made from any text (a file's base name, say); "text" when nothing usable is left.
QString MakeVarName(const QString& base);

// The largest number of bytes a TEXT variable can hold after its 2-byte length field.
inline constexpr std::size_t kMaxTextVarSize = 0xFFFF;

// The TEXT variable's bytes after the 2-byte length: cursor offset, the lines (each 0x20 ...
// 0x0D, the last ending 0x00) and the 0xE0 tag.
std::string TextVarBody(std::string_view codes);

// The TEXT variable's data as libtifiles holds it: the 2-byte big-endian length, then the body.
std::string TextVarData(std::string_view codes);

struct CalcFileBytes {
    QByteArray bytes;
    Failure error;
};

// The bytes of a one-variable calculator file (libtifiles), for writing wherever they go.
CalcFileBytes BuildCalcFile(std::string_view codes, CalcModel model, const QString& varName,
    const QString& folder = QStringLiteral("main"));

// Writes a one-variable calculator file (libtifiles) through the checked file writer: on
// failure an old file stays as it was and no new one is left behind.
Failure WriteCalcFile(const QString& path, std::string_view codes, CalcModel model, const QString& varName,
    const QString& folder = QStringLiteral("main"));

}  // namespace gdx::fmt
