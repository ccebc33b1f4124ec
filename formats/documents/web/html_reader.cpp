// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/web/html_reader.h"

#include "formats/documents/web/page_events.h"
#include "formats/documents/web/xhtml_page.h"

#include "formats/pictures/picture_load.h"

#include "formats/documents/common/list_numbering.h"
#include "formats/documents/web/page_math.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <gumbo.h>
#include <initializer_list>
#include <vector>

namespace gdx::fmt {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The parser keeps a list of the page's faults; a broken page gives one per tag, and the
// list is of no use here.
constexpr int kMaxParseErrors = 100;

// What kind of block an element is: text inside it starts and ends a block of its own.
bool IsBlock(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_TEXTAREA:
        return true;
    default:
        return false;
    }
}

// What the reader never shows: the head, scripts, styles, templates, and the pronunciation
// in parentheses that ruby annotations give browsers without ruby.
bool IsHidden(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_RP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_BUTTON:
        return true;
    default:
        return false;
    }
}

int HeadingLevel(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_H1:
        return 1;
    case GUMBO_TAG_H2:
        return 2;
    case GUMBO_TAG_H3:
        return 3;
    case GUMBO_TAG_H4:
        return 4;
    case GUMBO_TAG_H5:
        return 5;
    case GUMBO_TAG_H6:
        return 6;
    default:
        return 0;
    }
}

// An element's name as the page spells it (mfrac, which gumbo knows by no tag).
QString ElementName(const PageElement& element)
{
    return QString::fromUtf8(element.name.data(), static_cast<qsizetype>(element.name.size()));
}

// A page's title is a line's worth; past this it is no book's title.
constexpr qsizetype kMaxTitle = 1024;

// Whether an attribute's list of words, split at spaces (role="doc-backlink", class="a b"),
// holds one of `words`. Asked of every element: it reads the value where it stands.
bool HasWord(const PageElement& element, std::string_view name, std::initializer_list<std::string_view> words)
{
    std::string_view list = element.Value(name);
    while (!list.empty()) {
        const std::size_t space = list.find(' ');
        const std::string_view word = list.substr(0, space);
        if (std::find(words.begin(), words.end(), word) != words.end())
            return true;
        list.remove_prefix(space == std::string_view::npos ? list.size() : space + 1);
    }
    return false;
}

// A link from a note back to where the text cites it (the "↩" behind a note's text) is for
// a reader who can follow it; the calculator's cannot, and its arrow has no character there.
bool IsBackLink(const PageElement& element)
{
    return element.tag == GUMBO_TAG_A &&
        (HasWord(element, "role", {"doc-backlink"}) || HasWord(element, "epub:type", {"backlink"}));
}

// The notes of a book, gathered in one place (pandoc's and the EPUB books' note sections), or
// one note standing where the text cites it: they go after the book's text, as a word
// processor's notes do.
bool IsNotes(const PageElement& element)
{
    return HasWord(element, "role", {"doc-endnotes", "doc-footnotes", "doc-footnote", "doc-endnote"}) ||
        HasWord(
            element, "epub:type", {"footnotes", "endnotes", "rearnotes", "footnote", "endnote", "rearnote"});
}

// A numbered list's style as the word processors' list labels know it: <ol type="a"> counts
// a, b, c; "I" upper Roman numerals.
int ListStyle(const QString& type)
{
    if (type == u"I")
        return 1;
    if (type == u"i")
        return 2;
    if (type == u"A")
        return 3;
    if (type == u"a")
        return 4;
    return 0;
}

struct List {
    bool numbered = false;
    int style = 0;
    int counter = detail::kListNotBegun;  // the number of the last item
    int start = 1;
};

// Makes blocks of a page as its parser tells it, element by element.
class Walker final : public PageEvents {
public:
    Walker(DocumentModel& model, const ChapterAnchors& anchors, const PageImages& images)
        : model_(model), anchors_(anchors), images_(images)
    {
        if (const auto start = anchors_.find(QString()); start != anchors_.end())
            chapter_ = start->second;
    }

    // False past the budget, with `error` saying which.
    bool Walk(const PageSource& page, Failure& error)
    {
        if (model_.budget.Exceeded()) {
            error = TooMuchText();
            return false;
        }
        if (!page.Feed(*this)) {
            error = error_;
            return false;
        }
        Close();
        if (model_.budget.Exceeded()) {
            error = TooMuchText();
            return false;
        }
        return true;
    }

