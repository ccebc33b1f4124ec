// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/zip_document.h"

#include "formats/documents/docx_reader.h"
#include "formats/documents/odt_reader.h"
#include "formats/documents/zip_container.h"
#include "formats/files/file_signature.h"

#include <QCoreApplication>

#include <memory>

namespace gdx::fmt {
namespace {

// What a ZIP container that is not a text document holds, as far as its parts tell.
QString ZipKind(const ZipContainer& zip) {
    std::string mimetype;
    QString error;
    if (zip.Has("mimetype") && zip.ReadSmall("mimetype", 256, mimetype, error)) {
        if (mimetype.starts_with("application/vnd.oasis.opendocument."))
            return QCoreApplication::translate("FileKind", "an OpenDocument file that is not a text");
        if (mimetype == "application/epub+zip") return QCoreApplication::translate("FileKind", "an EPUB book");
    }
    if (zip.Has("xl/workbook.xml")) return QCoreApplication::translate("FileKind", "an Excel workbook");
    if (zip.Has("ppt/presentation.xml")) return QCoreApplication::translate("FileKind", "a PowerPoint presentation");
    return QCoreApplication::translate("FileKind", "a ZIP archive");
}

}  // namespace

// Word processors' documents are ZIP containers of XML parts.
LoadedText ReadZipDocument(std::string_view bytes) {
    QString error;
    const std::unique_ptr<ZipContainer> zip = ZipContainer::Open(bytes, error);
    if (!zip) return {{}, {}, error};
    if (IsOdt(*zip)) return ReadOdt(*zip);
    if (IsDocx(*zip)) return ReadDocx(*zip);
    return {{}, {}, NotTextMessage(ZipKind(*zip))};
}

}  // namespace gdx::fmt
