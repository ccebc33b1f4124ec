// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/office/docx_reader.h"
#include "formats/documents/common/field_date.h"

#include "formats/charset/charset_symbol_fonts.h"
#include "formats/documents/images/book_images.h"
#include "formats/documents/common/document_text.h"
#include "formats/documents/common/list_numbering.h"
#include "formats/documents/office/docx_data_binding.h"
#include "formats/documents/office/office_math_xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace gdx::fmt {
namespace {

constexpr char16_t kNoteMark = 0xFFFF;         // where a note shows its own mark; never in XML text
constexpr std::size_t kMaxNoteRefs = 100'000;  // notes whose text is kept for the end
constexpr QStringView kDrawingPlacement =
    u"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

bool IsWordNamespace(QStringView ns)
{
    return ns == u"http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
        ns == u"http://purl.oclc.org/ooxml/wordprocessingml/main";
}

bool IsOff(QStringView value)
{
    return value == u"0" || value == u"false" || value == u"off";
}

QStringView WordAttribute(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name && IsWordNamespace(a.namespaceUri()))
            return a.value();
    return {};
}

int ListStyleOf(QStringView format)
{
    if (format == u"upperRoman")
        return 1;
    if (format == u"lowerRoman")
        return 2;
    if (format == u"upperLetter")
        return 3;
    if (format == u"lowerLetter")
        return 4;
    if (format == u"ordinal")
        return 5;
    if (format == u"decimalZero")
        return 22;
    if (format == u"bullet")
        return 23;
    if (format == u"none")
        return 255;
    return 0;
}

// "%1.%2." as list label text: a length unit, then characters with 0-8 for the levels' numbers.
QString LevelText(QStringView pattern)
{
    pattern = pattern.left(64);  // a label is a few characters; a longer pattern is cut
    QString units(1, QChar(0));
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            units += QChar(static_cast<char16_t>(pattern[++i].unicode() - u'1'));
        } else {
            units += pattern[i];
        }
    }
    units[0] = QChar(static_cast<char16_t>(units.size() - 1));
    return units;
}

// Where walked text goes: the document's body, or a note kept for the end.
class Output {
public:
    virtual ~Output() = default;
    virtual void Char(char16_t c) = 0;
    virtual void LineBreak() = 0;
    virtual void ParagraphEnd() = 0;
    virtual void SoftParagraphEnd() = 0;
    virtual void NoteReference(bool endnote, const QString& id, bool customMark) = 0;
    virtual void NoteMark() = 0;
    virtual void Picture(const QString& name) = 0;
    virtual void PictureAfterParagraph(const QString& name) = 0;
    virtual void FloatingPicture(const QString& name) = 0;
    // A text box's paragraphs, which float beside the paragraph it stands in.
    virtual void BeginBox() = 0;
    virtual void EndBox() = 0;
    // The paragraph being read is a heading of `level` (1 is the highest); a note has none.
    virtual void MarkHeading(int) {}
};

// The notes' texts by their ids; a note the body cites has a place, empty until it is read.
using NoteTexts = std::unordered_map<QString, std::optional<QString>>;

// How footnotes and endnotes are numbered: a list number style and the first number.
struct NoteFormat {
    int style = 0;
    int start = 1;
};

struct NoteRef {
    bool endnote;
    QString id;
    QString mark;  // empty for a note with a mark of its own
};

class BodyOutput : public Output {
public:
    BodyOutput(detail::DocumentText& text, NoteFormat footnotes, NoteFormat endnotes)
        : text_(text), footnoteFormat_(footnotes), endnoteFormat_(endnotes)
    {
    }
    void Char(char16_t c) override { text_.Char(c); }
    void LineBreak() override { text_.LineBreak(); }
    void ParagraphEnd() override { text_.ParagraphEnd(); }
    void SoftParagraphEnd() override { text_.SoftParagraphEnd(); }
    void NoteReference(bool endnote, const QString& id, bool customMark) override
    {
        int& count = endnote ? endnotes_ : footnotes_;
        const NoteFormat& format = endnote ? endnoteFormat_ : footnoteFormat_;
        const QString mark = customMark
            ? QString()
            : detail::ListNumber(
                  detail::ClampedListNumber(static_cast<long long>(format.start) + count++), format.style);
        if (refs.size() < kMaxNoteRefs)
            refs.push_back({endnote, id, mark});
        text_.Text(mark);
    }
    void NoteMark() override {}
    void Picture(const QString& name) override { text_.Picture(name); }
    void PictureAfterParagraph(const QString& name) override { text_.PictureAfterParagraph(name); }
    void FloatingPicture(const QString& name) override { text_.FloatingPicture(name); }
    void BeginBox() override { text_.BeginBox(true); }
    void EndBox() override { text_.EndBox(); }
    void MarkHeading(int level) override { text_.MarkHeading(level); }
    std::vector<NoteRef> refs;

private:
    detail::DocumentText& text_;
    NoteFormat footnoteFormat_, endnoteFormat_;
    int footnotes_ = 0;
    int endnotes_ = 0;
};

