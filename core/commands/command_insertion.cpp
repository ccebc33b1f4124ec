// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/commands/command_insertion.h"

#include <algorithm>

namespace gdx {

namespace {

constexpr std::string_view LineBreak = "\r\n";

std::string_view CommandLines(Command command)
{
    switch (command) {
    case Command::Chapter:
        return "_CHA\r\n_TIL ";
    case Command::Picture:
        return "_PIC ";
    case Command::PageBreak:
        return "_BRK";
    }
    return {};
}

}  // namespace

std::string InsertCommand(std::string_view text, std::size_t selStart, Command command,
    std::string_view argument, std::size_t* argumentAt)
{
    selStart = std::min(selStart, text.size());
    // Only LF ends the line in front of the caret and only CR the one behind it:
    // a lone CR before, or a lone LF after, still asks for a break.
    const bool needLeadingBreak = selStart != 0 && text[selStart - 1] != '\n';
    const bool needTrailingBreak = selStart < text.size() && text[selStart] != '\r';

    std::string inserted;
    if (needLeadingBreak)
        inserted += LineBreak;
    inserted += CommandLines(command);
    if (argumentAt)
        *argumentAt = inserted.size();
    if (command != Command::PageBreak)
        inserted += argument;
    if (needTrailingBreak)
        inserted += LineBreak;
    return inserted;
}

}  // namespace gdx
