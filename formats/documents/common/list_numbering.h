// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbered and bulleted lists whose labels an RTF document leaves to the reader: the
// document's list table describes each level (number style, start, label text) and every
// list paragraph names its list and level; the labels are counted out as word processors do.
#include "formats/charset/charset_symbol_fonts.h"

#include <QString>
#include <QStringView>
#include <array>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gdx::fmt::detail {

// A level's counter before its first item. It is no number a list can reach, so that a list
// starting at 0 (or below) still counts 0, 1, 2...
inline constexpr int kListNotBegun = std::numeric_limits<int>::min();

// The counters of a list's nine levels, none begun.
struct ListCounters : std::array<int, 9> {
    ListCounters() { fill(kListNotBegun); }
};

struct RtfListLevel {
    int style = 0;  // \levelnfc: 0 decimal, 1/2 upper/lower Roman, 3/4 upper/lower letter, 5 ordinal...
    int start = 1;  // \levelstartat
    QString text;   // \leveltext: a length unit, then characters and level placeholders 0-8
    SymbolFont font = SymbolFont::None;
    QString paragraphStyle;  // the paragraph style whose paragraphs take this level (Word's w:pStyle)
};

struct RtfList {
    int id = 0;  // \listid
    std::vector<RtfListLevel> levels;
};

class RtfLists {
public:
    static constexpr int kLevels = 9;
    // Documents define a few dozen lists; past this many, further ones are not kept.
    static constexpr std::size_t kMaxLists = 1 << 16;

    // While the list table is read.
    RtfList& NewList();
    RtfListLevel* NewLevel();  // in the last list; null outside one
    RtfList* LastList() { return full_ ? &spare_ : lists_.empty() ? nullptr : &lists_.back(); }
    void Override(int number, int listId)
    {
        if (ListOverride* o = OverrideOf(number))
            o->listId = listId;
    }
    // List override `number` starts `level` afresh at `start`, or describes that level itself
    // (how its numbers look; they count on in the list).
    void OverrideStart(int number, int level, int start);
    RtfListLevel* OverrideLevel(int number, int level);  // null when not kept

    // The level of list override `number` that paragraphs in `style` take, or -1.
    int LevelOfStyle(int number, QStringView style) const;

    // The next label of list override `number` at `level`, counted on from the last one;
    // empty when the document does not describe that list.
    QString NextLabel(int number, int level);

private:
    // A list override: the list it numbers, with levels that start elsewhere or differ.
    struct ListOverride {
        int listId = 0;
        std::vector<std::pair<int, int>> starts;           // level, start
        std::vector<std::pair<int, RtfListLevel>> levels;  // level, its description
        bool restarted = false;                            // its restarted levels have been started afresh
        bool Own() const { return !starts.empty() || !levels.empty(); }
    };

    const RtfList* ListById(int id) const;
    ListOverride* OverrideOf(int number);

    std::vector<RtfList> lists_;
    RtfList spare_;  // what a list past kMaxLists is read into, and forgotten
    bool full_ = false;
    std::unordered_map<int, ListOverride> overrides_;  // by \ls number (Word's numId)
    std::unordered_map<int, ListCounters> counters_;   // by \listid
};

// List numbers stay within this, however a document starts or counts them; a list that
// reaches it stays there.
inline constexpr int kMaxListNumber = 1'000'000'000;
int ClampedListNumber(long long value);
// The number after `counter` (kListNotBegun before the first item) in a list starting at `start`.
int NextListNumber(int counter, int start);

// The bullet of a bulleted list at `level` (0 for the outermost): a dot, a small circle and a
// small square, over again. Word processors show their own bullets whatever glyph of a symbol
// font the document names, and LibreOffice's text gives these.
char16_t LevelBullet(int level);

// A number in a list style: 3 in style 1 is "III", in style 4 "c". Numbers too large for
// Roman numerals or letters are given in digits.
QString ListNumber(int value, int style);

}  // namespace gdx::fmt::detail
