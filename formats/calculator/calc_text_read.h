// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::fmt {

// One text variable of a calculator file, read back as the editor's text.
struct CalcText {
    QString folder;
    QString name;
    std::string codes;  // calculator codes, lines ending in CR LF
    // "main\book", as the link software shows a variable.
    QString FullName() const { return folder + u'\\' + name; }
};

struct CalcTextRead {
    CalcModel model = CalcModel::TI89;
    std::vector<CalcText> texts;  // in the file's order; never empty on success
    // As ReadCalcVars says, or Damaged (a text variable out of shape), or Missing (no text
    // variable, or not the one asked for).
    Failure error;
};

// Whether the bytes start as a TI calculator file does, of any calculator: such a file is
// read here, or refused with a message naming what it is, never taken as text.
bool IsCalcFile(std::string_view bytes);

// The text variables of a TI-89 or TI-92 Plus file, single or group (.89t, .9xt, .89g,
// .9xg, told by the content): each one's lines as CR LF with the line-start bytes removed.
// A file whose variables are all of other kinds is refused, naming what it holds.
CalcTextRead ReadCalcText(std::string_view bytes);

// The text variable called `wanted`: "name" or "folder\name" ("folder/name" too), in any
// case, as the calculator takes names.
std::optional<std::size_t> FindCalcText(const std::vector<CalcText>& texts, const QString& wanted);

// The failure for a name FindCalcText did not find, naming the variables there are (the first
// 20, and how many more).
Failure NoSuchText(const std::vector<CalcText>& texts, const QString& wanted);

// The text of a calculator file as the batch tool takes it: the variable `wanted`, or the
// first one when `wanted` is empty.
struct ChosenCalcText {
    std::string codes;
    Failure error;
};
ChosenCalcText ChooseCalcText(std::string_view bytes, const QString& wanted);

}  // namespace gdx::fmt
