// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/zip/zip_container.h"

#include "formats/documents/common/document_budget.h"

#include <QCoreApplication>
#include <new>
#include <zip.h>

namespace gdx::fmt {
namespace {

constexpr std::size_t kBlock = 64 * 1024;
// White space between tags is kept up to this many bytes in a row: a longer run shows as no
// more than a line of spaces, and is not held in memory whole.
constexpr std::size_t kMaxSpaces = 4096;

QString Tr(const char* text)
{
    return QCoreApplication::translate("ZipContainer", text);
}

Failure Damaged(const QString& detail)
{
    return Failure::Because(Failure::Kind::Damaged, Tr("the document is damaged (%1)").arg(detail));
}

Failure TooLarge(const QString& part)
{
    return Failure::Because(Failure::Kind::TooLarge,
        Tr("the document is too large to read (%1 inflates to more "
           "than %2 GiB)")
            .arg(part)
            .arg(kMaxPartSize >> 30));
}

Failure NotReadable(const QString& reason)
{
    return Failure::Because(Failure::Kind::NotReadable, reason);
}

// libzip's reason for a failed step with entry `part` (empty: the container as a whole), in
// the reader's words.
Failure ZipFailure(zip_error_t* error, const QString& part)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_CRC:
        return Damaged(Tr("%1 does not match its checksum").arg(part));
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
        return Damaged(part.isEmpty() ? Tr("it is cut short") : Tr("%1 is cut short").arg(part));
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return Damaged(Tr("the compressed data of %1 is garbled").arg(part));
    case ZIP_ER_NOZIP:
        // It starts as a ZIP container does, but the list of its entries at its end is missing.
        return Damaged(Tr("it is cut short: the list of its parts at its end is missing"));
    case ZIP_ER_INCONS:
        return Damaged(Tr("the list of its parts does not match the parts"));
    case ZIP_ER_MULTIDISK:
        return NotReadable(Tr("it is one piece of a ZIP file split into several, and cannot be read alone"));
    case ZIP_ER_COMPNOTSUPP:
        return NotReadable(Tr("its part %1 is compressed by a method this program does not know").arg(part));
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return PasswordProtected();
    case ZIP_ER_MEMORY:
        throw std::bad_alloc();  // said as everywhere else that memory runs out
    default:
        return Damaged(QString::fromLocal8Bit(zip_error_strerror(error)));
    }
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::unique_ptr<ZipContainer> ZipContainer::Open(std::string_view bytes, Failure& error)
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    // No consistency check (ZIP_CHECKCONS): word processors open containers whose entries'
    // own headers differ from the list at the end in small ways, and many programs write such.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
    if (!archive) {
        error = ZipFailure(&zipError, QString());
        zip_error_fini(&zipError);
        if (source)
            zip_source_free(source);
        return nullptr;
    }
    zip_error_fini(&zipError);
    std::unique_ptr<ZipContainer> container(new ZipContainer);
    container->archive_ = archive;
    return container;
}

ZipContainer::~ZipContainer()
{
    if (archive_)
        zip_discard(archive_);
}

bool ZipContainer::Has(const char* name) const
{
    return zip_name_locate(archive_, name, 0) >= 0;
}

bool ZipContainer::IsEncrypted(std::int64_t index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    return zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
}

bool ZipContainer::HasEncryptedEntry() const
{
    const zip_int64_t entries = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < entries; ++i)
        if (IsEncrypted(i))
            return true;
    return false;
}

bool ZipContainer::ReadSmall(const char* name, std::size_t limit, std::string& out, Failure& error) const
{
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
            error = ZipFailure(zip_file_get_error(stream.file_), stream.name_);
            return false;
        }
        if (n == 0)
            return true;
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            error = Damaged(Tr("%1 is far larger than it should be").arg(stream.name_));
            return false;
        }
        out.append(block, static_cast<std::size_t>(n));
    }
}

ZipContainer::XmlStream::XmlStream(const ZipContainer& zip, const char* name) : name_(QString::fromUtf8(name))
{
    const zip_int64_t index = zip_name_locate(zip.archive_, name, 0);
    if (index < 0) {
        Fail(Damaged(Tr("%1 is missing").arg(name_)));
        return;
    }
    if (zip.IsEncrypted(index)) {
        Fail(PasswordProtected());
        return;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxPartSize) {
        Fail(TooLarge(name_));
        return;
    }
    file_ = zip_fopen_index(zip.archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file_)
        Fail(ZipFailure(zip_get_error(zip.archive_), name_));
}