// A note's text with its paragraphs as '\n' and its own mark as kNoteMark, counted against
// the document's budget while it waits for its place at the end.
class NoteOutput : public Output {
public:
    explicit NoteOutput(TextBudget& budget) : budget_(budget) {}
    void Char(char16_t c) override { Add(QChar(c)); }
    void LineBreak() override { Add(u'\n'); }
    void ParagraphEnd() override { Add(u'\n'); }
    void SoftParagraphEnd() override
    {
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            Add(u'\n');
    }
    void NoteReference(bool, const QString&, bool) override {}
    void NoteMark() override { Add(QChar(kNoteMark)); }
    void Picture(const QString&) override {}  // a note's text is a line at the end
    void PictureAfterParagraph(const QString&) override {}
    void FloatingPicture(const QString&) override {}
    void BeginBox() override { SoftParagraphEnd(); }
    void EndBox() override {}
    QString text;

private:
    void Add(QChar c)
    {
        if (budget_.Take(1))
            text += c;
    }
    TextBudget& budget_;
};

// What a style says of numbering: its list and level (-1 where it says nothing), whether its
// text is hidden, and the style it is based on.
struct ParagraphStyle {
    int numId = -1;
    int level = -1;
    int outline = -1;  // its outline level: 0 to 8 a heading, 9 body text
    int hidden = -1;   // 1: its text is hidden, 0: shown, -1: as the style it is based on
    QString basedOn;
};
using ParagraphStyles = std::unordered_map<QString, ParagraphStyle>;

// Documents define a few hundred styles; past this many, further ones are not kept.
constexpr std::size_t kMaxStyles = 1 << 14;

// The images of the document's body: its parts by the relationships that name them (empty for
// a linked image, which is never fetched), gathered as the body names them.
struct BodyImages {
    const ZipContainer& zip;
    std::unordered_map<QString, QString> parts;
    BookImages& images;

    QString Take(QStringView id)
    {
        const auto part = parts.find(id.toString());
        if (part == parts.end())
            return {};
        if (part->second.isEmpty()) {
            images.Refuse(id.toString(),
                QCoreApplication::translate(
                    "DocxReader", "it is linked, not in the document, and nothing is fetched"));
            return {};
        }
        const QString& path = part->second;
        return images.Take(path, QFileInfo(path).completeBaseName(),
            [&](QByteArray& bytes) { return ReadContainedImage(zip, path, bytes); });
    }
};

bool IsRelationshipsNamespace(QStringView ns)
{
    return ns == u"http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
        ns == u"http://purl.oclc.org/ooxml/officeDocument/relationships";
}

QStringView RelationshipAttribute(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name && IsRelationshipsNamespace(a.namespaceUri()))
            return a.value();
    return {};
}

// Walks a part of the document (the body, the footnotes, the endnotes) in reading order.
class Walker {
public:
    Walker(detail::RtfLists& lists, const ParagraphStyles& styles, TextBudget& budget, Failure& error,
        detail::DataBindings& bindings, BodyImages* images = nullptr)
        : lists_(lists), styles_(styles), budget_(budget), error_(error), bindings_(bindings), images_(images)
    {
    }

