// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/pictures/picture_source.h"
#include "formats/documents/common/loaded_text.h"

#include <QString>
#include <string_view>

namespace gdx::cli {

// What glimmerdex-fit keeps in a module of its own, loaded only when an input or output
// needs it: OpenDocument and Word documents and EPUB books (libzip), HTML (gumbo), Markdown
// (md4c) and pictures (Qt's image readers).
// Those libraries and what they pull in take longer to load than most runs take to fit a
// short text.
struct FitExtras {
    int version;
    fmt::LoadedText (*readZipDocument)(std::string_view bytes, fmt::ChapterMode chapters);
    // `folder`: where the page's image files are (empty: standard input).
    fmt::LoadedText (*readHtml)(std::string_view bytes, fmt::ChapterMode chapters, const QString& folder);
    fmt::LoadedText (*readMarkdown)(std::string_view bytes, fmt::ChapterMode chapters, const QString& folder);
    fmt::PictureResult (*loadPicture)(const QString& path, const fmt::PictureSettings& settings);
    fmt::PictureResult (*pictureFromImageData)(std::string_view bytes, const fmt::PictureSettings& settings);
};

// Raised whenever FitExtras changes, so that a program never calls into a module built
// from other sources.
constexpr int kFitExtrasVersion = 3;
constexpr const char* kFitExtrasEntry = "glimmerdex_fit_extras";
constexpr const char* kFitExtrasFile = "glimmerdex-fit-extras.so";

}  // namespace gdx::cli

extern "C" const gdx::cli::FitExtras* glimmerdex_fit_extras();