ZipContainer::XmlStream::~XmlStream()
{
    if (file_)
        zip_fclose(file_);
}

bool ZipContainer::XmlStream::Fail(const Failure& error)
{
    if (!error_.Failed())
        error_ = error;
    finished_ = true;
    return false;
}

// Runs of white space are cut to kMaxSpaces bytes in place; the count carries over from one
// block to the next. (White space bytes are never part of a longer UTF-8 sequence; a part in
// UTF-16 is passed as it is.)
std::size_t ZipContainer::XmlStream::KeepSpaces(char* block, std::size_t size)
{
    if (!started_) {
        started_ = true;
        const int b0 = static_cast<unsigned char>(block[0]),
                  b1 = size > 1 ? static_cast<unsigned char>(block[1]) : 1;
        utf16_ = (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || b0 == 0 || b1 == 0;
    }
    if (utf16_)
        return size;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = block[i];
        if (!IsSpace(c))
            spaces_ = 0;
        else if (++spaces_ > kMaxSpaces)
            continue;
        block[kept++] = c;
    }
    return kept;
}

bool ZipContainer::XmlStream::Feed()
{
    if (!file_ || finished_)
        return false;
    char block[kBlock];
    const zip_int64_t n = zip_fread(file_, block, sizeof block);
    if (n < 0)
        return Fail(ZipFailure(zip_file_get_error(file_), name_));
    read_ += static_cast<std::uint64_t>(n);
    if (read_ > kMaxPartSize)
        return Fail(TooLarge(name_));
    if (n == 0) {
        finished_ = true;
        return false;
    }
    const std::size_t kept = KeepSpaces(block, static_cast<std::size_t>(n));
    // The XML reader keeps a token's bytes until the token is whole.
    pending_ += kept;
    if (pending_ > kMaxXmlPiece)
        return Fail(Failure::Because(Failure::Kind::TooLarge,
            Tr("the document is too large to read (%1 holds a piece of more than %2 MiB "
               "between two tags)")
                .arg(name_)
                .arg(kMaxXmlPiece >> 20)));
    xml_.addData(QByteArray(block, static_cast<qsizetype>(kept)));
    return true;
}

// After the XML's end: the rest of the entry is read too, since only its last bytes let
// libzip compare the entry with its checksum.
void ZipContainer::XmlStream::ReadToEnd()
{
    while (Feed()) {
        xml_.clear();  // what follows the document is not XML that matters
        pending_ = 0;
    }
}

// The budget of each token: the depth, no entity declarations.
bool ZipContainer::XmlStream::Guard(QXmlStreamReader::TokenType token)
{
    if (token == QXmlStreamReader::StartElement && ++depth_ > kMaxNesting)
        return Fail(NestedTooDeeply());
    if (token == QXmlStreamReader::EndElement)
        --depth_;
    // Entities of its own let a small part expand to any size; word processors never write them.
    if (token == QXmlStreamReader::DTD &&
        (!xml_.entityDeclarations().isEmpty() || xml_.text().contains(QStringLiteral("<!ENTITY"))))
        return Fail(
            NotReadable(Tr("its part %1 declares XML entities of its own, which word processors never write")
                            .arg(name_)));
    return true;
}

QString ZipContainer::XmlStream::ElementText(qsizetype max)
{
    QString text;
    for (int depth = 1; depth > 0;) {
        const auto token = Next();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::Characters && text.size() < max)
            text += xml_.text().left(max - text.size());
    }
    return text;
}

QXmlStreamReader::TokenType ZipContainer::XmlStream::Next()
{
    for (;;) {
        if (error_.Failed() || ended_)
            return QXmlStreamReader::Invalid;
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token != QXmlStreamReader::Invalid) {
            pending_ = 0;
            if (!Guard(token))
                return QXmlStreamReader::Invalid;
            if (token != QXmlStreamReader::EndDocument)
                return token;
            ended_ = true;
            ReadToEnd();
            return error_.Failed() ? QXmlStreamReader::Invalid : token;
        }
        if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return token;
        if (!Feed())
            return QXmlStreamReader::Invalid;
    }
}

Failure ZipContainer::XmlStream::Error() const
{
    if (error_.Failed())
        return error_;
    if (xml_.hasError())
        return Damaged(Tr("%1 at line %2").arg(xml_.errorString()).arg(xml_.lineNumber()));
    return {};
}

}  // namespace gdx::fmt
