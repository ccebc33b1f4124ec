// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ZIP container read from memory (libzip), with its entries streamed through an XML reader
// that holds the document's budget: how deep the XML nests, how large a part and one piece
// of it may be, no entities of the document's own.
#include "formats/files/failure.h"
#include "formats/files/file_signature.h"

#include <QString>
#include <QXmlStreamReader>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace gdx::fmt {

class ZipContainer {
public:
    // Opens the container over `bytes`, which must outlive it; on failure `error` says why.
    // Like the word processors, it takes the first of two entries of the same name.
    static std::unique_ptr<ZipContainer> Open(std::string_view bytes, Failure& error);
    ~ZipContainer();
    ZipContainer(const ZipContainer&) = delete;
    ZipContainer& operator=(const ZipContainer&) = delete;

    bool Has(const char* name) const;
    // Whether an entry is encrypted by the container itself (a password on the ZIP file).
    bool HasEncryptedEntry() const;
    // A small entry whole (at most `limit` bytes) and its checksum checked; false with
    // `error` set when it cannot be.
    bool ReadSmall(const char* name, std::size_t limit, std::string& out, Failure& error) const;

    // One entry parsed as XML while it is inflated, a block at a time, and read to its end
    // (so that its checksum is checked) once the XML ends.
    class XmlStream {
    public:
        XmlStream(const ZipContainer& zip, const char* name);
        ~XmlStream();
        XmlStream(const XmlStream&) = delete;
        XmlStream& operator=(const XmlStream&) = delete;
        // The next token; Invalid at the end of a damaged entry or document, or past the
        // budget (see Error), and from then on.
        QXmlStreamReader::TokenType Next();
        QXmlStreamReader& Xml() { return xml_; }
        // The text of the element just started, read to its end: at most `max` characters
        // of it, the rest passed over.
        QString ElementText(qsizetype max);
        // Nothing failed when the entry was read whole and was well-formed XML.
        Failure Error() const;

    private:
        friend class ZipContainer;
        bool Feed();
        bool Fail(const Failure& error);
        void ReadToEnd();
        bool Guard(QXmlStreamReader::TokenType token);
        std::size_t KeepSpaces(char* block, std::size_t size);

        QString name_;
        zip_file* file_ = nullptr;
        QXmlStreamReader xml_;
        Failure error_;
        std::uint64_t read_ = 0;   // inflated bytes of the entry so far
        std::size_t pending_ = 0;  // bytes given to the XML reader since its last token
        std::size_t spaces_ = 0;   // white space bytes in a row, at the end of the last block
        int depth_ = 0;
        bool finished_ = false;  // the entry is read to its end, or failed
        bool ended_ = false;     // the XML is read to its end
        bool started_ = false;
        bool utf16_ = false;
    };

private:
    ZipContainer() = default;
    bool IsEncrypted(std::int64_t index) const;
    zip* archive_ = nullptr;
};

}  // namespace gdx::fmt