    // The body of `part` into `out`; for the notes' parts, the text of each note that `notes`
    // holds the (empty) place of, each once.
    bool Walk(const ZipContainer& zip, const char* part, Output* out, NoteTexts* notes)
    {
        ZipContainer::XmlStream stream(zip, part);
        QXmlStreamReader& xml = stream.Xml();
        std::optional<NoteOutput> note;
        for (;;) {
            const auto token = stream.Next();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                break;
            if (budget_.Exceeded()) {
                error_ = TooMuchText();
                return false;
            }
            if (notes && token == QXmlStreamReader::StartElement && IsWordNamespace(xml.namespaceUri()) &&
                (xml.name() == u"footnote" || xml.name() == u"endnote")) {
                noteId_ = WordAttribute(xml, u"id").toString();
                const auto place = notes->find(noteId_);
                if (place == notes->end() || place->second) {  // not referenced, or read already
                    Skip(stream);
                    continue;
                }
                out_ = &note.emplace(budget_);
                continue;
            }
            if (notes && token == QXmlStreamReader::EndElement && IsWordNamespace(xml.namespaceUri()) &&
                (xml.name() == u"footnote" || xml.name() == u"endnote")) {
                if (note)
                    (*notes)[noteId_] = std::move(note->text);
                note.reset();
                out_ = nullptr;
                continue;
            }
            if (!notes)
                out_ = out;
            if (!out_)
                continue;
            if (token == QXmlStreamReader::StartElement)
                Start(stream);
            else if (token == QXmlStreamReader::EndElement)
                End(xml);
            else if (token == QXmlStreamReader::Characters && inText_ && !runHidden_ && fieldCodes_ == 0 &&
                stalePlaces_ == 0)
                Text(xml.text());
        }
        if (stream.Error().Failed()) {
            error_ = stream.Error();
            return false;
        }
        if (budget_.Exceeded()) {
            error_ = TooMuchText();
            return false;
        }
        return true;
    }

private:
    void Start(ZipContainer::XmlStream& stream)
    {
        QXmlStreamReader& xml = stream.Xml();
        const QStringView name = xml.name();
        if (xml.namespaceUri() == u"http://schemas.openxmlformats.org/markup-compatibility/2006")
            return AlternateContent(stream);
        if (!IsWordNamespace(xml.namespaceUri())) {
            if ((name == u"oMath" || name == u"oMathPara") &&
                detail::IsOfficeMathNamespace(xml.namespaceUri()))
                Equation(stream, name == u"oMathPara");
            // A drawing floats beside its paragraph (wp:anchor) or is a character of its line.
            else if (xml.namespaceUri() == kDrawingPlacement && (name == u"anchor" || name == u"inline"))
                drawingFloats_ = name == u"anchor";
            // A picture: DrawingML's blip, or VML's image data in older documents.
            else if (images_ && !runHidden_ && name == u"blip" &&
                xml.namespaceUri() == u"http://schemas.openxmlformats.org/drawingml/2006/main")
                Picture(images_->Take(RelationshipAttribute(xml, u"embed")), drawingFloats_);
            else if (images_ && !runHidden_ && name == u"imagedata" &&
                xml.namespaceUri() == u"urn:schemas-microsoft-com:vml")
                Picture(images_->Take(RelationshipAttribute(xml, u"id")), false);
            return;
        }
        // A tracked deletion (w:del, w:moveFrom) is left out: the text reads as it stands once
        // the changes are accepted. A ruby's guide text (w:rt) stands small above its base; the
        // base is the text.
        if (name == u"instrText" && !fields_.empty() && !fields_.back().inResult)
            return Instructions(stream);
        if (name == u"fldSimple")
            return SimpleField(stream, WordAttribute(xml, u"instr"));
        if (name == u"del" || name == u"moveFrom" || name == u"delText" || name == u"instrText" ||
            name == u"delInstrText" || name == u"sectPr" || name == u"tblPr" || name == u"trPr" ||
            name == u"tcPr" || name == u"rt")
            return Skip(stream);
        // What the properties were before an edit.
        if ((inParagraphProperties_ && name == u"pPrChange") || (inRunProperties_ && name == u"rPrChange"))
            return Skip(stream);
        if (name == u"pPr")
            inParagraphProperties_ = true, listNumber_ = -1, listLevel_ = -1, outline_ = -1,
            paragraphStyle_.clear();
        else if (name == u"numId" && inParagraphProperties_)
            listNumber_ = WordAttribute(xml, u"val").toInt();
        else if (name == u"ilvl" && inParagraphProperties_)
            listLevel_ = WordAttribute(xml, u"val").toInt();
        else if (name == u"outlineLvl" && inParagraphProperties_)
            outline_ = WordAttribute(xml, u"val").toInt();
        else if (name == u"pStyle" && inParagraphProperties_)
            paragraphStyle_ = WordAttribute(xml, u"val").toString();
        else if (name == u"framePr" && inParagraphProperties_)
            dropCap_ = IsDropCap(WordAttribute(xml, u"dropCap"));
        else if (inParagraphProperties_)
            return;  // tab stops and the paragraph mark's look
        else if (name == u"p") {
            paragraphStyle_.clear();
            paragraphHidden_ = false;
            if (boxes_ > 0)
                out_->SoftParagraphEnd();  // a text box's paragraphs are lines of their own
        } else if (name == u"r")
            runHidden_ = paragraphHidden_, inRun_ = true;
        else if (name == u"rPr")
            inRunProperties_ = inRun_;
        else if (name == u"rStyle" && inRunProperties_)
            runHidden_ = StyleHidden(WordAttribute(xml, u"val").toString()).value_or(runHidden_);
        else if (name == u"vanish" && inRunProperties_)
            runHidden_ = !IsOff(WordAttribute(xml, u"val"));
        else if (inRunProperties_)
            return;
        else if (name == u"fldChar")
            FieldChar(WordAttribute(xml, u"fldCharType"));
        else if (fieldCodes_ > 0 || stalePlaces_ > 0)
            return;  // a field's instructions, even when a writer put them in w:t
        else if (name == u"sdt")
            controls_.emplace_back();
        else if (!controls_.empty() && ControlProperty(xml))  // in w:sdtPr
            return;
        else if (runHidden_)
            return;
        else if (name == u"t" && BoundControl())
            ShowBoundValue(*BoundControl());
        else if (BoundControl() &&
            (name == u"tab" || name == u"ptab" || name == u"br" || name == u"cr" ||
                name == u"noBreakHyphen" || name == u"sym"))
            return;  // the bound value stands in for the control's own text
        else if (name == u"t")
            TextStart(xml);
        else if (name == u"tab" || name == u"ptab")
            out_->Char(u' ');
        else if (name == u"br" && !InPlainTextControl())
            Break(WordAttribute(xml, u"type"));
        else if (name == u"cr" && !InPlainTextControl())
            out_->LineBreak();
        else if (name == u"txbxContent")
            ++boxes_, out_->BeginBox();
        else if (name == u"noBreakHyphen")
            out_->Char(u'-');
        else if (name == u"sym")
            Symbol(WordAttribute(xml, u"font"), WordAttribute(xml, u"char"));
        else if (name == u"footnoteReference" || name == u"endnoteReference")
            out_->NoteReference(name == u"endnoteReference", WordAttribute(xml, u"id").toString(),
                !WordAttribute(xml, u"customMarkFollows").isEmpty() &&
                    !IsOff(WordAttribute(xml, u"customMarkFollows")));
        else if (name == u"footnoteRef" || name == u"endnoteRef")
            out_->NoteMark();
    }

    void End(QXmlStreamReader& xml)
    {
        if (!IsWordNamespace(xml.namespaceUri())) {
            if (xml.name() == u"AlternateContent" && !alternatives_.empty() &&
                xml.namespaceUri() == u"http://schemas.openxmlformats.org/markup-compatibility/2006")
                alternatives_.pop_back();
            return;
        }
        const QStringView name = xml.name();
        if (name == u"pPr") {
            inParagraphProperties_ = false;
            paragraphHidden_ = StyleHidden(paragraphStyle_).value_or(false);  // once, not at every run
            const int level = HeadingLevel();
            heading_ = level > 0;
            if (heading_)
                out_->MarkHeading(level);
            Label();
        } else if (name == u"p") {
            heading_ = false;
            // A drop cap is the first letter of the paragraph after it, set in a frame.
            if (!std::exchange(dropCap_, false))
                out_->ParagraphEnd();
        } else if (name == u"t") {
            TextEnd();
        } else if (name == u"rPr") {
            inRunProperties_ = false;
        } else if (name == u"r") {
            inRun_ = false;
            runHidden_ = false;
        } else if (name == u"sdt" && !controls_.empty()) {
            controls_.pop_back();
        } else if (name == u"txbxContent" && boxes_ > 0) {
            --boxes_;
            out_->EndBox();
        }
    }