    Next StartElement(const PageElement& element) override
    {
        if (++depth_ > kMaxNesting) {
            Fail(NestedTooDeeply());
            return Next::Stop;
        }
        const GumboTag tag = element.tag;
        if (math_) {  // inside an equation every element is the equation's
            math_->Open(ElementName(element),
                element.Attribute(tag == GUMBO_TAG_ANNOTATION_XML ? "encoding" : "mathvariant"));
            return Enter(Opened::MathPart);
        }
        if (inHead_) {  // of the head, only its first <title> is read: the page's title
            if (tag != GUMBO_TAG_TITLE || titleRead_ || opened_.back().kind != Opened::Head)
                return PassOver();
            titleRead_ = true;
            title_.clear();
            return Enter(Opened::Title);
        }
        if (model_.budget.Exceeded()) {
            Fail(TooMuchText());
            return Next::Stop;
        }
        if (tag == GUMBO_TAG_HEAD && model_.title.isEmpty()) {
            inHead_ = true;
            return Enter(Opened::Head);
        }
        if (IsHidden(tag) || IsBackLink(element))
            return PassOver();
        if (!anchors_.empty())
            if (const auto anchor = anchors_.find(element.Attribute("id"));
                anchor != anchors_.end() && !anchor->first.isEmpty()) {
                Close();
                chapter_ = anchor->second;
            }
        if (tag == GUMBO_TAG_BR) {
            Add(u'\n');
            return PassOver();
        }
        if (tag == GUMBO_TAG_MATH) {
            math_.emplace(element.Attribute("display"));
            return Enter(Opened::Math);
        }
        if (tag == GUMBO_TAG_INPUT) {
            // A task list's check box, as the word processors' documents give it: a ballot box.
            if (element.Attribute("type").compare(u"checkbox", Qt::CaseInsensitive) == 0) {
                Add(element.Has("checked") ? u'\u2612' : u'\u2610');
                Add(u' ');
            }
            return PassOver();
        }
        if (tag == GUMBO_TAG_IMG || (tag == GUMBO_TAG_IMAGE && element.space == GUMBO_NAMESPACE_SVG)) {
            Image(element);
            return PassOver();
        }
        const bool notes = IsNotes(element);
        const bool block = IsBlock(tag) || notes;
        if (block)
            Close();
        notes_ += notes ? 1 : 0;
        if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL) {
            List& list = lists_.emplace_back();
            list.numbered = tag == GUMBO_TAG_OL;
            list.style = ListStyle(element.Attribute("type"));
            bool ok = false;
            const int start = element.Attribute("start").toInt(&ok);
            list.start = ok ? detail::ClampedListNumber(start) : 1;
        } else if (tag == GUMBO_TAG_LI) {
            label_ = NextLabel(element);
        } else if (const int level = HeadingLevel(tag)) {
            heading_ = level;
        } else if (tag == GUMBO_TAG_PRE) {
            ++pre_;
        }
        return Enter(Opened::Content, block, notes);
    }

    bool Characters(const char* utf8) override
    {
        // The text stands one level below the element that holds it.
        if (depth_ >= kMaxNesting)
            return Fail(NestedTooDeeply());
        if (math_) {
            math_->Text(QString::fromUtf8(utf8));
            return true;
        }
        if (inHead_) {
            if (!opened_.empty() && opened_.back().kind == Opened::Title)
                title_ += QString::fromUtf8(utf8);
            return true;
        }
        if (model_.budget.Exceeded())
            return Fail(TooMuchText());
        Text(utf8);
        return true;
    }

    void EndElement(GumboTag tag) override
    {
        --depth_;
        const Opened opened = opened_.back();
        opened_.pop_back();
        switch (opened.kind) {
        case Opened::MathPart:
            math_->Close();
            return;
        case Opened::Math:
            EndMath();
            return;
        case Opened::Title:
            model_.title = title_.left(kMaxTitle).simplified();
            return;
        case Opened::Head:
            inHead_ = false;
            return;
        case Opened::Content:
            break;
        }
        if (opened.block)
            Close();
        notes_ -= opened.notes ? 1 : 0;
        if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL)
            lists_.pop_back();
        else if (HeadingLevel(tag))
            heading_ = 0;
        else if (tag == GUMBO_TAG_PRE)
            --pre_;
    }

