// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/documents/common/loaded_text.h"

#include <QString>
#include <string_view>

namespace gdx::fmt {

// Whether the bytes are an RTF document: "{\rtf", after a UTF-8 byte order mark or not.
bool IsRtf(std::string_view bytes);

// Whether the bytes are an HTML or XHTML page: "<!DOCTYPE html", "<html", or an XML
// declaration followed by the XHTML namespace, after a UTF-8 byte order mark, white space
// and comments.
bool IsHtml(std::string_view bytes);

// Whether a file's name says it holds Markdown: ".md" or ".markdown", in any case.
bool IsMarkdownName(const QString& fileName);

// The readers of the documents that need libraries of their own (libzip, gumbo, md4c), handed
// to LoadText: the library's own (formats/documents/document_readers.h), or the batch tool's
// module's, which it loads only when a document comes.
struct DocumentReaders {
    LoadedText (*zipDocument)(std::string_view bytes, ChapterMode chapters);  // .odt, .docx, EPUB
    // `folder`: where a page's image files are (empty: none, as for standard input).
    LoadedText (*html)(std::string_view bytes, ChapterMode chapters, const QString& folder);
    LoadedText (*markdown)(std::string_view bytes, ChapterMode chapters, const QString& folder);
    // Tells the pictures among the images a reader gathered without decoding them (an RTF
    // document's), leaving out the others with their "_PIC" lines (fmt::CheckBookImages).
    void (*bookImages)(LoadedText& loaded);
};

// The text of a file's bytes. Auto tells the kind by the content: RTF, UTF-16 with its byte
// order mark, an HTML page, a word processor's document or an EPUB book, a calculator file,
// plain text (UTF-8 or raw calculator codes); a file that is none of these (an image, a
// program, an archive...) is refused with a message naming what it seems to be. Of a
// calculator file the text variable `calcVar` is read ("name" or "folder\name"), the first
// one when it is empty. A book's structure becomes chapters as `chapters` says. Zip-based
// documents, HTML and Markdown are read by `readers`; an HTML page or Markdown book takes its
// pictures from the image files in `folder`, where it was read (none when empty); the other
// books hold their own.
LoadedText LoadText(std::string_view bytes, const DocumentReaders& readers,
    InputFormat format = InputFormat::Auto, const QString& calcVar = {},
    ChapterMode chapters = ChapterMode::Auto, const QString& folder = {});

// The format a file of this name is read as when its content does not tell: Markdown by its
// name, else Auto.
InputFormat FormatByName(std::string_view bytes, const QString& fileName);

// What the editor's Open reads: what LoadText reads by content (Markdown by the file's name),
// but a file with runs of NUL bytes early on is refused as binary data too (the batch tool
// takes such bytes as codes). A page's images are looked for beside `fileName`.
LoadedText OpenText(std::string_view bytes, const DocumentReaders& readers, const QString& fileName = {});

}  // namespace gdx::fmt