    // A field is its instructions (begin to separate), then the result it shows (separate to
    // end); fields nest. A date or time Word works out afresh shows the moment the document is
    // read instead of the result stored.
    void FieldChar(QStringView type)
    {
        if (type == u"begin") {
            fields_.emplace_back();
            ++fieldCodes_;
        } else if (type == u"separate" && !fields_.empty() && !fields_.back().inResult) {
            fields_.back().inResult = true;
            --fieldCodes_;
            if (ShowCurrentDate(fields_.back().instructions))
                fields_.back().stale = true, ++stalePlaces_;
        } else if (type == u"end" && !fields_.empty()) {
            Field& field = fields_.back();
            if (!field.inResult) {
                --fieldCodes_;
                if (fieldCodes_ == 0 && stalePlaces_ == 0 && !ShowCurrentDate(field.instructions))
                    NoResultStored(field.instructions);
            }
            if (field.stale)
                --stalePlaces_;
            fields_.pop_back();
        }
    }

    void Instructions(ZipContainer::XmlStream& stream)
    {
        QString& instructions = fields_.back().instructions;
        instructions += stream.ElementText(kMaxInstructions - instructions.size());
    }

    // A field in one element, its instructions an attribute and its runs the result.
    void SimpleField(ZipContainer::XmlStream& stream, QStringView instructions)
    {
        if (fieldCodes_ == 0 && stalePlaces_ == 0 && ShowCurrentDate(instructions.left(kMaxInstructions)))
            Skip(stream);
    }