private:
    // What an element the walk went into is, for when it closes.
    struct Opened {
        enum Kind : std::uint8_t {
            Content,
            Head,
            Title,
            Math,
            MathPart,
        };
        Kind kind;
        bool block = false;  // a block of its own
        bool notes = false;  // a note section
    };

    Next Enter(Opened::Kind kind, bool block = false, bool notes = false)
    {
        opened_.push_back({kind, block, notes});
        return Next::Enter;
    }

    // An element whose content is not read (hidden, or a line break or image, which has none).
    Next PassOver()
    {
        --depth_;
        return Next::Skip;
    }

    // An image the book has a picture for is a block of its own where it stands; a chapter
    // that starts here starts in front of it. One inside a heading stands after the heading,
    // which stays one title; one right after a word's letters stands after its block, so
    // that no word is cut in two.
    void Image(const PageElement& element)
    {
        if (!images_ || notes_ > 0)
            return;  // a note's text is a line at the end, without pictures
        QString src = element.Attribute(element.tag == GUMBO_TAG_IMG ? "src" : "href");
        if (src.isEmpty() && element.tag != GUMBO_TAG_IMG)
            src = element.Attribute("xlink:href");
        const QString name = images_(src);
        if (name.isEmpty() || !model_.budget.Take(static_cast<std::size_t>(name.size()) + 5))
            return;
        if (heading_ > 0 || (!block_.text.isEmpty() && !block_.text.back().isSpace())) {
            picturesAfter_.push_back(name);
            return;
        }
        Close();
        Picture(name);
    }

    void Picture(const QString& name)
    {
        DocumentBlock picture;
        picture.picture = name;
        if (chapter_)
            picture.chapterTitle = std::exchange(chapter_, std::nullopt);
        model_.blocks.push_back(std::move(picture));
    }

    // An equation in the calculator's notation, where it stands in the text, or a line of its
    // own for one displayed as a block.
    void EndMath()
    {
        const QString text = math_->Render();
        const bool display = math_->Display();
        math_.reset();
        if (display)
            Close();
        if (!text.isEmpty() && model_.budget.Take(static_cast<std::size_t>(text.size())))
            block_.text += text;
        if (display)
            Close();
    }

    // The label of a list item, counted on in its list (<li value="7"> sets the count). A
    // bullet is the one browsers show for the list's depth: a disc, inside another list a
    // circle, deeper a square, as the word processors' bullets go by level.
    QString NextLabel(const PageElement& item)
    {
        const int depth = std::min(static_cast<int>(lists_.size()) - 1, 2);
        if (lists_.empty() || !lists_.back().numbered)
            return QChar(detail::LevelBullet(std::max(depth, 0)));
        List& list = lists_.back();
        bool ok = false;
        const int value = item.Attribute("value").toInt(&ok);
        list.counter =
            ok ? detail::ClampedListNumber(value) : detail::NextListNumber(list.counter, list.start);
        const QString number = detail::ListNumber(list.counter, list.style);
        return notes_ > 0 ? number : number + u'.';  // a note's mark is its number alone
    }

    // Text as a browser shows it: outside <pre>, runs of white space are one space, none at
    // a block's start.
    void Text(const char* utf8)
    {
        const QString text = QString::fromUtf8(utf8);
        if (pre_ > 0) {
            for (QChar c : text) {
                const char16_t u = c.unicode();
                if (u != u'\r')
                    Add(u == u'\t' ? u' ' : u);
            }
            return;
        }
        // The words go in a run at a time; a run of white space gives at most one space.
        const QStringView view = text;
        for (qsizetype i = 0; i < view.size();) {
            qsizetype end = i;
            while (end < view.size() && !IsSpace(view[end].unicode()))
                ++end;
            if (end > i) {
                if (!model_.budget.Take(static_cast<std::size_t>(end - i)))
                    return;
                block_.text += view.sliced(i, end - i);
            }
            if (end == view.size())
                return;
            if (!block_.text.isEmpty() && !block_.text.endsWith(u' ') && !block_.text.endsWith(u'\n'))
                Add(u' ');
            for (i = end; i < view.size() && IsSpace(view[i].unicode());)
                ++i;
        }
    }

    static bool IsSpace(char16_t u)
    {
        return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
    }

    void Add(char16_t c)
    {
        if (!model_.budget.Take(1))
            return;
        block_.text += QChar(c);
    }

    // Ends the block being filled. A block with no text yet keeps its label for the next one
    // (a list item that starts with a paragraph or a nested list).
    void Close()
    {
        while (block_.text.endsWith(u' ') || (pre_ > 0 && block_.text.endsWith(u'\n')))
            block_.text.chop(1);
        if (!label_.isEmpty() && block_.label.isEmpty())
            block_.label = std::exchange(label_, QString());
        if (block_.text.trimmed().isEmpty()) {
            if (!block_.label.isEmpty())
                label_ = std::exchange(block_.label, QString());
            block_.text.clear();
            block_.heading = heading_;
        } else {
            block_.heading = heading_ ? heading_ : block_.heading;
            block_.note = notes_ > 0 && block_.heading == 0;
            if (chapter_)
                block_.chapterTitle = std::exchange(chapter_, std::nullopt);
            model_.blocks.push_back(std::move(block_));
            block_ = {};
            block_.heading = heading_;
        }
        for (const QString& name : std::exchange(picturesAfter_, {}))
            Picture(name);
    }

    bool Fail(const Failure& error)
    {
        if (!error_.Failed())
            error_ = error;
        return false;
    }

    DocumentModel& model_;
    const ChapterAnchors& anchors_;
    const PageImages& images_;
    DocumentBlock block_;
    std::vector<List> lists_;
    QString label_;
    std::optional<QString> chapter_;
    QStringList picturesAfter_;  // pictures inside the block being read, for after it
    Failure error_;
    int heading_ = 0;
    int pre_ = 0;
    int notes_ = 0;                 // the note sections the walk is in
    int depth_ = 0;                 // the elements open around the one being read
    std::vector<Opened> opened_;    // the elements the walk went into
    std::optional<PageMath> math_;  // the equation being read
    bool inHead_ = false;
    bool titleRead_ = false;
    QString title_;
};

