// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbered and bulleted lists whose labels an RTF document leaves to the reader: the
// document's list table describes each level (number style, start, label text) and every
// list paragraph names its list and level; the labels are counted out as word processors do.
#include "formats/charset/charset_symbol_fonts.h"

#include <QString>
#include <array>
#include <unordered_map>
#include <vector>

namespace gdx::fmt::detail {

struct RtfListLevel {
    int style = 0;        // \levelnfc: 0 decimal, 1/2 upper/lower Roman, 3/4 upper/lower letter...
    int start = 1;        // \levelstartat
    QString text;         // \leveltext: a length unit, then characters and level placeholders 0-8
    SymbolFont font = SymbolFont::None;
};

struct RtfList {
    int id = 0;           // \listid
    std::vector<RtfListLevel> levels;
};

class RtfLists {
public:
    static constexpr int kLevels = 9;

    // While the list table is read.
    RtfList& NewList() { return lists_.emplace_back(); }
    RtfListLevel* NewLevel();  // in the last list; null outside one
    RtfList* LastList() { return lists_.empty() ? nullptr : &lists_.back(); }
    void Override(int number, int listId) { overrides_[number] = listId; }

    // The next label of list override `number` at `level`, counted on from the last one;
    // empty when the document does not describe that list.
    QString NextLabel(int number, int level);

private:
    const RtfList* ListById(int id) const;

    std::vector<RtfList> lists_;
    std::unordered_map<int, int> overrides_;  // \ls number to \listid
    std::unordered_map<int, std::array<int, kLevels>> counters_;  // by \listid; 0 = not begun
};

// A number in a list style: 3 in style 1 is "III", in style 4 "c".
QString ListNumber(int value, int style);

}  // namespace gdx::fmt::detail