    // A field whose writer stored no result shows what Word would work out, where that needs
    // nothing beyond the instructions: a SYMBOL field's character, a MACROBUTTON's text.
    void NoResultStored(QStringView instructions)
    {
        if (runHidden_)
            return;
        QStringList words = instructions.toString().split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 3 && words[0].compare(u"MACROBUTTON", Qt::CaseInsensitive) == 0) {
            const QString text = words.mid(2).join(u' ');
            for (QChar c : text)
                out_->Char(c.unicode());
            return;
        }
        if (words.size() < 2 || words[0].compare(u"SYMBOL", Qt::CaseInsensitive) != 0)
            return;
        bool ok = false;
        const uint value = words[1].startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
            ? words[1].mid(2).toUInt(&ok, 16)
            : words[1].toUInt(&ok);
        if (!ok || value < 0x20 || value > 0xFFFF)
            return;
        const qsizetype fontSwitch = words.indexOf(QStringLiteral("\\f"));
        QString font = fontSwitch >= 0 && fontSwitch + 1 < words.size() ? words[fontSwitch + 1] : QString();
        font.remove(u'"');
        if (font.isEmpty())
            return out_->Char(static_cast<char16_t>(value));
        Symbol(font, QString::number(value, 16));
    }

    bool ShowCurrentDate(QStringView instructions)
    {
        if (fieldCodes_ > 0 || stalePlaces_ > 0 || runHidden_)
            return false;
        const std::optional<QString> now =
            detail::CurrentDateField(instructions, QDateTime::currentDateTime());
        if (!now)
            return false;
        for (QChar c : *now)
            out_->Char(c.unicode());
        return true;
    }

    // A text element's spaces at either end count only where it says to keep them
    // (xml:space="preserve"); elsewhere they are the XML's layout, as in
    // "<w:t>Total: </w:t>" before a field.
    void TextStart(const QXmlStreamReader& xml)
    {
        inText_ = true;
        trimmed_ = true;
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == u"space" && a.prefix() == u"xml")  // the prefix XML itself binds
                trimmed_ = a.value() != u"preserve";
        pendingSpaces_.clear();
        textBegun_ = false;
    }

    void Text(QStringView chars)
    {
        if (!trimmed_) {
            for (QChar c : chars)
                out_->Char(c.unicode());
            return;
        }
        // Spaces wait until a character after them shows they are inside the text.
        qsizetype first = 0, end = chars.size();
        while (first < end && IsXmlSpace(chars[first]))
            ++first;
        while (end > first && IsXmlSpace(chars[end - 1]))
            --end;
        if (first == end) {  // spaces only
            if (textBegun_)
                HoldSpaces(chars);
            return;
        }
        if (textBegun_) {
            for (QChar space : std::exchange(pendingSpaces_, {}))
                out_->Char(space.unicode());
            for (QChar space : chars.first(first))
                out_->Char(space.unicode());
        }
        for (QChar c : chars.sliced(first, end - first))
            out_->Char(c.unicode());
        textBegun_ = true;
        HoldSpaces(chars.sliced(end));
    }

    void HoldSpaces(QStringView spaces)
    {
        if (pendingSpaces_.size() + spaces.size() <= kMaxHeldSpaces)
            pendingSpaces_ += spaces;
    }

    void TextEnd()
    {
        inText_ = false;
        pendingSpaces_.clear();
    }

    // Of an mc:AlternateContent, the first choice whose extensions are known is read, else
    // the fallback: the same content for readers that do not know them.
    void AlternateContent(ZipContainer::XmlStream& stream)
    {
        QXmlStreamReader& xml = stream.Xml();
        if (xml.name() == u"AlternateContent")
            return alternatives_.push_back(false);  // as deep as the stream lets the XML nest
        const bool choice = xml.name() == u"Choice";
        if (alternatives_.empty() || alternatives_.back() ||
            (choice && !KnownExtensions(xml.attributes().value(QStringLiteral("Requires"))))) {
            Skip(stream);
            return;
        }
        if (choice || xml.name() == u"Fallback")
            alternatives_.back() = true;
    }

    // The extensions a choice requires, by their usual prefixes: the drawing shapes and groups
    // whose text boxes are read, and Word 2010's additions.
    static bool KnownExtensions(QStringView extensions)
    {
        static const QSet<QString> known = {QStringLiteral("wps"), QStringLiteral("wpg"),
            QStringLiteral("wp14"), QStringLiteral("w14"), QStringLiteral("a14"), QStringLiteral("v")};
        for (const QStringView prefix : extensions.split(u' ', Qt::SkipEmptyParts))
            if (!known.contains(prefix.toString()))
                return false;
        return true;
    }

    // A content control (w:sdt): whether it holds plain text, and the data it is bound to.
    struct Control {
        bool plainText = false;
        bool multiLine = false;
        QString store, path, prefixes;  // its w:dataBinding
        std::optional<QString> value;   // the bound value, once its content begins
        bool shown = false;             // the bound value has been given
    };

    // A plain-text content control (w:sdt with w:text) holds one run of text: the word
    // processor shows the line breaks typed into it as nothing.
    bool InPlainTextControl() const { return !controls_.empty() && controls_.back().plainText; }

    // What the innermost control's properties say of its kind and binding; false for an
    // element that is none of them.
    bool ControlProperty(const QXmlStreamReader& xml)
    {
        Control& control = controls_.back();
        const QStringView name = xml.name();
        if (name == u"text") {
            control.plainText = true;
            const QStringView multiLine = WordAttribute(xml, u"multiLine");
            control.multiLine = !multiLine.isEmpty() && !IsOff(multiLine);
        } else if (name == u"dataBinding") {
            control.store = WordAttribute(xml, u"storeItemID").toString();
            control.path = WordAttribute(xml, u"xpath").toString();
            control.prefixes = WordAttribute(xml, u"prefixMappings").toString();
        } else if (name == u"sdtContent") {
            // Word shows a plain-text control bound to data with the data's value; one whose
            // data is empty or missing shows what it stored (its placeholder).
            if (control.plainText && !control.path.isEmpty())
                control.value = bindings_.Value(control.store, control.path, control.prefixes);
            if (control.value && control.value->trimmed().isEmpty())
                control.value.reset();
        } else {
            return false;
        }
        return true;
    }

    // The innermost control around whose bound value stands in for its content.
    Control* BoundControl()
    {
        for (auto control = controls_.rbegin(); control != controls_.rend(); ++control)
            if (control->value)
                return &*control;
        return nullptr;
    }

    // The bound value, once, where the control's first text stood.
    void ShowBoundValue(Control& control)
    {
        if (std::exchange(control.shown, true))
            return;
        for (QChar c : *control.value) {
            if (c == u'\n' && control.multiLine)
                out_->LineBreak();
            else if (c == u'\n' || c == u'\t')
                out_->Char(u' ');
            else if (c != u'\r')
                out_->Char(c.unicode());
        }
    }

    static bool IsXmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

    // An equation in the calculator's notation: a display equation (m:oMathPara) a line of its
    // own, one in a sentence in its place.
    void Equation(ZipContainer::XmlStream& stream, bool display)
    {
        const QString text = detail::ReadOfficeMath(stream);
        if (display)
            out_->SoftParagraphEnd();
        for (QChar c : text) {
            if (c == u'\n')
                out_->LineBreak();
            else
                out_->Char(c.unicode());
        }
    }

    // A picture where it stands; one inside a heading after it, so that the heading stays whole.
    void Picture(const QString& name, bool floats)
    {
        if (heading_)
            out_->PictureAfterParagraph(name);
        else if (floats)
            out_->FloatingPicture(name);
        else
            out_->Picture(name);
    }

    // Whether a style hides its text, its own word or the one of a style it is based on;
    // nothing when none says.
    std::optional<bool> StyleHidden(QString style) const
    {
        for (int depth = 0; depth < kMaxStyleChain && !style.isEmpty(); ++depth) {
            const auto found = styles_.find(style);
            if (found == styles_.end())
                break;
            if (found->second.hidden >= 0)
                return found->second.hidden == 1;
            style = found->second.basedOn;
        }
        return std::nullopt;
    }

    // The paragraph's heading level, 1 to 9, by its outline level, its own or its style's; 0
    // for a paragraph of body text.
    int HeadingLevel() const
    {
        int outline = outline_;
        QString style = paragraphStyle_;
        for (int depth = 0; depth < kMaxStyleChain && outline < 0 && !style.isEmpty(); ++depth) {
            const auto found = styles_.find(style);
            if (found == styles_.end())
                break;
            outline = found->second.outline;
            style = found->second.basedOn;
        }
        return outline >= 0 && outline <= 8 ? outline + 1 : 0;
    }

    // A page or column break inside a paragraph splits it, as the word processor shows it.
    void Break(QStringView type)
    {
        if (type == u"page" || type == u"column")
            out_->SoftParagraphEnd();
        else
            out_->LineBreak();
    }

    void Symbol(QStringView font, QStringView code)
    {
        bool ok = false;
        const uint value = code.toUInt(&ok, 16);
        if (!ok || value > 0xFFFF)
            return;
        const QByteArray name = font.toLatin1();
        const SymbolFont kind =
            SymbolFontNamed(name.constData(), static_cast<std::size_t>(name.size()), true);
        out_->Char(SymbolFontChar(kind, static_cast<char16_t>(value)));
    }

    static bool IsDropCap(QStringView value) { return value == u"drop" || value == u"margin"; }

    // The paragraph's list and level: its own, or its style's (and the styles that one is
    // based on); a list that names the style picks the level. Number 0 is no list.
    void Label()
    {
        int number = listNumber_, level = listLevel_;
        QString style = paragraphStyle_;
        for (int depth = 0; depth < kMaxStyleChain && (number < 0 || level < 0) && !style.isEmpty();
             ++depth) {
            const auto found = styles_.find(style);
            if (found == styles_.end())
                break;
            if (number < 0)
                number = found->second.numId;
            if (level < 0)
                level = found->second.level;
            style = found->second.basedOn;
        }
        if (number <= 0)
            return;
        if (level < 0)
            level = std::max(0, lists_.LevelOfStyle(number, paragraphStyle_));
        const QString label = lists_.NextLabel(number, level);
        if (label.isEmpty())
            return;
        for (QChar c : label)
            out_->Char(c.unicode());
        out_->Char(u' ');
    }

    static void Skip(ZipContainer::XmlStream& stream)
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

    // Styles are based on a few others; a longer chain (or a loop) is not followed further.
    static constexpr int kMaxStyleChain = 32;

    detail::RtfLists& lists_;
    const ParagraphStyles& styles_;
    TextBudget& budget_;
    Failure& error_;
    detail::DataBindings& bindings_;
    BodyImages* images_;
    Output* out_ = nullptr;
    QString noteId_;
    bool inParagraphProperties_ = false;
    int listNumber_ = -1;  // -1: the paragraph names none
    int listLevel_ = -1;
    int outline_ = -1;
    bool heading_ = false;        // the paragraph being read is a heading
    bool drawingFloats_ = false;  // the drawing being read is not a character of its line
    int boxes_ = 0;               // the text boxes the walk is inside
    struct Field {
        bool inResult = false;  // past its instructions
        bool stale = false;     // its stored result is not shown
        QString instructions;
    };
    static constexpr qsizetype kMaxInstructions = 512;  // more than any date field needs
    std::vector<Field> fields_;                         // the fields the walk is inside
    int fieldCodes_ = 0;                                // how many of them are in their instructions
    int stalePlaces_ = 0;                               // how many of them are in a result not shown
    QString paragraphStyle_;
    bool paragraphHidden_ = false;  // the paragraph's style hides its text
    bool dropCap_ = false;
    bool inRun_ = false;
    bool inRunProperties_ = false;
    bool runHidden_ = false;
    bool inText_ = false;
    std::vector<bool> alternatives_;  // the alternate contents around, whether each has been read
    std::vector<Control> controls_;   // the content controls around, innermost last
    bool trimmed_ = false;            // the text element's spaces at either end are left out
    bool textBegun_ = false;
    QString pendingSpaces_;
    // A run of spaces inside a text is kept up to this long; a longer run is a line's worth.
    static constexpr qsizetype kMaxHeldSpaces = 1 << 16;
};

