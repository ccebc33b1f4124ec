// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HTML and XHTML read with the gumbo parser, as browsers parse them (entities, unclosed tags,
// stray end tags), into the document model.
#include "formats/documents/common/document_model.h"
#include "formats/documents/common/loaded_text.h"

#include <QString>
#include <string_view>
#include <unordered_map>

namespace gdx::fmt {

// Where chapters start in one page: the titles by the id of the element they start at; the
// empty id stands for the page's start.
using ChapterAnchors = std::unordered_map<QString, QString>;

// Adds the text of a page in UTF-8 to `model`: headings, paragraphs, list items with their
// labels, table cells a block each, line breaks; the head, scripts and styles are left out.
// Nothing is ever fetched: links, images and frames are not followed. False with `error` set
// past the budget.
bool AddHtml(std::string_view bytes, DocumentModel& model, Failure& error, const ChapterAnchors& anchors = {});

// A whole page as calculator text, its headings made chapters as `chapters` says.
LoadedText ReadHtml(std::string_view bytes, ChapterMode chapters = ChapterMode::Auto);

}  // namespace gdx::fmt
