// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fitting/work_text.h"

#include "core/fitting/huge_pages.h"

namespace gdx {

WorkText::WorkText(std::string_view input) : input_(input)
{
    // Room for a break every eight characters or so before the buffer has to move.
    done_.reserve(input.size() + input.size() / 8 + 16);
    AdviseHugePages(done_.data(), done_.capacity());
}

}  // namespace gdx
