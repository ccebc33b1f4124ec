// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ZIP container read from memory (libzip), with its entries streamed through an XML reader.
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
    static std::unique_ptr<ZipContainer> Open(std::string_view bytes, QString& error);
    ~ZipContainer();
    ZipContainer(const ZipContainer&) = delete;
    ZipContainer& operator=(const ZipContainer&) = delete;

    bool Has(const char* name) const;
    // A small entry whole (at most `limit` bytes); false with `error` set when it cannot be.
    bool ReadSmall(const char* name, std::size_t limit, std::string& out, QString& error) const;

    // One entry parsed as XML while it is inflated, a block at a time.
    class XmlStream {
    public:
        XmlStream(const ZipContainer& zip, const char* name);
        ~XmlStream();
        XmlStream(const XmlStream&) = delete;
        XmlStream& operator=(const XmlStream&) = delete;
        // The next token; Invalid at the end of a damaged entry or document (see Error).
        QXmlStreamReader::TokenType Next();
        QXmlStreamReader& Xml() { return xml_; }
        // Empty when the entry was read whole and was well-formed XML.
        QString Error() const;

    private:
        friend class ZipContainer;
        bool Feed();
        zip_file* file_ = nullptr;
        QXmlStreamReader xml_;
        QString error_;
        std::uint64_t read_ = 0;
        bool finished_ = false;
    };

private:
    ZipContainer() = default;
    bool IsEncrypted(std::int64_t index) const;
    zip* archive_ = nullptr;
};

}  // namespace gdx::fmt
