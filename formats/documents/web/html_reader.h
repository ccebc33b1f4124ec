// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HTML read with the gumbo parser, as browsers parse it (entities, unclosed tags, stray end
// tags), and XHTML with libxml2 when it is XML (xhtml_page.h), into the document model.
#include "formats/documents/images/book_images.h"
#include "formats/documents/common/document_model.h"
#include "formats/documents/common/loaded_text.h"

#include <QString>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace gdx::fmt {

// Where chapters start in one page: the titles by the id of the element they start at; the
// empty id stands for the page's start.
using ChapterAnchors = std::unordered_map<QString, QString>;

// The picture an image of a page stands for, by its reference (an <img>'s src): the name of
// its picture, empty when it is left out.
using PageImages = std::function<QString(const QString& src)>;

// How a page is written: HTML, or XHTML (XML), which is read with an XML parser when it is
// well-formed and like HTML when it is not; the text is the same either way.
enum class PageSyntax {
    Html,
    Xhtml,
};

// Adds the text of a page in UTF-8 to `model`: headings, paragraphs, list items with their
// labels, table cells a block each, line breaks, and each image that `images` gives a picture
// for as a block of its own; the head, scripts and styles are left out. Nothing is ever
// fetched: links and frames are not followed. False with `error` set past the budget.
bool AddHtml(std::string_view bytes, DocumentModel& model, Failure& error, const ChapterAnchors& anchors = {},
    const PageImages& images = {}, PageSyntax syntax = PageSyntax::Html);

// Reads the image a page refers to by `src` into `images`: a data: reference from itself, one
// with a scheme or a host (http:, https:, file:) never; a path goes to `local` with `src`,
// decoded and without its query. Gives the picture's name, empty when it is left out.
using LocalImage = std::function<QString(const QString& src, const QString& path)>;
QString TakePageImage(BookImages& images, const QString& src, const LocalImage& local);

// A whole page as calculator text (XHTML when it starts with an XML declaration), its headings
// made chapters as `chapters` says, and the images that are files in `folder` (the page's own
// folder, or below it) as its pictures; with no folder, only the images the page holds itself.
LoadedText ReadHtml(
    std::string_view bytes, ChapterMode chapters = ChapterMode::Auto, const QString& folder = {});

// The image file `path` (relative to `folder`) into `images`; one outside `folder` is never
// read.
QString TakeImageBeside(BookImages& images, const QString& folder, const QString& path);

}  // namespace gdx::fmt