// The list definitions: each abstract list's levels, and which abstract list each list uses.
bool ReadNumbering(const ZipContainer& zip, const QString& part, detail::RtfLists& lists, Failure& error)
{
    const QByteArray name = part.toUtf8();
    if (!zip.Has(name.constData()))
        return true;
    ZipContainer::XmlStream stream(zip, name.constData());
    QXmlStreamReader& xml = stream.Xml();
    detail::RtfListLevel* level = nullptr;
    int numId = 0;
    int abstractId = 0;  // the list of the w:abstractNum being read
    // A list that takes its levels from a numbering style (w:numStyleLink) is the list that
    // defines that style (w:styleLink): its levels and its count. By list, by style name.
    std::unordered_map<int, QString> styleUsers;
    std::unordered_map<QString, int> styleDefiners;
    std::vector<std::pair<int, int>> numbers;  // each w:num's number and list
    int overrideLevel = -1;                    // the level a w:lvlOverride of a w:num is about
    bool inLevelRunProperties = false;
    for (;;) {
        const auto token = stream.Next();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (!IsWordNamespace(xml.namespaceUri()))
            continue;
        const QStringView tag = xml.name();
        if (token == QXmlStreamReader::EndElement) {
            if (tag == u"lvl")
                level = nullptr;
            if (tag == u"rPr")
                inLevelRunProperties = false;
            if (tag == u"lvlOverride")
                overrideLevel = -1;
            if (tag == u"num")
                numId = 0;
            if (tag == u"abstractNum")
                abstractId = 0;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView value = WordAttribute(xml, u"val");
        if (tag == u"abstractNum") {
            detail::RtfList& list = lists.NewList();
            list.id = WordAttribute(xml, u"abstractNumId").toInt() + 1;
            abstractId = list.id;
        } else if (abstractId && !level && tag == u"numStyleLink" &&
            styleUsers.size() < detail::RtfLists::kMaxLists) {
            styleUsers[abstractId] = value.left(256).toString();
        } else if (abstractId && !level && tag == u"styleLink" &&
            styleDefiners.size() < detail::RtfLists::kMaxLists) {
            styleDefiners.try_emplace(value.left(256).toString(), abstractId);
        } else if (tag == u"lvl") {
            level = overrideLevel >= 0 ? lists.OverrideLevel(numId, overrideLevel) : lists.NewLevel();
            if (level)
                level->start = 0;  // a level that names no start counts from 0
        } else if (tag == u"lvlOverride" && numId > 0) {
            overrideLevel = std::clamp(WordAttribute(xml, u"ilvl").toInt(), 0, detail::RtfLists::kLevels - 1);
        } else if (tag == u"startOverride" && overrideLevel >= 0) {
            lists.OverrideStart(numId, overrideLevel, detail::ClampedListNumber(value.toLongLong()));
        } else if (level && tag == u"pStyle") {
            level->paragraphStyle = value.left(256).toString();
        } else if (level && tag == u"start") {
            level->start = detail::ClampedListNumber(value.toLongLong());
        } else if (level && tag == u"numFmt") {
            level->style = ListStyleOf(value);
        } else if (level && tag == u"lvlText") {
            level->text = LevelText(value);
        } else if (level && tag == u"rPr") {
            inLevelRunProperties = true;
        } else if (level && inLevelRunProperties && tag == u"rFonts") {
            const QByteArray font = WordAttribute(xml, u"ascii").toLatin1();
            level->font = SymbolFontNamed(font.constData(), static_cast<std::size_t>(font.size()), false);
        } else if (tag == u"num") {
            numId = WordAttribute(xml, u"numId").toInt();
        } else if (tag == u"abstractNumId" && numId > 0) {
            lists.Override(numId, value.toInt() + 1);
            if (numbers.size() < detail::RtfLists::kMaxLists)
                numbers.emplace_back(numId, value.toInt() + 1);
        }
    }
    for (const auto& [number, list] : numbers) {
        const auto user = styleUsers.find(list);
        const auto definer =
            user == styleUsers.end() ? styleDefiners.end() : styleDefiners.find(user->second);
        if (definer != styleDefiners.end())
            lists.Override(number, definer->second);
    }
    error = stream.Error();
    return !error.Failed();
}

bool ReadStyles(const ZipContainer& zip, const QString& part, ParagraphStyles& styles, Failure& error)
{
    const QByteArray name = part.toUtf8();
    if (name.isEmpty() || !zip.Has(name.constData()))
        return true;
    ZipContainer::XmlStream stream(zip, name.constData());
    QXmlStreamReader& xml = stream.Xml();
    ParagraphStyle* style = nullptr;
    ParagraphStyle spare;
    for (;;) {
        const auto token = stream.Next();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (!IsWordNamespace(xml.namespaceUri()))
            continue;
        const QStringView tag = xml.name();
        if (token == QXmlStreamReader::EndElement && tag == u"style")
            style = nullptr;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView value = WordAttribute(xml, u"val");
        if (tag == u"style") {
            const QString id = WordAttribute(xml, u"styleId").left(256).toString();
            style = styles.size() < kMaxStyles || styles.contains(id) ? &(styles[id] = ParagraphStyle {})
                                                                      : &(spare = {});
        } else if (style && tag == u"basedOn") {
            style->basedOn = value.left(256).toString();
        } else if (style && tag == u"numId") {
            style->numId = value.toInt();
        } else if (style && tag == u"ilvl") {
            style->level = value.toInt();
        } else if (style && tag == u"outlineLvl") {
            style->outline = value.toInt();
        } else if (style && tag == u"vanish") {
            style->hidden = IsOff(value) ? 0 : 1;
        }
    }
    error = stream.Error();
    return !error.Failed();
}

// The document's settings for its notes: Word numbers footnotes 1, 2, 3 and endnotes i, ii,
// iii unless the settings say otherwise.
bool ReadNoteFormats(
    const ZipContainer& zip, const QString& part, NoteFormat& footnotes, NoteFormat& endnotes, Failure& error)
{
    endnotes.style = ListStyleOf(u"lowerRoman");
    const QByteArray name = part.toUtf8();
    if (name.isEmpty() || !zip.Has(name.constData()))
        return true;
    ZipContainer::XmlStream stream(zip, name.constData());
    QXmlStreamReader& xml = stream.Xml();
    NoteFormat* format = nullptr;
    for (;;) {
        const auto token = stream.Next();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (!IsWordNamespace(xml.namespaceUri()))
            continue;
        const QStringView tag = xml.name();
        if (token == QXmlStreamReader::EndElement && (tag == u"footnotePr" || tag == u"endnotePr"))
            format = nullptr;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (tag == u"footnotePr")
            format = &footnotes;
        else if (tag == u"endnotePr")
            format = &endnotes;
        else if (format && tag == u"numFmt")
            format->style = ListStyleOf(WordAttribute(xml, u"val"));
        else if (format && tag == u"numStart")
            format->start = detail::ClampedListNumber(WordAttribute(xml, u"val").toLongLong());
    }
    error = stream.Error();
    return !error.Failed();
}

// The parts a document's relationships name, by the last word of their type; a damaged or
// hostile list of relationships sets `error`.
std::unordered_map<QString, QString> Relationships(const ZipContainer& zip, const QString& relsPart,
    const QString& base, Failure& error, std::unordered_map<QString, QString>* images = nullptr,
    std::vector<QString>* customXml = nullptr)
{
    std::unordered_map<QString, QString> targets;
    const QByteArray name = relsPart.toUtf8();
    if (!zip.Has(name.constData()))
        return targets;
    ZipContainer::XmlStream stream(zip, name.constData());
    QXmlStreamReader& xml = stream.Xml();
    for (;;) {
        const auto token = stream.Next();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QString type = xml.attributes().value(QStringLiteral("Type")).toString();
        QString target = xml.attributes().value(QStringLiteral("Target")).toString();
        const bool external = xml.attributes().value(QStringLiteral("TargetMode")) == u"External";
        if (images && type.endsWith(QLatin1StringView("/image")))
            (*images)[xml.attributes().value(QStringLiteral("Id")).toString()] = external
                ? QString()
                : QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : base + target);
        if (external)
            continue;
        target = target.startsWith(u'/') ? target.mid(1) : base + target;
        // A document holds a few parts of data for its controls; past these, further ones
        // are not kept.
        if (customXml && type.endsWith(QLatin1StringView("/customXml")) && customXml->size() < 1024)
            customXml->push_back(QDir::cleanPath(target));
        targets.emplace(type.section(u'/', -1), target);
    }
    error = stream.Error();
    return targets;
}

