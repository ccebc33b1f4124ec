// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string_view>

#include "core/fitting/line_fitter.h"

namespace gdx::test {

// The fitting pass written out step by step, inserting each break into one string at
// its 1-based position: quadratic, for comparing with FitLines on small texts only.
FitResult ReferenceFitLines(std::string_view editorText, FitHost& host);

}  // namespace gdx::test