// The tree gumbo parsed, told element by element.
class GumboPage final : public PageSource {
public:
    explicit GumboPage(const GumboNode* document) : document_(document) {}

    bool Feed(PageEvents& events) const override { return Children(document_->v.document.children, events); }

private:
    bool Children(const GumboVector& children, PageEvents& events) const
    {
        for (unsigned i = 0; i < children.length; ++i)
            if (!Node(static_cast<const GumboNode*>(children.data[i]), events))
                return false;
        return true;
    }

    bool Node(const GumboNode* node, PageEvents& events) const
    {
        switch (node->type) {
        case GUMBO_NODE_ELEMENT:
            return Element(node->v.element, events);
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            return events.Characters(node->v.text.text);
        default:  // comments, templates
            return true;
        }
    }

    // The name gumbo knows the element by, or for one it does not know, as the page spells it.
    static std::string_view Name(const GumboElement& element)
    {
        if (element.tag != GUMBO_TAG_UNKNOWN)
            return gumbo_normalized_tagname(element.tag);
        GumboStringPiece name = element.original_tag;
        gumbo_tag_from_original_text(&name);
        return name.data ? std::string_view(name.data, name.length) : std::string_view();
    }

    bool Element(const GumboElement& element, PageEvents& events) const
    {
        // The listener reads the attributes before it returns, so one list serves every element.
        attributes_.clear();
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            attributes_.push_back({a->name, a->value});
        }
        switch (events.StartElement({element.tag, element.tag_namespace, Name(element), attributes_})) {
        case PageEvents::Next::Stop:
            return false;
        case PageEvents::Next::Skip:
            return true;
        case PageEvents::Next::Enter:
            break;
        }
        if (!Children(element.children, events))
            return false;
        events.EndElement(element.tag);
        return true;
    }

    const GumboNode* document_;
    mutable std::vector<PageAttribute> attributes_;
};

