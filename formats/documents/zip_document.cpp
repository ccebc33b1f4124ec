// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/zip_document.h"

#include "formats/documents/office/docx_reader.h"
#include "formats/documents/web/epub_reader.h"
#include "formats/documents/office/odt_reader.h"
#include "formats/documents/zip/zip_container.h"
#include "formats/files/file_signature.h"

#include <QCoreApplication>

#include <memory>

namespace gdx::fmt {
namespace {

QString Kind(const char* text)
{
    return QCoreApplication::translate("FileKind", text);
}

// An OpenDocument file by the kind its "mimetype" entry names.
QString OpenDocumentKind(std::string_view kind)
{
    if (kind.starts_with("spreadsheet"))
        return Kind("an OpenDocument spreadsheet");
    if (kind.starts_with("presentation"))
        return Kind("an OpenDocument presentation");
    if (kind.starts_with("graphics"))
        return Kind("an OpenDocument drawing");
    if (kind.starts_with("chart"))
        return Kind("an OpenDocument chart");
    if (kind.starts_with("formula"))
        return Kind("an OpenDocument formula");
    if (kind.starts_with("base"))
        return Kind("an OpenDocument database");
    if (kind.starts_with("image"))
        return Kind("an OpenDocument image");
    return Kind("an OpenDocument file of another kind than text");
}

// What a ZIP container that is not a text document holds, as far as its parts tell.
QString ZipKind(const ZipContainer& zip)
{
    std::string mimetype;
    Failure error;
    if (zip.Has("mimetype") && zip.ReadSmall("mimetype", 256, mimetype, error)) {
        constexpr std::string_view kOpenDocument = "application/vnd.oasis.opendocument.";
        if (mimetype.starts_with(kOpenDocument))
            return OpenDocumentKind(std::string_view(mimetype).substr(kOpenDocument.size()));
    }
    if (zip.Has("xl/workbook.xml"))
        return Kind("an Excel workbook");
    if (zip.Has("ppt/presentation.xml"))
        return Kind("a PowerPoint presentation");
    return Kind("a ZIP archive");
}

// A word processor's document with a password: on the ZIP file itself (its entries' names
// are readable, their contents not), or on an OpenDocument file's parts, which its manifest
// lists with their encryption (whatever its "mimetype" entry says, or without one).
bool IsEncryptedDocument(const ZipContainer& zip)
{
    if (zip.HasEncryptedEntry())
        return zip.Has("content.xml") || zip.Has("word/document.xml") || zip.Has("[Content_Types].xml");
    std::string manifest;
    Failure error;
    return zip.Has("META-INF/manifest.xml") &&
        zip.ReadSmall("META-INF/manifest.xml", 16 << 20, manifest, error) &&
        manifest.find("encryption-data") != std::string::npos;
}

}  // namespace

// Word processors' documents are ZIP containers of XML parts.
LoadedText ReadZipDocument(std::string_view bytes, ChapterMode chapters)
{
    Failure error;
    const std::unique_ptr<ZipContainer> zip = ZipContainer::Open(bytes, error);
    if (!zip)
        return {{}, {}, error};
    if (IsEncryptedDocument(*zip))
        return {{}, {}, PasswordProtected()};
    // The entry that tells an OpenDocument file's kind: damaged, it is said so, not guessed at.
    std::string mimetype;
    if (zip->Has("mimetype") && !zip->ReadSmall("mimetype", 256, mimetype, error))
        return {{}, {}, error};
    if (IsOdt(*zip))
        return ReadOdt(*zip, chapters);
    if (IsDocx(*zip))
        return ReadDocx(*zip, chapters);
    if (IsEpub(*zip))
        return ReadEpub(*zip, chapters);
    return {{}, {}, NotText(ZipKind(*zip))};
}

}  // namespace gdx::fmt
