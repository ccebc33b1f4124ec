// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files made and read by libtifiles alone, to hold the project's files against.
#include "formats/calculator/pic_var.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace testlib {

struct Var {
    std::string name;
    std::uint8_t type = 0;
    std::string data;  // from the size field to the tag
};

// The PIC variable's data written out from the picture's pixels, field by field.
std::string PicDataByHand(const gdx::fmt::MonoPicture& picture);

// The bytes of a single-variable file for each var, grouped by libtifiles' own
// tifiles_group_contents when there are several, and written by tifiles_file_write_regular.
// `ti89` chooses the TI-89, else the TI-92 Plus. Empty on failure.
QByteArray LibraryFile(
    bool ti89, const std::vector<Var>& vars, const char* comment, const char* folder = "main");

struct ReadBack {
    int error = -1;
    int model = 0;  // libtifiles' CalcModel
    std::vector<Var> vars;
    std::vector<std::string> folders;
};

// What libtifiles reads from `bytes` saved as a file named `fileName`.
ReadBack ReadWithLibrary(const QByteArray& bytes, const QString& fileName);

bool IsTi89(int model);
bool IsTi92Plus(int model);

// A picture from rows of '#' (dark) and '.' (light).
gdx::fmt::MonoPicture PictureFromRows(const std::vector<std::string>& rows);

}  // namespace testlib
