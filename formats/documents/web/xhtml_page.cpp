// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/web/xhtml_page.h"

#include "formats/documents/common/document_budget.h"

#include <climits>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace gdx::fmt {
namespace {

constexpr std::string_view kXhtml = "http://www.w3.org/1999/xhtml";
constexpr std::string_view kSvg = "http://www.w3.org/2000/svg";
constexpr std::string_view kMathMl = "http://www.w3.org/1998/Math/MathML";
constexpr std::string_view kXlink = "http://www.w3.org/1999/xlink";
constexpr std::string_view kXml = "http://www.w3.org/XML/1998/namespace";

std::string_view View(const xmlChar* s)
{
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

std::string_view View(const xmlChar* begin, const xmlChar* end)
{
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

// The namespaces gumbo knows by name; nullopt for any other.
std::optional<GumboNamespaceEnum> KnownSpace(std::string_view uri)
{
    if (uri == kXhtml)
        return GUMBO_NAMESPACE_HTML;
    if (uri == kSvg)
        return GUMBO_NAMESPACE_SVG;
    if (uri == kMathMl)
        return GUMBO_NAMESPACE_MATHML;
    return std::nullopt;
}

// A parser context and the document libxml2 makes on its own to hold what a DOCTYPE
// declares, even with SAX callbacks of ours; freeing the context leaves that to its owner.
struct FreeContext {
    void operator()(xmlParserCtxtPtr context) const
    {
        if (context->myDoc)
            xmlFreeDoc(std::exchange(context->myDoc, nullptr));
        xmlFreeParserCtxt(context);
    }
};

// libxml2 keeps global tables that its first use sets up; threads may read pages at once.
void InitializeOnce()
{
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialized;
}

}  // namespace

bool DeclaresXml(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return bytes.starts_with("<?xml") && bytes.size() > 5 &&
        (bytes[5] == ' ' || bytes[5] == '\t' || bytes[5] == '\r' || bytes[5] == '\n');
}

// libxml2's SAX callbacks, writing down what the page holds as the HTML parser's tree would
// give it.
class XhtmlPage::Recorder {
public:
    Recorder(XhtmlPage& page, std::chrono::steady_clock::time_point deadline)
        : page_(page), deadline_(deadline)
    {
    }

    static void Install(xmlSAXHandler& sax)
    {
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &StartElement;
        sax.endElementNs = &EndElement;
        sax.characters = &Characters;
        sax.ignorableWhitespace = &Characters;
        sax.cdataBlock = &Cdata;
        sax.comment = &Comment;
        sax.processingInstruction = &Instruction;
        // An entity declared or one left undeclared is the HTML parser's to read: nothing is
        // ever expanded here, so no page can grow by its entities.
        sax.entityDecl = &EntityDeclared;
        sax.reference = &UnknownEntity;
        sax.serror = &Error;
        // No internalSubset, externalSubset, resolveEntity or getEntity: no DTD and no
        // entity is looked for, within the page or outside it.
    }

    xmlParserCtxtPtr context = nullptr;
    Parse outcome = Parse::Read;

private:
    static Recorder& Of(void* user) { return *static_cast<Recorder*>(user); }

    static void StartElement(void* user, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int,
        const xmlChar**, int attributeCount, int, const xmlChar** attributes)
    {
        Recorder& r = Of(user);
        if (!r.Continue())
            return;
        if (r.open_.size() >= static_cast<std::size_t>(kMaxNesting))
            return r.Stop(Parse::NotXml);  // the HTML parser tells how deep is too deep
        const std::string_view name = View(local);
        const std::optional<GumboNamespaceEnum> known = KnownSpace(View(uri));
        // gumbo knows an element by its name as written: a prefix it does not know makes
        // it unknown.
        const bool named = !prefix || known;
        const GumboTag tag =
            named ? gumbo_tagn_enum(name.data(), static_cast<unsigned>(name.size())) : GUMBO_TAG_UNKNOWN;
        const auto space = known ? *known
            : r.open_.empty()    ? GUMBO_NAMESPACE_HTML
                                 : static_cast<GumboNamespaceEnum>(r.open_.back().space);
        r.open_.push_back(
            {Event::Start, static_cast<std::uint8_t>(space), static_cast<std::uint16_t>(tag), 0, 0, 0});

        XhtmlPage& page = r.page_;
        const auto nameAt = static_cast<std::uint32_t>(page.text_.size());
        page.text_.append(name).push_back('\0');
        const auto first = static_cast<std::uint32_t>(page.attributes_.size());
        for (int i = 0; i < attributeCount; ++i, attributes += 5) {
            Attribute a {};
            a.name = static_cast<std::uint32_t>(page.text_.size());
            const std::string_view attributeUri = View(attributes[2]);
            // As gumbo names them on SVG and MathML elements: xlink:href is "href".
            const bool local = !attributes[1] ||
                (space != GUMBO_NAMESPACE_HTML && (attributeUri == kXlink || attributeUri == kXml));
            if (!local)
                page.text_.append(View(attributes[1])).push_back(':');
            page.text_.append(View(attributes[0]));
            a.nameSize = static_cast<std::uint32_t>(page.text_.size()) - a.name;
            a.value = static_cast<std::uint32_t>(page.text_.size());
            page.text_.append(View(attributes[3], attributes[4]));
            a.valueSize = static_cast<std::uint32_t>(page.text_.size()) - a.value;
            page.attributes_.push_back(a);
        }
        page.events_.push_back({Event::Start, static_cast<std::uint8_t>(space),
            static_cast<std::uint16_t>(tag), first, static_cast<std::uint32_t>(attributeCount), nameAt});
        // The HTML parser drops the line feed that opens these, as browsers do.
        r.dropLineFeed_ = space == GUMBO_NAMESPACE_HTML &&
            (tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING || tag == GUMBO_TAG_TEXTAREA);
        r.CheckBudget();
    }

    static void EndElement(void* user, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Recorder& r = Of(user);
        if (r.outcome != Parse::Read || r.open_.empty())
            return;
        Event end = r.open_.back();
        r.open_.pop_back();
        end.kind = Event::End;
        r.page_.events_.push_back(end);
        r.dropLineFeed_ = false;
    }

    static void Characters(void* user, const xmlChar* text, int size)
    {
        Recorder& r = Of(user);
        if (r.outcome != Parse::Read || size <= 0)
            return;
        if (std::exchange(r.dropLineFeed_, false) && text[0] == '\n') {
            ++text;
            --size;
        }
        r.Text(View(text, text + size));
    }

    // Inside SVG and MathML a CDATA section is text; among HTML elements gumbo takes it for a
    // comment.
    static void Cdata(void* user, const xmlChar* text, int size)
    {
        Recorder& r = Of(user);
        r.dropLineFeed_ = false;
        if (r.outcome == Parse::Read && size > 0 && !r.open_.empty() &&
            r.open_.back().space != GUMBO_NAMESPACE_HTML)
            r.Text(View(text, text + size));
    }

    static void Comment(void* user, const xmlChar*) { Of(user).dropLineFeed_ = false; }
    static void Instruction(void* user, const xmlChar*, const xmlChar*) { Of(user).dropLineFeed_ = false; }

    static void EntityDeclared(void* user, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
    {
        Of(user).Stop(Parse::NotXml);
    }

    static void UnknownEntity(void* user, const xmlChar*) { Of(user).Stop(Parse::NotXml); }

    // A fault that makes the page not XML leaves it to the HTML parser. A prefix left
    // undeclared (epub:type with no xmlns:epub) is no such fault: the name stays as written,
    // which is how gumbo sees it.
    static void Error(void* user, xmlErrorPtr error)
    {
        if (error && error->level >= XML_ERR_ERROR && error->domain != XML_FROM_NAMESPACE)
            Of(user).Stop(Parse::NotXml);
    }

    void Text(std::string_view text)
    {
        if (!Continue())
            return;
        std::string& all = page_.text_;
        std::vector<Event>& events = page_.events_;
        // One run of text however the parser cut it (at entities, at its buffer's end).
        if (!events.empty() && events.back().kind == Event::Text)
            all.pop_back();
        else
            events.push_back({Event::Text, 0, 0, static_cast<std::uint32_t>(all.size()), 0, 0});
        all.append(text).push_back('\0');
        CheckBudget();
    }

    bool Continue()
    {
        if (outcome != Parse::Read)
            return false;
        if (++calls_ % 1024 == 0 && std::chrono::steady_clock::now() > deadline_)
            Stop(Parse::TooLong);
        return outcome == Parse::Read;
    }

    void CheckBudget()
    {
        const std::size_t bytes = page_.text_.size() + page_.events_.size() * sizeof(Event) +
            page_.attributes_.size() * sizeof(Attribute);
        if (bytes > page_.maxBytes_)
            Stop(Parse::TooLarge);
    }

    void Stop(Parse why)
    {
        if (outcome == Parse::Read)
            outcome = why;
        if (context)
            xmlStopParser(context);
    }

    XhtmlPage& page_;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<Event> open_;  // the elements open, each with its tag and namespace
    std::size_t calls_ = 0;
    bool dropLineFeed_ = false;
};

XhtmlPage::Parse XhtmlPage::Read(std::string_view bytes)
{
    events_.clear();
    attributes_.clear();
    text_.clear();
    // UTF-8 only, as the HTML parser reads it: a page in UTF-16 is for it to read.
    if (bytes.size() < 4 || bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        std::memchr(bytes.data(), '\0', 4) || static_cast<unsigned char>(bytes[0]) >= 0xFE)
        return Parse::NotXml;
    InitializeOnce();
    Recorder recorder(*this, std::chrono::steady_clock::now() + maxTime_);
    xmlSAXHandler sax {};
    Recorder::Install(sax);
    const std::unique_ptr<xmlParserCtxt, FreeContext> context(
        xmlCreatePushParserCtxt(&sax, &recorder, nullptr, 0, nullptr));
    if (!context)
        throw std::bad_alloc();
    recorder.context = context.get();
    // No entity substitution, no DTD loaded, nothing from the network; the encoding a page
    // declares is not followed (UTF-8 alone, as the HTML parser reads it).
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    xmlParseChunk(context.get(), bytes.data(), static_cast<int>(bytes.size()), 1);
    if (recorder.outcome == Parse::Read && !context->wellFormed)
        recorder.outcome = Parse::NotXml;
    if (recorder.outcome != Parse::Read) {
        events_ = {};
        attributes_ = {};
        text_ = {};
    }
    return recorder.outcome;
}

bool XhtmlPage::Feed(PageEvents& events) const
{
    std::vector<PageAttribute> attributes;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        const auto tag = static_cast<GumboTag>(e.tag);
        switch (e.kind) {
        case Event::Start: {
            attributes.clear();
            for (std::uint32_t k = e.at; k < e.at + e.count; ++k) {
                const Attribute& a = attributes_[k];
                attributes.push_back({std::string_view(text_).substr(a.name, a.nameSize),
                    std::string_view(text_).substr(a.value, a.valueSize)});
            }
            const PageEvents::Next next = events.StartElement({tag, static_cast<GumboNamespaceEnum>(e.space),
                std::string_view(text_.data() + e.name), attributes});
            if (next == PageEvents::Next::Stop)
                return false;
            if (next == PageEvents::Next::Skip)  // on past its end, which a well-formed page has
                for (std::size_t open = 1; open > 0;) {
                    const Event::Kind kind = events_[++i].kind;
                    if (kind == Event::Start)
                        ++open;
                    else if (kind == Event::End)
                        --open;
                }
            break;
        }
        case Event::Text:
            if (!events.Characters(text_.data() + e.at))
                return false;
            break;
        case Event::End:
            events.EndElement(tag);
            break;
        }
    }
    return true;
}

}  // namespace gdx::fmt