QString MainPart(
    const ZipContainer& zip, Failure& error, detail::DataBindings::Properties* properties = nullptr)
{
    const auto rels = Relationships(zip, QStringLiteral("_rels/.rels"), QString(), error);
    const auto part = [&](const char* type) {
        const auto found = rels.find(QString::fromLatin1(type));
        return found == rels.end() ? QString() : found->second;
    };
    if (properties)
        *properties = {part("core-properties"), part("extended-properties")};
    const QString main = part("officeDocument");
    return main.isEmpty() ? QStringLiteral("word/document.xml") : main;
}

// Each note once, where it is first referenced: a note cited again is not copied again.
void AppendNotes(detail::DocumentText& text, const std::vector<NoteRef>& refs, const NoteTexts& footnotes,
    const NoteTexts& endnotes)
{
    std::unordered_set<QString> footnotesDone, endnotesDone;
    for (const NoteRef& ref : refs) {
        const auto& notes = ref.endnote ? endnotes : footnotes;
        const auto found = notes.find(ref.id);
        if (found == notes.end() || !found->second ||
            !(ref.endnote ? endnotesDone : footnotesDone).insert(ref.id).second)
            continue;
        text.Budget().Refund(static_cast<std::size_t>(found->second->size()));  // counted as it was read
        QString note = *found->second;
        const QString& mark = ref.mark;
        if (note.contains(QChar(kNoteMark)))
            note.replace(QChar(kNoteMark), mark);
        else if (!mark.isEmpty())
            note.prepend(mark + u' ');
        while (note.endsWith(u'\n'))
            note.chop(1);
        text.BeginNote(QString());
        for (QChar c : note) {
            if (c == u'\n')
                text.ParagraphEnd();
            else
                text.Char(c.unicode());
        }
        text.EndNote();
    }
}

}  // namespace