// The parser's memory, all of it on one list, so that a parse that runs past its budget is
// left at once and everything it held freed; the tree is freed the same way, never by the
// parser's own walk down it, which a deeply nested page would take as deep on the stack.
// The parser has no limit of its own on nesting, and a page nested ten thousand levels
// deep costs it time with the square of the depth: time and memory are its budget.
class ParserArena {
public:
    static constexpr std::size_t kMaxBytes = std::size_t {32} * kMaxHtmlPage;
    static constexpr std::chrono::seconds kMaxTime {10};
    enum Escape {
        None,
        TooLong,
        TooLarge,
        OutOfMemory
    };

    ParserArena() : deadline_(std::chrono::steady_clock::now() + kMaxTime)
    {
        head_.prev = head_.next = &head_;
    }
    ~ParserArena()
    {
        for (Header* h = head_.next; h != &head_;)
            std::free(std::exchange(h, h->next));
    }
    ParserArena(const ParserArena&) = delete;
    ParserArena& operator=(const ParserArena&) = delete;

    // Parses `bytes`; null when the budget ran out, with the reason in `escape`.
    GumboOutput* Parse(GumboOptions& options, std::string_view bytes, Escape& escape)
    {
        options.allocator = &Allocate;
        options.deallocator = &Deallocate;
        options.userdata = this;
        // Nothing between here and the allocator has a destructor to skip.
        if (const int reason = setjmp(escape_); reason != 0) {
            escape = static_cast<Escape>(reason);
            return nullptr;
        }
        return gumbo_parse_with_options(&options, bytes.data(), bytes.size());
    }

private:
    struct alignas(16) Header {
        Header* prev;
        Header* next;
        std::size_t size;
    };

    static void* Allocate(void* user, std::size_t size)
    {
        auto& arena = *static_cast<ParserArena*>(user);
        if (++arena.calls_ % 1024 == 0 && std::chrono::steady_clock::now() > arena.deadline_)
            std::longjmp(arena.escape_, TooLong);
        if (size > kMaxBytes - arena.bytes_)
            std::longjmp(arena.escape_, TooLarge);
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!h)
            std::longjmp(arena.escape_, OutOfMemory);
        h->size = size;
        h->prev = &arena.head_;
        h->next = arena.head_.next;
        h->next->prev = h;
        arena.head_.next = h;
        arena.bytes_ += size;
        return h + 1;
    }

    static void Deallocate(void* user, void* block)
    {
        if (!block)
            return;
        auto& arena = *static_cast<ParserArena*>(user);
        Header* h = static_cast<Header*>(block) - 1;
        h->prev->next = h->next;
        h->next->prev = h->prev;
        arena.bytes_ -= h->size;
        std::free(h);
    }

    Header head_ {};
    std::jmp_buf escape_ {};
    std::size_t bytes_ = 0;
    std::size_t calls_ = 0;
    std::chrono::steady_clock::time_point deadline_;
};

Failure ParseBudgetFailure(ParserArena::Escape escape)
{
    if (escape == ParserArena::OutOfMemory)
        throw std::bad_alloc();  // said as everywhere else
    if (escape == ParserArena::TooLarge)
        return Failure::Because(Failure::Kind::TooLarge,
            QCoreApplication::translate("HtmlReader",
                "the page is too complex to read (its parse "
                "would take more than %1 MiB)")
                .arg(ParserArena::kMaxBytes >> 20));
    return Failure::Because(Failure::Kind::TooDeep,
        QCoreApplication::translate("HtmlReader",
            "the page is too complex to read (its parse would "
            "take more than %1 seconds); it may be nested "
            "too deeply")
            .arg(ParserArena::kMaxTime.count()));
}

}  // namespace

bool AddHtml(std::string_view bytes, DocumentModel& model, Failure& error, const ChapterAnchors& anchors,
    const PageImages& images, PageSyntax syntax)
{
    if (bytes.size() > kMaxHtmlPage) {
        error = HtmlTooLarge();
        return false;
    }
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    if (syntax == PageSyntax::Xhtml) {
        // The XML parser is many times faster; what it cannot read goes to the HTML parser.
        XhtmlPage page(ParserArena::kMaxBytes, ParserArena::kMaxTime);
        switch (page.Read(bytes)) {
        case XhtmlPage::Parse::Read:
            return Walker(model, anchors, images).Walk(page, error);
        case XhtmlPage::Parse::TooLong:
            error = ParseBudgetFailure(ParserArena::TooLong);
            return false;
        case XhtmlPage::Parse::TooLarge:
            error = ParseBudgetFailure(ParserArena::TooLarge);
            return false;
        case XhtmlPage::Parse::NotXml:
            break;
        }
    }
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = kMaxParseErrors;
    ParserArena arena;
    ParserArena::Escape escape = ParserArena::None;
    const GumboOutput* output = arena.Parse(options, bytes, escape);
    if (!output) {
        error = ParseBudgetFailure(escape);
        return false;
    }
    return Walker(model, anchors, images).Walk(GumboPage(output->document), error);
}

