// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/pipeline/fit_options.h"
#include "formats/pictures/picture_source.h"

#include <QByteArray>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::cli {

// The group file for --to 89g / 9xg: the fitted text, in as many variables as it needs, and
// the pictures it names, from the picture folder or the book's own `images`. Fills the
// report's text variables, pictures and notes, or its error.
QByteArray GroupBytes(const std::string& codes, const FitOptions& options, FitReport& report,
    const std::vector<fmt::NamedImage>& images = {});

// --to 89i / 9xi: the input is an image (or a calculator picture, named by `inputPath`),
// made into one picture file and handed to `sink`.
FitReport RunPicture(
    std::string_view input, const QString& inputPath, const FitOptions& options, const ByteSink& sink);

// The refusal of a text too large for one variable, pointing to the group file.
fmt::Failure TooLargeForOneVariable(std::size_t bytes, bool atLeast, OutputFormat to);

}  // namespace gdx::cli