bool IsDocx(const ZipContainer& zip)
{
    Failure error;
    const QString main = MainPart(zip, error);
    return zip.Has("[Content_Types].xml") && (error.Failed() || zip.Has(main.toUtf8().constData())) &&
        main.endsWith(QStringLiteral(".xml")) && !zip.Has("xl/workbook.xml") &&
        !zip.Has("ppt/presentation.xml");
}

LoadedText ReadDocx(const ZipContainer& zip, ChapterMode chapters)
{
    LoadedText out;
    detail::DataBindings::Properties properties;
    const QString main = MainPart(zip, out.error, &properties);
    if (out.error.Failed())
        return out;
    const QString base = main.left(main.lastIndexOf(u'/') + 1);
    BookImages images;
    BodyImages bodyImages {zip, {}, images};
    std::vector<QString> customXml;
    const auto rels =
        Relationships(zip, base + QStringLiteral("_rels/") + main.mid(base.size()) + QStringLiteral(".rels"),
            base, out.error, &bodyImages.parts, &customXml);
    if (out.error.Failed())
        return out;
    const auto part = [&](const char* type) {
        const auto found = rels.find(QString::fromLatin1(type));
        return found == rels.end() ? QString() : found->second;
    };
    detail::RtfLists lists;
    if (!ReadNumbering(zip, part("numbering"), lists, out.error))
        return out;
    ParagraphStyles styles;
    if (!ReadStyles(zip, part("styles"), styles, out.error))
        return out;
    NoteFormat footnoteFormat, endnoteFormat;
    if (!ReadNoteFormats(zip, part("settings"), footnoteFormat, endnoteFormat, out.error))
        return out;
    detail::DocumentText text(out.unmapped);
    BodyOutput body(text, footnoteFormat, endnoteFormat);
    detail::DataBindings bindings(zip, std::move(customXml), std::move(properties));
    if (!Walker(lists, styles, text.Budget(), out.error, bindings, &bodyImages)
             .Walk(zip, main.toUtf8().constData(), &body, nullptr))
        return out;
    // Only the notes the body cites are kept, each once.
    NoteTexts footnotes, endnotes;
    for (const NoteRef& ref : body.refs)
        (ref.endnote ? endnotes : footnotes).try_emplace(ref.id);
    Walker walker(lists, styles, text.Budget(), out.error, bindings);
    for (const auto& [type, notes] :
        {std::pair {"footnotes", &footnotes}, std::pair {"endnotes", &endnotes}}) {
        const QByteArray name = part(type).toUtf8();
        if (!notes->empty() && !name.isEmpty() && zip.Has(name.constData()) &&
            !walker.Walk(zip, name.constData(), nullptr, notes))
            return out;
    }
    AppendNotes(text, body.refs, footnotes, endnotes);
    if (text.FinishInto(out, chapters))
        images.Finish(out);
    return out;
}

}  // namespace gdx::fmt
