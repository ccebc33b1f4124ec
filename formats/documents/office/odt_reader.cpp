// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/office/odt_reader.h"
#include "formats/documents/common/field_date.h"

#include "formats/documents/images/book_images.h"
#include "formats/documents/common/document_text.h"
#include "formats/documents/common/list_numbering.h"
#include "formats/documents/office/office_math_xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gdx::fmt {
namespace {

constexpr std::size_t kMaxSmallEntry = 16 << 20;  // the manifest: a line for each part
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kDraw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString kNumber = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");

// A level of a list style: its label is a bullet, or numbers of some levels between a prefix
// and a suffix.
struct ListLevelStyle {
    bool bullet = false;
    QString bulletChar;
    QString prefix, suffix;
    int style = 0;  // the list number style, as in RtfLists
    int displayLevels = 1;
    int start = 1;
};

using ListStyle = std::array<ListLevelStyle, detail::RtfLists::kLevels>;
using Counters = detail::ListCounters;

// How a class of notes (footnotes, endnotes) is numbered.
struct NoteNumbering {
    int style = 0;
    int offset = 0;  // what the first note's number is above 1
    int count = 0;   // automatic notes so far
};

// A table cell or row shown `times` more than once, from where its text began.
struct Repeated {
    std::size_t mark = 0;
    std::uint64_t times = 0;
};

// Spreadsheets repeat a cell across all their columns; no table shows more than this.
constexpr std::uint64_t kMaxRepeat = std::uint64_t {1} << 32;

// A label's prefix, suffix or bullet is a character or two; a longer one is cut, so that no
// label is longer than a line.
QString LabelPart(QStringView value)
{
    return value.left(64).toString();
}

int NumberStyle(QStringView format)
{
    if (format.isEmpty())
        return 255;
    if (format == u"I")
        return 1;
    if (format == u"i")
        return 2;
    if (format == u"A")
        return 3;
    if (format == u"a")
        return 4;
    return 0;
}

// Documents define a few dozen list styles; past this many, further ones are not kept.
constexpr std::size_t kMaxListStyles = 1 << 14;
// How many parents a style's list style is looked for through (a loop of parents ends here).
constexpr int kMaxStyleChain = 32;

// Elements whose content is not the document's shown text.
bool Skipped(const QXmlStreamReader& xml)
{
    // A tracked deletion's text (in text:tracked-changes) is left out: the text reads as it
    // stands once the changes are accepted.
    static const QSet<QString> text = {QStringLiteral("tracked-changes"),
        QStringLiteral("table-of-content-source"), QStringLiteral("alphabetical-index-source"),
        QStringLiteral("illustration-index-source"), QStringLiteral("table-index-source"),
        QStringLiteral("object-index-source"), QStringLiteral("user-index-source"),
        QStringLiteral("bibliography-source"), QStringLiteral("sequence-decls"),
        QStringLiteral("variable-decls"), QStringLiteral("user-field-decls"),
        QStringLiteral("dde-connection-decls"), QStringLiteral("hidden-text"),
        QStringLiteral("hidden-paragraph"), QStringLiteral("ruby-text"), QStringLiteral("note-citation")};
    const QStringView ns = xml.namespaceUri();
    const QStringView name = xml.name();
    if (ns == kText)
        return text.contains(name.toString());
    if (ns == kOffice)
        return name == u"annotation" || name == u"forms" || name == u"annotation-end";
    if (ns == kSvg)
        return name == u"title" || name == u"desc";
    return false;
}

class OdtReader {
public:
    OdtReader(const ZipContainer& zip, LoadedText& out, ChapterMode chapters)
        : zip_(zip), out_(out), text_(out.unmapped), chapters_(chapters)
    {
    }

