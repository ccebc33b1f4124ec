// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/list_numbering.h"

#include <algorithm>

namespace gdx::fmt::detail {
namespace {

constexpr int kDecimalZero = 22;
constexpr int kBullet = 23;
constexpr int kNoNumber = 255;

QString Roman(int value)
{
    // clang-format off
    static const std::pair<int, const char*> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto& [worth, letters] : digits)
        for (; value >= worth; value -= worth) out += QLatin1StringView(letters);
    return out;
}

// Word's longest lettered label: 30 times "z". Past it a list counts in digits, so that no
// label grows with its number.
constexpr int kMaxLettered = 30 * 26;

// a, b, ..., z, aa, bb, ... as word processors count letters.
QString Letters(int value) {
    if (value > kMaxLettered) return QString::number(value);
    const int repeat = (value - 1) / 26 + 1;
    return QString(repeat, QChar(u'a' + (value - 1) % 26));
}

// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, 21st, as English counts.
QString Ordinal(int value) {
    const int tens = value % 100, units = value % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
    return QString::number(value) + QLatin1StringView(suffix);
}

}  // namespace

int ClampedListNumber(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -kMaxListNumber, kMaxListNumber));
}

int NextListNumber(int counter, int start) {
    return counter == kListNotBegun ? ClampedListNumber(start) : ClampedListNumber(static_cast<long long>(counter) + 1);
}

QString ListNumber(int value, int style) {
    if (style == kBullet || style == kNoNumber) return {};
    // Two digits at least: 00, 01, ... 09, 10.
    if (style == kDecimalZero && value >= 0 && value < 10) return QStringLiteral("0%1").arg(value);
    if (value <= 0) return QString::number(value);
    switch (style) {
    case 1: return value < 4000 ? Roman(value).toUpper() : QString::number(value);
    case 2: return value < 4000 ? Roman(value) : QString::number(value);
    case 3: return Letters(value).toUpper();
    case 4: return Letters(value);
    case 5: return Ordinal(value);
    default: return QString::number(value);
    }
    // clang-format on
}

RtfList& RtfLists::NewList()
{
    if (lists_.size() < kMaxLists)
        return lists_.emplace_back();
    full_ = true;
    spare_ = RtfList();
    return spare_;
}

RtfListLevel* RtfLists::NewLevel()
{
    if (full_ || lists_.empty() || lists_.back().levels.size() >= kLevels)
        return nullptr;
    return &lists_.back().levels.emplace_back();
}

RtfLists::ListOverride* RtfLists::OverrideOf(int number)
{
    if (overrides_.size() >= kMaxLists && !overrides_.contains(number))
        return nullptr;
    return &overrides_[number];
}

void RtfLists::OverrideStart(int number, int level, int start)
{
    ListOverride* o = OverrideOf(number);
    if (o && level >= 0 && level < kLevels && o->starts.size() < kLevels)
        o->starts.emplace_back(level, start);
}

RtfListLevel* RtfLists::OverrideLevel(int number, int level)
{
    ListOverride* o = OverrideOf(number);
    if (!o || level < 0 || level >= kLevels || o->levels.size() >= kLevels)
        return nullptr;
    return &o->levels.emplace_back(level, RtfListLevel {}).second;
}

int RtfLists::LevelOfStyle(int number, QStringView style) const
{
    const auto override = overrides_.find(number);
    const RtfList* list = override == overrides_.end() ? nullptr : ListById(override->second.listId);
    if (!list || style.isEmpty())
        return -1;
    for (std::size_t i = 0; i < list->levels.size(); ++i)
        if (list->levels[i].paragraphStyle == style)
            return static_cast<int>(i);
    return -1;
}

const RtfList* RtfLists::ListById(int id) const
{
    const auto found =
        std::find_if(lists_.begin(), lists_.end(), [id](const RtfList& l) { return l.id == id; });
    return found == lists_.end() ? nullptr : &*found;
}

char16_t LevelBullet(int level)
{
    constexpr char16_t bullets[] = {0x2022, 0x25E6, 0x25AA};
    return bullets[std::max(level, 0) % 3];
}

QString RtfLists::NextLabel(int number, int level)
{
    const auto override = overrides_.find(number);
    const RtfList* list = override == overrides_.end() ? nullptr : ListById(override->second.listId);
    if (!list || level < 0 || level >= static_cast<int>(list->levels.size()))
        return {};
    // Every override of a list shares the list's counters, so that the list goes on through
    // them: one that redefines levels changes how their numbers look, not where they are. One
    // that restarts levels starts them afresh where it is first used, and the list counts on
    // from there, in it or in another override of the same list.
    ListOverride& o = override->second;
    ListCounters& counters = counters_.try_emplace(list->id).first->second;
    if (!o.restarted) {
        o.restarted = true;
        for (const auto& [at, start] : o.starts)
            counters[static_cast<std::size_t>(at)] = kListNotBegun;
    }
    std::vector<RtfListLevel> overridden;
    if (o.Own()) {
        overridden = list->levels;
        for (const auto& [at, described] : o.levels)
            if (at < static_cast<int>(overridden.size()))
                overridden[static_cast<std::size_t>(at)] = described;
        for (const auto& [at, start] : o.starts)
            if (at < static_cast<int>(overridden.size()))
                overridden[static_cast<std::size_t>(at)].start = start;
    }
    const auto& levels = o.Own() ? overridden : list->levels;
    counters[level] = NextListNumber(counters[level], levels[level].start);
    std::fill(counters.begin() + level + 1, counters.end(), kListNotBegun);
    // An item deeper than the levels above it have reached begins them at their start, so
    // that the next item up counts on from there.
    for (int above = 0; above < level && above < static_cast<int>(levels.size()); ++above)
        if (counters[above] == kListNotBegun)
            counters[above] = ClampedListNumber(levels[above].start);
    // The first unit of the label text is its length; the units 0 to 8 stand for the numbers
    // of those levels.
    const QString& text = levels[level].text;
    const int length = text.isEmpty() ? 0 : std::min<int>(text[0].unicode(), int(text.size()) - 1);
    if (levels[level].style == kBullet && length > 0)
        return QString(QChar(LevelBullet(level)));
    QString label;
    for (int i = 1; i <= length; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < kLevels) {
            const int at = std::min<int>(unit, int(levels.size()) - 1);
            const int value =
                counters[at] == kListNotBegun ? ClampedListNumber(levels[at].start) : counters[at];
            label += ListNumber(value, levels[at].style);
        } else {
            label += QChar(
                levels[level].font == SymbolFont::None ? unit : SymbolFontChar(levels[level].font, unit));
        }
    }
    return label;
}

}  // namespace gdx::fmt::detail
