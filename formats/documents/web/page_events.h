// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a page holds, as its parser hands it to the reader that makes blocks of it: an element
// opens with its tag and attributes, text, the element closes. The HTML parser's tree and the
// XML parser's events both come this way, so that a page gives the same blocks whichever
// parser read it.
#include <QString>
#include <gumbo.h>
#include <span>
#include <string_view>

namespace gdx::fmt {

// An attribute by the name gumbo gives it: "id", "href", "xml:lang"; on an SVG or MathML
// element, an XLink or XML attribute by its local name ("href" for xlink:href).
struct PageAttribute {
    std::string_view name;
    std::string_view value;  // UTF-8, entities decoded
};

struct PageElement {
    GumboTag tag = GUMBO_TAG_UNKNOWN;  // as gumbo_tagn_enum names it; UNKNOWN for any other name
    GumboNamespaceEnum space = GUMBO_NAMESPACE_HTML;
    std::string_view name;  // without a prefix, as the page spells it (mfrac, which gumbo does not know)
    std::span<const PageAttribute> attributes;

    // The value of the first attribute of that name; empty when there is none.
    std::string_view Value(std::string_view name) const
    {
        for (const PageAttribute& a : attributes)
            if (a.name == name)
                return a.value;
        return {};
    }

    QString Attribute(std::string_view name) const
    {
        const std::string_view value = Value(name);
        return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    }

    bool Has(std::string_view name) const
    {
        for (const PageAttribute& a : attributes)
            if (a.name == name)
                return true;
        return false;
    }
};

class PageEvents {
public:
    // What the parser does with an element just opened: go into it (and close it after its
    // content), pass over its content and its close, or stop reading the page.
    enum class Next {
        Enter,
        Skip,
        Stop
    };
    virtual Next StartElement(const PageElement& element) = 0;
    // A run of text, UTF-8 and ending in a NUL; false stops reading the page.
    virtual bool Characters(const char* utf8) = 0;
    virtual void EndElement(GumboTag tag) = 0;

protected:
    ~PageEvents() = default;
};

// A parsed page, told to someone who listens: false when the listener stopped it.
class PageSource {
public:
    virtual bool Feed(PageEvents& events) const = 0;

protected:
    ~PageSource() = default;
};

}  // namespace gdx::fmt