QString TakePageImage(BookImages& images, const QString& src, const LocalImage& local)
{
    const QString reference = src.trimmed();
    if (reference.isEmpty())
        return {};
    if (reference.startsWith(QLatin1StringView("data:"), Qt::CaseInsensitive))
        return images.TakeDataUri(reference);
    const QUrl url(reference);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty()) {
        images.Refuse(reference,
            QCoreApplication::translate("HtmlReader", "it is not in the book, and nothing is fetched"));
        return {};
    }
    const QString path = url.path(QUrl::FullyDecoded);
    return path.isEmpty() ? QString() : local(reference, path);
}

QString TakeImageBeside(BookImages& images, const QString& folder, const QString& path)
{
    const QString shown = QDir::cleanPath(path);
    if (folder.isEmpty()) {
        images.Refuse(
            shown, QCoreApplication::translate("HtmlReader", "the page was not read from a folder"));
        return {};
    }
    const QString outside =
        QCoreApplication::translate("HtmlReader", "it is outside the page's folder, which alone is read");
    if (QDir::isAbsolutePath(shown) || shown == u".." || shown.startsWith(QLatin1StringView("../"))) {
        images.Refuse(shown, outside);
        return {};
    }
    const QString full = QDir::cleanPath(folder + u'/' + shown);
    return images.Take(shown, QFileInfo(shown).completeBaseName(), [&](QByteArray& bytes) {
        // Followed through its links, the file must still be in the page's folder or below it.
        const QString file = QFileInfo(full).canonicalFilePath();
        if (file.isEmpty())
            return QCoreApplication::translate("HtmlReader", "there is no such file beside the page");
        QString home = QFileInfo(folder).canonicalFilePath();
        if (!home.endsWith(u'/'))
            home += u'/';
        if (!file.startsWith(home))
            return outside;
        std::string read;
        if (const Failure error = ReadImageFile(file, read, kMaxBookImageBytes); error.Failed())
            return error.reason;
        bytes = QByteArray(read.data(), static_cast<qsizetype>(read.size()));
        return QString();
    });
}

namespace {

// A page that opens with its own title as a heading of the level its chapters have (pandoc's
// title block) names the book: that heading is a line, as a word processor's title is, not a
// chapter with nothing in it. A lone heading stays one: it may be the one chapter.
void TitleIsNoChapter(DocumentModel& page)
{
    std::vector<DocumentBlock>& blocks = page.blocks;
    if (blocks.empty() || blocks.front().heading == 0 || page.title.isEmpty() ||
        blocks.front().text.simplified() != page.title)
        return;
    const int level = blocks.front().heading;
    if (std::any_of(
            blocks.begin() + 1, blocks.end(), [&](const DocumentBlock& b) { return b.heading == level; }))
        blocks.front().heading = 0;
}

}  // namespace

LoadedText ReadHtml(std::string_view bytes, ChapterMode chapters, const QString& folder)
{
    DocumentModel model;
    Failure error;
    BookImages images;
    const PageImages pageImages = [&](const QString& src) {
        return TakePageImage(images, src,
            [&](const QString&, const QString& path) { return TakeImageBeside(images, folder, path); });
    };
    const PageSyntax syntax = DeclaresXml(bytes) ? PageSyntax::Xhtml : PageSyntax::Html;
    if (!AddHtml(bytes, model, error, {}, pageImages, syntax))
        return {{}, {}, error};
    TitleIsNoChapter(model);
    LoadedText loaded;
    detail::DocumentText out(loaded.unmapped);
    WriteBlocks(model, out, chapters);
    if (out.FinishInto(loaded, chapters))
        images.Finish(loaded);
    return loaded;
}

}  // namespace gdx::fmt