    void Run()
    {
        if (ReadPart("styles.xml", false) && ReadPart("content.xml", true) &&
            text_.FinishInto(out_, chapters_))
            images_.Finish(out_);
    }

private:
    bool ReadPart(const char* name, bool body)
    {
        if (!body && !zip_.Has(name))
            return true;
        ZipContainer::XmlStream stream(zip_, name);
        for (;;) {
            const auto token = stream.Next();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                break;
            QXmlStreamReader& xml = stream.Xml();
            if (token == QXmlStreamReader::StartElement)
                Start(xml, stream, body);
            else if (token == QXmlStreamReader::EndElement)
                End(xml);
            else if (token == QXmlStreamReader::Characters && inParagraph_ > 0 && !InHiddenSpan())
                Characters(xml.text());
            if (text_.Budget().Exceeded())
                break;
        }
        if (stream.Error().Failed()) {
            out_.error = stream.Error();
            return false;
        }
        if (text_.Budget().Exceeded()) {
            out_.error = TooMuchText();
            return false;
        }
        return true;
    }

    bool InHiddenSpan() const { return hiddenSpans_ > 0; }

    void Start(QXmlStreamReader& xml, ZipContainer::XmlStream& stream, bool body)
    {
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (Skipped(xml))
            return SkipElement(stream);
        if (ns == kStyle && name == u"style")
            return StyleStart(attributes);
        if (ns == kStyle && name == u"text-properties")
            return TextProperties(attributes);
        if (ns == kText && name == u"notes-configuration")
            return NotesConfiguration(attributes);
        if (ns == kText && name == u"outline-style") {
            inOutlineStyle_ = hasOutline_ = true;
            outline_ = ListStyle {};
            for (ListLevelStyle& l : outline_)
                l.style = NumberStyle({});  // a level not described has no number
            return;
        }
        if (ns == kText && name == u"outline-level-style")
            return ListLevelStyleStart(false, attributes);
        if (ns == kText && name == u"list-style") {
            listStyleName_ = attributes.value(kStyle, QStringLiteral("name")).toString();
            if (listStyles_.size() < kMaxListStyles || listStyles_.contains(listStyleName_))
                listStyles_[listStyleName_] = ListStyle {};
            return;
        }
        if (ns == kNumber && (name == u"date-style" || name == u"time-style")) {
            dataStyleName_ = attributes.value(kStyle, QStringLiteral("name")).toString();
            dataStyle_ = {};
            return;
        }
        if (ns == kNumber && !dataStyleName_.isEmpty()) {
            if (name == u"text")
                dataStyle_.Text(stream.ElementText(64));
            else
                dataStyle_.Element(name, attributes.value(kNumber, QStringLiteral("style")) == u"long",
                    attributes.value(kNumber, QStringLiteral("textual")) == u"true");
            return;
        }
        if (ns == kText && (name == u"list-level-style-number" || name == u"list-level-style-bullet"))
            return ListLevelStyleStart(name == u"list-level-style-bullet", attributes);
        if (ns == kText && name == u"list-level-style-image")  // a picture for a bullet
            return ListLevelStyleStart(true, attributes, true);
        if (!body)
            return;
        if (ns == kText && name == u"section" &&
            attributes.value(kText, QStringLiteral("display")) == u"none")
            return SkipElement(stream);
        if (ns == kTable && (name == u"table-cell" || name == u"covered-table-cell"))
            return RepeatStart(attributes.value(kTable, QStringLiteral("number-columns-repeated")));
        if (ns == kText && name == u"list")
            return ListStart(attributes);
        if (ns == kText && (name == u"list-item" || name == u"list-header"))
            return ListItemStart(name == u"list-item", attributes);
        if (ns == kText && name == u"h")
            return HeadingStart(attributes);
        if (ns == kText && name == u"p")
            return ParagraphStart(attributes);
        if (inParagraph_ == 0)
            return;
        if (ns == kText && name == u"span")
            return SpanStart(attributes);
        if (ns == kText && name == u"s")
            return Spaces(attributes.value(kText, QStringLiteral("c")));
        if (ns == kText && name == u"tab")
            return text_.Tab();
        if (ns == kText && name == u"line-break")
            return text_.LineBreak();
        if (ns == kText && name == u"note")
            return inNoteBody_ ? SkipElement(stream) : NoteStart(stream);
        if (ns == kText && (name == u"date" || name == u"time"))
            return DateField(stream, attributes, name == u"time");
        if (ns == kDraw && name == u"text-box") {
            boxSpaces_.push_back(lastWasSpace_);
            return text_.BeginBox(frameFloats_);
        }
        if (ns == kDraw && name == u"frame") {
            frameShown_ = false;
            frameFloats_ = attributes.value(kText, QStringLiteral("anchor-type")) != u"as-char";
            return;
        }
        if (ns == kDraw && name == u"object") {
            frameShown_ = true;  // the frame's image is the object's stand-in
            return Formula(
                attributes.value(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href")));
        }
        if (ns == kDraw && name == u"image")
            return Image(
                attributes.value(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href")));
        if (ns == kText && name == u"number")
            labelled_ = true;  // the label as written
    }

    void End(QXmlStreamReader& xml)
    {
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (ns == kText && (name == u"p" || name == u"h"))
            return ParagraphEnd();
        if (ns == kText && name == u"span")
            return SpanEnd();
        if (ns == kText && name == u"list")
            return ListEnd();
        if (ns == kText && name == u"note-body")
            return text_.EndNote();
        if (ns == kDraw && name == u"text-box")
            return BoxEnd();
        if (ns == kNumber && (name == u"date-style" || name == u"time-style") && !dataStyleName_.isEmpty()) {
            if (dataStyles_.size() < kMaxListStyles || dataStyles_.contains(dataStyleName_))
                dataStyles_[dataStyleName_] = dataStyle_.Picture();
            dataStyleName_.clear();
        }
        if (ns == kText && name == u"list-style")
            listStyleName_.clear();
        if (ns == kText && name == u"outline-style")
            inOutlineStyle_ = false;
        // A text table's row said to stand several times stands once, as word processors show
        // it: only its cells repeat.
        if (ns == kTable && (name == u"table-cell" || name == u"covered-table-cell"))
            RepeatEnd();
    }

    void RepeatStart(QStringView count)
    {
        const std::uint64_t times = std::clamp<std::uint64_t>(count.toULongLong(), 1, kMaxRepeat) - 1;
        repeats_.push_back({times > 0 ? text_.RepeatMark() : 0, times});
    }

    void RepeatEnd()
    {
        if (repeats_.empty())
            return;
        const Repeated r = repeats_.back();
        repeats_.pop_back();
        if (r.times > 0)
            text_.Repeat(r.mark, r.times);
    }

    void SkipElement(ZipContainer::XmlStream& stream)
    {
        for (int depth = 1; depth > 0;) {
            const auto token = stream.Next();
            if (token == QXmlStreamReader::Invalid)
                return;
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
        }
    }

    // Spans in a text style whose text is not displayed.
    void StyleStart(const QXmlStreamAttributes& attributes)
    {
        styleName_ = attributes.value(kStyle, QStringLiteral("name")).toString();
        const QStringView list = attributes.value(kStyle, QStringLiteral("list-style-name"));
        const QStringView parent = attributes.value(kStyle, QStringLiteral("parent-style-name"));
        if (attributes.value(kStyle, QStringLiteral("family")) == u"paragraph" && !styleName_.isEmpty() &&
            (!list.isEmpty() || !parent.isEmpty()) && paragraphStyles_.size() < kMaxListStyles)
            paragraphStyles_[styleName_] = {list.toString(), parent.toString()};
    }

    // The list style a paragraph style gives the items of a list that names none, its own
    // or one it inherits.
    QString ParagraphListStyle(QString style) const
    {
        for (int depth = 0; depth < kMaxStyleChain && !style.isEmpty(); ++depth) {
            const auto found = paragraphStyles_.find(style);
            if (found == paragraphStyles_.end())
                return {};
            if (!found->second.list.isEmpty())
                return found->second.list;
            style = found->second.parent;
        }
        return {};
    }
    void TextProperties(const QXmlStreamAttributes& attributes)
    {
        if (attributes.value(kText, QStringLiteral("display")) == u"none" && !styleName_.isEmpty())
            hiddenStyles_.insert(styleName_);
    }
    void SpanStart(const QXmlStreamAttributes& attributes)
    {
        const bool hidden =
            hiddenStyles_.contains(attributes.value(kText, QStringLiteral("style-name")).toString());
        spans_.push_back(hidden);
        if (hidden)
            ++hiddenSpans_;
    }
    void SpanEnd()
    {
        if (spans_.empty())
            return;
        if (spans_.back())
            --hiddenSpans_;
        spans_.pop_back();
    }

    // The notes' number format and first number, for footnotes or endnotes.
    void NotesConfiguration(const QXmlStreamAttributes& a)
    {
        NoteNumbering& n =
            a.value(kText, QStringLiteral("note-class")) == u"endnote" ? endnotes_ : footnotes_;
        if (a.hasAttribute(kStyle, QStringLiteral("num-format")))
            n.style = NumberStyle(a.value(kStyle, QStringLiteral("num-format")));
        n.offset = detail::ClampedListNumber(a.value(kText, QStringLiteral("start-value")).toLongLong());
    }

    void ListLevelStyleStart(bool bullet, const QXmlStreamAttributes& a, bool picture = false)
    {
        const auto style = listStyles_.find(listStyleName_);
        const int level = a.value(kText, QStringLiteral("level")).toInt() - 1;
        if ((!inOutlineStyle_ && style == listStyles_.end()) || level < 0 ||
            level >= detail::RtfLists::kLevels)
            return;
        ListLevelStyle& l = (inOutlineStyle_ ? outline_ : style->second)[static_cast<std::size_t>(level)];
        l.bullet = bullet;
        l.bulletChar = LabelPart(a.value(kText, QStringLiteral("bullet-char")));
        if (picture)
            l.bulletChar = QStringLiteral("\u2022");  // a picture's bullet is drawn as the usual one
        l.prefix = LabelPart(a.value(kStyle, QStringLiteral("num-prefix")));
        l.suffix = LabelPart(a.value(kStyle, QStringLiteral("num-suffix")));
        l.style = NumberStyle(a.value(kStyle, QStringLiteral("num-format")));
        l.displayLevels = std::max(1, a.value(kText, QStringLiteral("display-levels")).toInt());
        if (a.hasAttribute(kText, QStringLiteral("start-value")))
            l.start = detail::ClampedListNumber(a.value(kText, QStringLiteral("start-value")).toLongLong());
    }

    // A list nested in a list item counts one level deeper; a list that is not nested starts
    // its numbers afresh unless it says it continues the one before.
    void ListStart(const QXmlStreamAttributes& a)
    {
        List list;
        list.style = a.value(kText, QStringLiteral("style-name")).toString();
        if (!lists_.empty() && list.style.isEmpty())
            list.style = lists_.back().style;
        list.level = static_cast<int>(lists_.size());
        if (lists_.empty() && listStyles_.contains(list.style)) {
            // A list goes on from the one it names, or from the last list of its style, or
            // starts afresh.
            list.id = a.value(QStringLiteral("http://www.w3.org/XML/1998/namespace"), QStringLiteral("id"))
                          .toString();
            const auto named = listsById_.find(a.value(kText, QStringLiteral("continue-list")).toString());
            if (named != listsById_.end())
                counters_[list.style] = named->second;
            else if (a.value(kText, QStringLiteral("continue-numbering")) != u"true")
                counters_[list.style].fill(detail::kListNotBegun);
        }
        lists_.push_back(list);
    }

    void ListEnd()
    {
        if (lists_.empty())
            return;
        const List& list = lists_.back();
        if (!list.id.isEmpty() && (listsById_.size() < kMaxListStyles || listsById_.contains(list.id)))
            listsById_[list.id] = counters_[list.style];
        lists_.pop_back();
    }

    void ListItemStart(bool item, const QXmlStreamAttributes& a)
    {
        if (lists_.empty())
            return;
        pendingLabel_ = item;
        itemStyle_ = item ? a.value(kText, QStringLiteral("style-override")).toString() : QString();
        if (item && a.hasAttribute(kText, QStringLiteral("start-value")) &&
            listStyles_.contains(lists_.back().style)) {
            const int level = std::min(lists_.back().level, detail::RtfLists::kLevels - 1);
            counters_[lists_.back().style][static_cast<std::size_t>(level)] =
                detail::ClampedListNumber(a.value(kText, QStringLiteral("start-value")).toLongLong() - 1);
        }
    }

    // A list that names no style takes its paragraphs' one; with none there, or one the
    // document does not define, it is a bulleted list, as word processors show it. A heading
    // there has only the outline's number.
    QString NextLabel()
    {
        const List& list = lists_.back();
        const QString name = list.style.isEmpty() ? ParagraphListStyle(paragraphStyle_) : list.style;
        if (name.isEmpty() && headingDepth_ > 0)
            return {};
        auto found = listStyles_.find(name);
        // An item may show its number in another list style; it still counts in its list.
        if (const auto item = listStyles_.find(std::exchange(itemStyle_, {})); item != listStyles_.end())
            found = item;
        static const ListStyle bullets = [] {
            ListStyle style;
            for (ListLevelStyle& l : style) {
                l.bullet = true;
                l.bulletChar = QStringLiteral("\u2022");
            }
            return style;
        }();
        return LevelLabel(found == listStyles_.end() ? bullets : found->second, counters_[name],
            std::min(list.level, detail::RtfLists::kLevels - 1), headingDepth_ == 0);
    }

    // The label of the next paragraph at `level` counted with `counters`: its own number and
    // those of the levels above it that it shows. A paragraph deeper than any before it (under
    // a list header) begins the levels above it at their start, so that the next item up
    // counts on from there; a heading below a level the outline skipped, in a list or not,
    // shows that level's start without beginning it.
    static QString LevelLabel(const ListStyle& style, Counters& counters, int level, bool beginSkipped)
    {
        const ListLevelStyle& l = style[static_cast<std::size_t>(level)];
        counters[static_cast<std::size_t>(level)] =
            detail::NextListNumber(counters[static_cast<std::size_t>(level)], l.start);
        std::fill(counters.begin() + level + 1, counters.end(), detail::kListNotBegun);
        for (int above = 0; above < level && beginSkipped; ++above)
            if (counters[static_cast<std::size_t>(above)] == detail::kListNotBegun)
                counters[static_cast<std::size_t>(above)] = style[static_cast<std::size_t>(above)].start;
        if (l.bullet)
            return l.bulletChar.isEmpty() ? QString() : QString(QChar(detail::LevelBullet(level)));
        if (l.style == 255)
            return l.prefix + l.suffix;
        QString numbers;
        for (int shown = std::max(0, level - l.displayLevels + 1); shown <= level; ++shown) {
            const ListLevelStyle& at = style[static_cast<std::size_t>(shown)];
            const int value = counters[static_cast<std::size_t>(shown)] == detail::kListNotBegun
                ? at.start
                : counters[static_cast<std::size_t>(shown)];
            if (!numbers.isEmpty())
                numbers += u'.';
            numbers += detail::ListNumber(value, at.style);
        }
        return l.prefix + numbers + l.suffix;
    }

    // A heading outside a list is numbered by the document's outline style, when it has one.
    void HeadingStart(const QXmlStreamAttributes& a)
    {
        ParagraphStart(a);
        headingDepth_ = inParagraph_;
        const int level = std::clamp(a.value(kText, QStringLiteral("outline-level")).toInt(), 1,
                              detail::RtfLists::kLevels) -
            1;
        if (hasOutline_ && lists_.empty() && a.value(kText, QStringLiteral("is-list-header")) != u"true") {
            pendingOutline_ = level;
            // A heading may start its level's numbers again: at the number it gives, or at the
            // level's first when it gives none that a number can be.
            if (a.value(kText, QStringLiteral("restart-numbering")) == u"true") {
                bool given = false;
                const long long value = a.value(kText, QStringLiteral("start-value")).toLongLong(&given);
                const int start = given && value >= 0 ? detail::ClampedListNumber(value)
                                                      : outline_[static_cast<std::size_t>(level)].start;
                outlineCounters_[static_cast<std::size_t>(level)] = detail::ClampedListNumber(start - 1LL);
            }
        }
        text_.MarkHeading(level + 1);
    }

    void ParagraphStart(const QXmlStreamAttributes& a)
    {
        if (inParagraph_ == 0)
            paragraphStyle_ = a.value(kText, QStringLiteral("style-name")).toString();
        else
            text_.SoftParagraphEnd();  // a text box's paragraphs are lines of their own
        ++inParagraph_;
        atParagraphStart_ = true;
        labelled_ = false;
    }

    void ParagraphEnd()
    {
        if (inParagraph_ == 0)
            return;
        LabelIfDue();
        --inParagraph_;
        if (inParagraph_ < headingDepth_)
            headingDepth_ = 0;
        text_.ParagraphEnd();
    }

    // The item's label goes in front of its first paragraph.
    void LabelIfDue()
    {
        if (pendingOutline_ >= 0) {
            const int level = std::exchange(pendingOutline_, -1);
            const QString label =
                LevelLabel(outline_, outlineCounters_, level, false);  // counted even when written
            if (!labelled_ && !label.isEmpty()) {
                text_.Text(label);
                text_.Char(u' ');
            }
        }
        if (!pendingLabel_ || lists_.empty())
            return;
        pendingLabel_ = false;
        if (labelled_)
            return;
        const QString label = NextLabel();
        if (label.isEmpty())
            return;
        text_.Text(label);
        text_.Char(u' ');
    }

    // An embedded formula object, in the calculator's notation: a display formula a line of
    // its own, one in a sentence in its place. Other objects (charts) give no text.
    void Formula(QStringView href)
    {
        QString name = href.toString();
        if (name.startsWith(QStringLiteral("./")))
            name.remove(0, 2);
        if (name.isEmpty() || name.startsWith(u'/') || name.contains(QStringLiteral("..")))
            return;
        if (!name.endsWith(u'/'))
            name += u'/';
        const QByteArray part = (name + QStringLiteral("content.xml")).toUtf8();
        if (!zip_.Has(part.constData()))
            return;
        ZipContainer::XmlStream stream(zip_, part.constData());
        QXmlStreamReader::TokenType token;
        do
            token = stream.Next();
        while (token != QXmlStreamReader::StartElement && token != QXmlStreamReader::Invalid &&
            token != QXmlStreamReader::EndDocument);
        if (token != QXmlStreamReader::StartElement || stream.Xml().name() != u"math")
            return;
        bool display = false;
        const QString text = detail::ReadMathMl(stream, display);
        if (text.isEmpty())
            return;
        LabelIfDue();
        if (display)
            text_.SoftParagraphEnd();
        text_.Text(text);
        atParagraphStart_ = lastWasSpace_ = false;
    }

    // A picture of the document where its frame stands. A frame may hold the same image in
    // several forms (a drawing and a bitmap of it), the first one that can be read is taken.
    void Image(QStringView href)
    {
        if (frameShown_ || inNoteBody_ || InHiddenSpan())
            return;
        QString path = href.toString();
        if (path.startsWith(QStringLiteral("./")))
            path.remove(0, 2);
        const QUrl url(path);
        if (path.isEmpty())
            return;
        if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty() || path.startsWith(u'/') ||
            path.startsWith(QStringLiteral("../"))) {
            images_.Refuse(path,
                QCoreApplication::translate(
                    "OdtReader", "it is linked, not in the document, and nothing is fetched"));
            return;
        }
        path = QDir::cleanPath(url.path(QUrl::FullyDecoded));
        const QString name = images_.Take(path, QFileInfo(path).completeBaseName(),
            [&](QByteArray& bytes) { return ReadContainedImage(zip_, path, bytes); });
        if (name.isEmpty())
            return;
        frameShown_ = true;
        LabelIfDue();
        // One inside a heading stands after it, so that the heading stays whole.
        if (headingDepth_ > 0)
            return text_.PictureAfterParagraph(name);
        if (frameFloats_)
            return text_.FloatingPicture(name);
        text_.Picture(name);
        // On its line the picture ends the text in front of it; held for after the paragraph
        // it leaves the text as it was.
        if (text_.OnPictureLine()) {
            atParagraphStart_ = false;
            lastWasSpace_ = true;
        }
    }

    // A date or time not fixed is the moment the document is read (moved by its adjustment),
    // as word processors work it out on opening the document; a fixed one is its stored value.
    // Either is shown in its data style; a fixed one without a style keeps its stored text.
    void DateField(ZipContainer::XmlStream& stream, const QXmlStreamAttributes& a, bool time)
    {
        const bool fixed = a.value(kText, QStringLiteral("fixed")) == u"true";
        const auto style = dataStyles_.find(a.value(kStyle, QStringLiteral("data-style-name")).toString());
        QDateTime at = fixed
            ? QDateTime::fromString(
                  a.value(kText, time ? QStringLiteral("time-value") : QStringLiteral("date-value"))
                      .toString(),
                  Qt::ISODate)
            : QDateTime::currentDateTime();
        if (at.isValid() && !fixed)
            at = at.addSecs(detail::DurationSeconds(
                a.value(kText, time ? QStringLiteral("time-adjust") : QStringLiteral("date-adjust"))));
        // Past the years a date is written with (an adjustment of millions of years), or fixed
        // without a style: its stored text, read as the paragraph's.
        if (!at.isValid() || at.date().year() < 1 || at.date().year() > 9999 ||
            (fixed && style == dataStyles_.end()))
            return;
        const QString shown = detail::WordDatePicture(style != dataStyles_.end()
                ? style->second
                : (time ? QStringLiteral("HH:mm:ss") : QStringLiteral("MM/dd/yy")),
            at);
        SkipElement(stream);
        LabelIfDue();
        for (QChar c : shown)
            text_.Char(c.unicode());
        atParagraphStart_ = lastWasSpace_ = false;
    }

    // The text behind a box goes on where the box left it: on a line of its own after a box
    // read where it stands, else on the line in front of the box.
    void BoxEnd()
    {
        text_.EndBox();
        atParagraphStart_ = text_.AtParagraphStart();
        if (!boxSpaces_.empty()) {
            lastWasSpace_ = boxSpaces_.back();
            boxSpaces_.pop_back();
        }
    }

    // Runs of white space in the XML are one space, and none at the start of a paragraph.
    void Characters(QStringView chars)
    {
        LabelIfDue();
        for (QChar c : chars) {
            const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
            if (space) {
                if (!atParagraphStart_ && !lastWasSpace_)
                    text_.Char(u' ');
                lastWasSpace_ = true;
                continue;
            }
            text_.Char(c.unicode());
            lastWasSpace_ = false;
            atParagraphStart_ = false;
        }
    }

    void Spaces(QStringView count)
    {
        LabelIfDue();
        const int n = count.isEmpty() ? 1 : std::clamp(count.toInt(), 1, 1000);
        for (int i = 0; i < n; ++i)
            text_.Char(u' ');
        atParagraphStart_ = false;
        lastWasSpace_ = true;
    }

    // The note's citation is its mark, kept in the text; its body goes to the end.
    void NoteStart(ZipContainer::XmlStream& stream)
    {
        LabelIfDue();
        NoteNumbering& numbering =
            stream.Xml().attributes().value(kText, QStringLiteral("note-class")) == u"endnote" ? endnotes_
                                                                                               : footnotes_;
        QString mark;
        QXmlStreamReader& xml = stream.Xml();
        for (int depth = 1; depth > 0;) {
            const auto token = stream.Next();
            if (token == QXmlStreamReader::Invalid)
                return;
            if (token == QXmlStreamReader::EndElement)
                --depth;
            if (token != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            if (xml.namespaceUri() == kText && xml.name() == u"note-citation") {
                // A mark the author chose is its label; automatic marks are counted in their
                // class's format. The citation the document stores is shown when it is no
                // number of ours (a sign, digits of another script): a stored number may be
                // stale, as some word processors leave it.
                const QString label = LabelPart(xml.attributes().value(kText, QStringLiteral("label")));
                const QString stored = CitationText(stream);
                mark = !label.isEmpty()                     ? label
                    : stored.isEmpty() || IsCounted(stored) ? NoteNumber(numbering)
                                                            : stored;
                if (label.isEmpty())
                    ++numbering.count;
                --depth;
                text_.Text(mark);
                atParagraphStart_ = lastWasSpace_ = false;
            } else if (xml.namespaceUri() == kText && xml.name() == u"note-body") {
                NoteBody(stream, mark);
                --depth;
            }
        }
    }

    static bool IsCounted(QStringView mark)
    {
        return std::all_of(mark.begin(), mark.end(),
            [](QChar c) { return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'.' || c == u')'); });
    }

    static QString NoteNumber(const NoteNumbering& n)
    {
        return detail::ListNumber(
            detail::ClampedListNumber(static_cast<long long>(n.count) + 1 + n.offset), n.style);
    }

    // The citation's text, reading to its end.
    static QString CitationText(ZipContainer::XmlStream& stream)
    {
        return LabelPart(stream.ElementText(64).trimmed());
    }

    // A note in a note (which word processors do not make) is left out: notes are not
    // followed into notes.
    void NoteBody(ZipContainer::XmlStream& stream, const QString& mark)
    {
        const int savedParagraphs = inParagraph_;
        inParagraph_ = 0;
        inNoteBody_ = true;
        text_.BeginNote(mark);
        const bool savedStart = atParagraphStart_, savedSpace = lastWasSpace_;
        QXmlStreamReader& xml = stream.Xml();
        for (int depth = 1; depth > 0;) {
            const auto token = stream.Next();
            if (token == QXmlStreamReader::Invalid)
                break;
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (Skipped(xml)) {
                    SkipElement(stream);
                    --depth;
                } else {
                    Start(xml, stream, true);
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                if (depth > 0)
                    End(xml);
            } else if (token == QXmlStreamReader::Characters && inParagraph_ > 0 && !InHiddenSpan()) {
                Characters(xml.text());
            }
        }
        text_.EndNote();
        inNoteBody_ = false;
        inParagraph_ = savedParagraphs;
        atParagraphStart_ = savedStart;
        lastWasSpace_ = savedSpace;
    }

    struct List {
        QString style;
        QString id;  // xml:id, by which a later list may go on from this one
        int level = 0;
    };

    const ZipContainer& zip_;
    LoadedText& out_;
    detail::DocumentText text_;
    const ChapterMode chapters_;
    QString styleName_;
    QSet<QString> hiddenStyles_;
    struct ParagraphStyle {
        QString list, parent;
    };
    std::unordered_map<QString, ParagraphStyle> paragraphStyles_;
    QString paragraphStyle_;  // the style of the outermost paragraph being read
    std::vector<bool> spans_;
    int hiddenSpans_ = 0;
    QString listStyleName_;
    std::unordered_map<QString, ListStyle> listStyles_;
    std::unordered_map<QString, Counters> counters_;
    std::unordered_map<QString, Counters> listsById_;
    std::vector<List> lists_;
    bool inOutlineStyle_ = false;
    bool hasOutline_ = false;
    ListStyle outline_;
    Counters outlineCounters_;
    int pendingOutline_ = -1;
    std::vector<Repeated> repeats_;
    NoteNumbering footnotes_;
    NoteNumbering endnotes_ {2};  // word processors count endnotes in small Roman numerals
    bool inNoteBody_ = false;
    BookImages images_;
    bool frameShown_ = false;   // the frame being read has its picture (or is an object's)
    bool frameFloats_ = false;  // it is not a character of its line
    std::vector<bool> boxSpaces_;
    QString dataStyleName_;  // the date or time style being read
    detail::DataStylePicture dataStyle_;
    std::unordered_map<QString, QString> dataStyles_;  // their pictures, by name  // for each box being read:
                                                       // the text in front of it ended in a space
    int headingDepth_ = 0;                             // inside a heading: the paragraph depth it opened
    bool pendingLabel_ = false;
    QString itemStyle_;  // the list style the item being read overrides its list's with
    bool labelled_ = false;
    int inParagraph_ = 0;
    bool atParagraphStart_ = true;
    bool lastWasSpace_ = false;
};

}  // namespace

bool IsOdt(const ZipContainer& zip)
{
    std::string mimetype;
    Failure error;
    return zip.Has("mimetype") && zip.ReadSmall("mimetype", 256, mimetype, error) &&
        mimetype.starts_with("application/vnd.oasis.opendocument.text");
}

LoadedText ReadOdt(const ZipContainer& zip, ChapterMode chapters)
{
    LoadedText out;
    // An encrypted document keeps its parts as they are, unreadable without the password;
    // the manifest says so.
    std::string manifest;
    if (zip.Has("META-INF/manifest.xml") &&
        !zip.ReadSmall("META-INF/manifest.xml", kMaxSmallEntry, manifest, out.error))
        return out;
    if (manifest.find("encryption-data") != std::string::npos) {
        out.error = PasswordProtected();
        return out;
    }
    OdtReader(zip, out, chapters).Run();
    if (out.error.Failed())
        out.codes.clear();
    return out;
}

}  // namespace gdx::fmt
