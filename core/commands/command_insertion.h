// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gdx {

enum class Command {
    Chapter,
    Picture,
    PageBreak
};

// The text that the Insert buttons put at the caret: the reader's command on lines
// of its own, with CR LF added only where the text does not already break the line.
// selStart is the caret offset (start of the selection), clamped to the text.
// `argumentAt`, when given, receives where the argument starts in the result.
std::string InsertCommand(std::string_view text, std::size_t selStart, Command command,
    std::string_view argument, std::size_t* argumentAt = nullptr);

}  // namespace gdx
