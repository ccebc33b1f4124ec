// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An XHTML page read with libxml2's SAX parser, many times faster than the HTML parser, and
// told to the reader as the HTML parser's tree would tell it: element names as gumbo's tags,
// entities decoded, CDATA as text only inside SVG and MathML, comments and processing
// instructions left out, the line feed that opens a <pre> dropped.
//
// Only the XML the page says itself is read: no DTD, external entity or other file is ever
// loaded, and a page that declares entities, uses one XML does not know (&nbsp; without a
// DTD), is not well-formed or not UTF-8 is left to the HTML parser, which reads it as today.
#include "formats/documents/web/page_events.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::fmt {

// Whether a page says it is XML: it starts with an XML declaration.
bool DeclaresXml(std::string_view bytes);

class XhtmlPage final : public PageSource {
public:
    enum class Parse {
        Read,      // well-formed: Feed tells it
        NotXml,    // for the HTML parser to read; Feed tells nothing
        TooLong,   // past the time budget
        TooLarge,  // past the memory budget
    };
    // The budget of a page's parse, as the HTML parser's.
    XhtmlPage(std::size_t maxBytes, std::chrono::steady_clock::duration maxTime)
        : maxBytes_(maxBytes), maxTime_(maxTime)
    {
    }

    Parse Read(std::string_view bytes);
    bool Feed(PageEvents& events) const override;

private:
    class Recorder;
    // The page as it was parsed, kept until the whole of it is known to be XML.
    struct Event {
        enum Kind : std::uint8_t {
            Start,
            Text,
            End
        };
        Kind kind;
        std::uint8_t space;   // GumboNamespaceEnum
        std::uint16_t tag;    // GumboTag
        std::uint32_t at;     // Start: its first attribute; Text: its offset in text_
        std::uint32_t count;  // Start: its attributes
        std::uint32_t name;   // Start: its local name's offset in text_, NUL-ended
    };
    struct Attribute {
        std::uint32_t name, nameSize, value, valueSize;  // in text_
    };

    std::size_t maxBytes_;
    std::chrono::steady_clock::duration maxTime_;
    std::vector<Event> events_;
    std::vector<Attribute> attributes_;
    std::string text_;  // every text, NUL-ended, and every attribute's name and value
};

}  // namespace gdx::fmt
