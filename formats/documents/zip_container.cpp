// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/zip_container.h"

#include <QCoreApplication>
#include <zip.h>

namespace gdx::fmt {
namespace {

// A document's XML is a few times its text; far beyond that is a container built to blow up
// (a "zip bomb") and is refused rather than inflated without end.
constexpr std::uint64_t kMaxEntrySize = std::uint64_t{4} << 30;
constexpr std::size_t kBlock = 64 * 1024;

QString Tr(const char* text) { return QCoreApplication::translate("ZipContainer", text); }

QString Damaged(const QString& reason) {
    return Tr("The document is damaged (%1).").arg(reason);
}

QString Encrypted() { return Tr("The document is protected by a password and cannot be read."); }

}  // namespace

std::unique_ptr<ZipContainer> ZipContainer::Open(std::string_view bytes, QString& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 leaves the bytes to the caller: libzip neither copies nor frees them.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    if (!source) {
        // The text belongs to zipError, so it is copied into a QString before zip_error_fini
        // releases it.
        error = Damaged(QString::fromLocal8Bit(zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive) {
        error = Damaged(QString::fromLocal8Bit(zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        // libzip takes over the source only when the open succeeds; after a failure it is still
        // ours to free.
        zip_source_free(source);
        return nullptr;
    }
    zip_error_fini(&zipError);
    std::unique_ptr<ZipContainer> container(new ZipContainer);
    container->archive_ = archive;
    return container;
}

ZipContainer::~ZipContainer() {
    if (archive_) zip_discard(archive_);
}

bool ZipContainer::Has(const char* name) const {
    return zip_name_locate(archive_, name, 0) >= 0;
}

bool ZipContainer::IsEncrypted(std::int64_t index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A field of the stat counts only when its bit in `valid` is set. An entry whose stat fails
    // passes as not encrypted, and opening it is left to report the error.
    return zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
           (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
}

// Borrows XmlStream for its lookup, its encryption check and its closing of the entry, but reads
// file_ directly and leaves the XML reader unused.
bool ZipContainer::ReadSmall(const char* name, std::size_t limit, std::string& out, QString& error) const {
    XmlStream stream(*this, name);
    if (!stream.file_) {
        error = stream.Error();
        return false;
    }
    out.clear();
    char block[kBlock];
    for (;;) {
        const zip_int64_t n = zip_fread(stream.file_, block, sizeof block);
        if (n < 0) {
            error = Damaged(QString::fromLocal8Bit(zip_file_strerror(stream.file_)));
            return false;
        }
        if (n == 0) return true;
        // Checked before appending, so `out` stays within the limit: with a limit of 256, an entry
        // of 256 bytes passes and one of 257 fails.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            error = Damaged(Tr("%1 is far larger than it should be").arg(QString::fromUtf8(name)));
            return false;
        }
        out.append(block, static_cast<std::size_t>(n));
    }
}

ZipContainer::XmlStream::XmlStream(const ZipContainer& zip, const char* name) {
    const zip_int64_t index = zip_name_locate(zip.archive_, name, 0);
    if (index < 0) {
        error_ = Damaged(Tr("%1 is missing").arg(QString::fromUtf8(name)));
        return;
    }
    if (zip.IsEncrypted(index)) {
        error_ = Encrypted();
        return;
    }
    file_ = zip_fopen_index(zip.archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file_) error_ = Damaged(QString::fromLocal8Bit(zip_strerror(zip.archive_)));
}

ZipContainer::XmlStream::~XmlStream() {
    if (file_) zip_fclose(file_);
}

// Gives the XML reader one more inflated block. False means no more will come: either the entry
// has ended, which leaves error_ empty, or it could not be opened or read or is too large, which
// sets error_.
bool ZipContainer::XmlStream::Feed() {
    if (!file_ || finished_) return false;
    char block[kBlock];
    const zip_int64_t n = zip_fread(file_, block, sizeof block);
    if (n < 0) {
        error_ = Damaged(QString::fromLocal8Bit(zip_file_strerror(file_)));
        finished_ = true;
        return false;
    }
    read_ += static_cast<std::uint64_t>(n);
    if (read_ > kMaxEntrySize) {
        error_ = Damaged(Tr("a part inflates to more than %1 GB").arg(kMaxEntrySize >> 30));
        finished_ = true;
        return false;
    }
    if (n == 0) {
        finished_ = true;
        return false;
    }
    // QByteArray copies the block, whose stack memory is gone once Feed returns.
    xml_.addData(QByteArray(block, static_cast<qsizetype>(n)));
    return true;
}

QXmlStreamReader::TokenType ZipContainer::XmlStream::Next() {
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        // Running out of input is an error the reader recovers from once addData gives it more, so
        // Feed answers it and the loop tries again. The first call starts this way, with no data
        // yet. Any other Invalid is final.
        if (token != QXmlStreamReader::Invalid ||
            xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return token;
        if (!Feed()) return QXmlStreamReader::Invalid;
    }
}

QString ZipContainer::XmlStream::Error() const {
    // error_ goes first: when Feed fails, the reader is also left with its premature end error,
    // which would hide the real cause.
    if (!error_.isEmpty()) return error_;
    if (xml_.hasError())
        return Damaged(Tr("%1 at line %2").arg(xml_.errorString()).arg(xml_.lineNumber()));
    return {};
}

}  // namespace gdx::fmt
