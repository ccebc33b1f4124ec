// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/office/rtf_reader.h"
#include "formats/documents/common/field_date.h"

#include "formats/charset/charset_symbol_fonts.h"
#include "formats/documents/common/document_text.h"
#include "formats/documents/common/list_numbering.h"
#include "formats/documents/common/loaded_text.h"
#include "formats/documents/math/office_math.h"

#include "formats/pictures/picture_source.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QStringLiteral>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace gdx::fmt {
namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("RtfReader", text);
}

Failure Damaged(const QString& detail)
{
    return Failure::Because(Failure::Kind::Damaged, Tr("the document is damaged (%1)").arg(detail));
}

Failure EndsInControlWord()
{
    return Damaged(Tr("it ends in the middle of a control word"));
}

// Real documents nest a few dozen groups; the bound keeps hostile input from growing the
// group stack without limit.
// RTF writers that turn HTML into RTF open groups they never close, thousands deep; a group
// costs a few bytes here and nothing walks the groups back recursively, so far more are kept
// than an XML document may nest. An equation's groups are its tree, read back recursively:
// they keep the common limit.
constexpr int kMaxDepth = 1 << 16;
constexpr std::size_t kMaxWordLength = 32;  // the longest control word RTF defines
constexpr std::size_t kMaxFontNameLength = 256;
constexpr std::size_t kMaxLevelTextLength = 64;
// A parameter is a 32-bit number: list ids use all of it (two ids above a billion must stay
// two lists); digits beyond it change nothing.
constexpr std::int64_t kMaxParameter = std::numeric_limits<std::int32_t>::max();
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// An equation is a few dozen elements; a larger one keeps its first ones and its text within
// these.
constexpr std::size_t kMaxMathNodes = 1 << 16;
constexpr std::size_t kMaxMathText = 1 << 20;

enum class Destination : std::uint8_t {
    Text,
    FontTable,
    ListTable,
    LevelText,
    ListOverrides,
    Math,
    Picture,
    PnText,     // the label of a paragraph numbered the old way (\pn), as its writer drew it
    FieldCode,  // a field's instructions (\fldinst)
    Skip
};

struct Group {
    Destination destination = Destination::Text;
    // Where \ud (in \upr) and \shptxt (in \shpinst) take the text back to; Skip outside those.
    Destination resume = Destination::Skip;
    int font = -1;         // -1: the document's default font
    int uc = 1;            // fallback characters that follow each \uN
    int list = -1;         // \ls of the paragraph (\ls0 is a list too), -1 for none
    int level = 0;         // \ilvl
    bool hidden = false;   // \v: text the author does not see
    bool deleted = false;  // \deleted: a tracked deletion
    bool note = false;     // inside a footnote: its text goes to the end
    int outline = -1;      // \outlinelevel of the paragraph: 0 to 8 a heading
};

// clang-format off
enum class Word : std::uint8_t {
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, Font, FontCharset, FontCodePage, Plain, Pard,
    Uc, U, Bin, Par, SoftPar, Cell, Line, Tab, FontTable, Skip, Symbol, Hidden, Deleted,
    Footnote, FootnoteMark, ListText, PnText, ListNumber, ListLevelNumber, ListTable, List, ListLevel,
    LevelStyle, LevelStart, LevelText, ListId, ListOverrideTable, OverrideLevel, Upr, Ud, ShapeInstructions,
    ShapeText, Keep, Math, Picture, PictureKind, OutlineLevel, FieldCode, FieldResult,
};
// clang-format on

// What a picture's data is, by the control word that says it.
enum class PictureKind : std::uint8_t {
    Unknown,
    Png,
    Jpeg,
    Emf,
    Wmf,
    Mac,
    Os2,
    Bitmap
};

struct WordInfo {
    Word word;
    char16_t symbol = 0;                         // for Word::Symbol
    PictureKind picture = PictureKind::Unknown;  // for Word::PictureKind
};

const std::unordered_map<std::string_view, WordInfo>& Words()
{
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        // clang-format off
        std::unordered_map<std::string_view, WordInfo> w = {
            {"ansi", {Word::Ansi}}, {"mac", {Word::Mac}}, {"pc", {Word::Pc}}, {"pca", {Word::Pca}},
            {"ansicpg", {Word::AnsiCodePage}}, {"deff", {Word::DefaultFont}}, {"f", {Word::Font}},
            {"fcharset", {Word::FontCharset}}, {"cpg", {Word::FontCodePage}},
            {"plain", {Word::Plain}}, {"pard", {Word::Pard}}, {"outlinelevel", {Word::OutlineLevel}}, {"uc", {Word::Uc}}, {"u", {Word::U}},
            {"bin", {Word::Bin}}, {"par", {Word::Par}}, {"sect", {Word::SoftPar}},
            {"page", {Word::SoftPar}}, {"column", {Word::SoftPar}}, {"row", {Word::SoftPar}},
            {"nestrow", {Word::SoftPar}}, {"cell", {Word::Cell}}, {"nestcell", {Word::Cell}},
            {"line", {Word::Line}}, {"tab", {Word::Tab}}, {"fonttbl", {Word::FontTable}},
            {"emdash", {Word::Symbol, 0x2014}}, {"endash", {Word::Symbol, 0x2013}},
            {"lquote", {Word::Symbol, 0x2018}}, {"rquote", {Word::Symbol, 0x2019}},
            {"ldblquote", {Word::Symbol, 0x201C}}, {"rdblquote", {Word::Symbol, 0x201D}},
            {"bullet", {Word::Symbol, 0x2022}}, {"emspace", {Word::Symbol, 0x2003}},
            {"enspace", {Word::Symbol, 0x2002}}, {"qmspace", {Word::Symbol, 0x2005}},
            {"v", {Word::Hidden}}, {"deleted", {Word::Deleted}}, {"footnote", {Word::Footnote}},
            {"chftn", {Word::FootnoteMark}}, {"listtext", {Word::ListText}},
            {"pntext", {Word::PnText}}, {"ls", {Word::ListNumber}},
            {"ilvl", {Word::ListLevelNumber}}, {"listtable", {Word::ListTable}},
            {"list", {Word::List}}, {"listlevel", {Word::ListLevel}},
            {"levelnfc", {Word::LevelStyle}}, {"levelnfcn", {Word::LevelStyle}},
            {"levelstartat", {Word::LevelStart}}, {"lfolevel", {Word::OverrideLevel}}, {"leveltext", {Word::LevelText}},
            {"listid", {Word::ListId}}, {"listoverridetable", {Word::ListOverrideTable}},
            {"upr", {Word::Upr}}, {"ud", {Word::Ud}}, {"shpinst", {Word::ShapeInstructions}},
            {"shptxt", {Word::ShapeText}}, {"fldrslt", {Word::FieldResult}}, {"fldinst", {Word::FieldCode}},
            {"mmath", {Word::Math}}, {"pict", {Word::Picture}},
            {"pngblip", {Word::PictureKind, 0, PictureKind::Png}},
            {"jpegblip", {Word::PictureKind, 0, PictureKind::Jpeg}},
            {"emfblip", {Word::PictureKind, 0, PictureKind::Emf}},
            {"wmetafile", {Word::PictureKind, 0, PictureKind::Wmf}},
            {"macpict", {Word::PictureKind, 0, PictureKind::Mac}},
            {"pmmetafile", {Word::PictureKind, 0, PictureKind::Os2}},
            {"dibitmap", {Word::PictureKind, 0, PictureKind::Bitmap}},
            {"wbitmap", {Word::PictureKind, 0, PictureKind::Bitmap}},
        };
        // clang-format on
        // Destinations whose text is not part of the document's body.
        for (std::string_view name : {"colortbl", "stylesheet", "info", "object", "header", "headerl",
                 "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "annotation", "filetbl",
                 "revtbl", "rsidtbl", "listname", "levelnumbers", "xe", "tc", "txe", "sp", "sn", "sv",
                 "nonshppict", "nonesttables", "shprslt", "themedata", "colorschememapping", "datastore",
                 "latentstyles", "generator", "bkmkstart", "bkmkend", "ftnsep", "ftnsepc", "ftncn", "aftnsep",
                 "aftnsepc", "aftncn", "pn", "pnseclvl", "mmathPict"})
            w.emplace(name, WordInfo {Word::Skip});
        return w;
    }();
    return words;
}

// Destinations that \* marks as optional but whose text belongs to the document.
bool KeptAfterStar(std::string_view word)
{
    return word == "fldrslt" || word == "fldinst" || word == "ud" || word == "footnote" || word == "shptxt" ||
        word == "listtable" || word == "listoverridetable" || word == "shpinst" || word == "shppict";
}

std::string CodePageName(std::int64_t number)
{
    switch (number) {
    case 10000:
        return "MACINTOSH";
    // The Macintosh's East Asian code pages are those of Windows with a few symbols more.
    case 10001:
        return "CP932";
    case 10002:
        return "CP950";
    case 10003:
        return "CP949";
    case 10008:
        return "CP936";
    case 65001:
        return "UTF-8";
    default:
        return "CP" + std::to_string(number);
    }
}

// The code page of a font's \fcharset; empty for the document's own.
std::string CharsetCodePage(std::int64_t charset)
{
    switch (charset) {
    case 77:
        return "MACINTOSH";
    case 78:  // the Macintosh's Japanese, Korean and Chinese: as their Windows code pages
        return "CP932";
    case 79:
        return "CP949";
    case 80:
        return "CP936";
    case 81:
        return "CP950";
    case 128:
        return "CP932";
    case 129:
        return "CP949";
    case 130:
        return "JOHAB";
    case 134:
        return "CP936";
    case 136:
        return "CP950";
    case 161:
        return "CP1253";
    case 162:
        return "CP1254";
    case 163:
        return "CP1258";
    case 177:
        return "CP1255";
    case 178:
        return "CP1256";
    case 186:
        return "CP1257";
    case 204:
        return "CP1251";
    case 222:
        return "CP874";
    case 238:
        return "CP1250";
    case 254:
        return "CP437";
    case 255:
        return "CP850";
    default:
        return {};
    }
}

// In the double-byte code pages, a byte in this range starts a two-byte character whose
// second byte may be any byte, "\", "{" and "}" included.
bool IsLeadByte(const std::string& codePage, std::uint8_t byte)
{
    if (codePage == "CP932")
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    if (codePage == "CP936" || codePage == "CP949" || codePage == "CP950" || codePage == "JOHAB")
        return byte >= 0x81 && byte <= 0xFE;
    return false;
}

struct Font {
    std::string codePage;  // empty: the document's code page
    SymbolFont symbol = SymbolFont::None;
    bool calculator = false;
};

bool IsHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Walks the document once, keeping the open groups on an explicit stack.
// A picture being read: its hex digits (or \bin bytes) gathered into bytes. Outside the
// reader, so that std::optional may build it while the reader's class is still incomplete.
struct PictureRead {
    std::size_t depth = 0;  // the size of the group stack with its group open
    PictureKind kind = PictureKind::Unknown;
    QByteArray bytes;
    int high = -1;  // the first digit of a byte whose second is still to come
    bool tooLarge = false;
};

class Reader {
public:
    Reader(std::string_view in, RtfText& out, ChapterMode chapters)
        : in_(in), out_(out), text_(out.unmapped), chapters_(chapters)
    {
    }

    void Run()
    {
        while (pos_ < in_.size() && !done_) {
            Step();
            if (text_.Budget().Exceeded())
                Fail(TooMuchText());
        }
        if (!done_ && !out_.error.Failed())
            Fail(Damaged(Tr("it ends before all its groups are closed")));
        if (text_.Budget().Exceeded())
            return;  // what was read is no use, only the message
        out_.codes = text_.Finish(chapters_);
        out_.chapters = text_.ChaptersMade();
        if (unnotedPictures_ > 0)
            out_.notes << Tr("%1 more images left out").arg(unnotedPictures_);
    }

private:
    void Step()
    {
        const auto c = static_cast<std::uint8_t>(in_[pos_]);
        if (c == '{' || c == '}' || c == '\\')
            ++pos_;
        if (c == '{')
            OpenGroup();
        else if (c == '}')
            CloseGroup();
        else if (c == '\\')
            Escape();
        else if (c == '\t')
            ++pos_, Tab();  // a tab typed into the source is a tab
        else if (c < 0x20)
            ++pos_;  // line ends and other controls in RTF source are not text
        else
            PlainRun();
    }

    // Plain text between two control words: handled as a whole, since it is most of a file.
    void PlainRun()
    {
        const std::size_t start = pos_;
        const Font& font = CurrentFont();
        const std::string& codePage = CodePageOf(font);
        const bool doubleByte =
            !font.calculator && font.symbol == SymbolFont::None && IsLeadByte(codePage, 0x81);
        while (pos_ < in_.size()) {
            const auto c = static_cast<std::uint8_t>(in_[pos_]);
            if (doubleByte && IsLeadByte(codePage, c) && pos_ + 1 < in_.size())
                pos_ += 2;
            else if (IsPlain(c))
                ++pos_;
            else
                break;
        }
        Bytes(in_.substr(start, pos_ - start));
    }

    static bool IsPlain(std::uint8_t c) { return c >= 0x20 && c != '{' && c != '}' && c != '\\'; }

    // Text bytes, plain or escaped as \'hh, in whatever destination is open.
    void Bytes(std::string_view run)
    {
        const Destination destination = Top().destination;
        if (destination == Destination::FontTable) {
            for (char c : run)
                FontNameByte(static_cast<std::uint8_t>(c));
            return;
        }
        if (destination == Destination::LevelText) {
            for (char c : run)
                LevelTextUnit(static_cast<std::uint8_t>(c));
            return;
        }
        if (destination == Destination::Picture)
            return PictureHex(run);
        if (destination == Destination::PnText) {
            for (char c : run)
                PnTextByte(static_cast<std::uint8_t>(c));
            return;
        }
        if (destination == Destination::FieldCode) {
            for (char c : run)
                if (fieldCode_.size() < kMaxFieldCode)
                    fieldCode_ += QLatin1Char(c);
            return;
        }
        if (destination != Destination::Text && destination != Destination::Math)
            return;
        const std::size_t skipped = std::min<std::size_t>(static_cast<std::size_t>(skip_), run.size());
        skip_ -= static_cast<int>(skipped);
        run.remove_prefix(skipped);
        if (destination == Destination::Math) {
            // An equation's text is ASCII or \uN; a stray byte above ASCII is taken as Latin-1.
            for (char c : run)
                MathText(static_cast<std::uint8_t>(c));
            return;
        }
        if (run.empty() || !Visible())
            return;
        // The space between a picture and the words behind it starts no line.
        if (text_.OnPictureLine()) {
            run.remove_prefix(std::min(run.find_first_not_of(' '), run.size()));
            if (run.empty())
                return;
        }
        BeforeText();
        const Font& font = CurrentFont();
        if (font.calculator)
            return text_.Codes(run);
        if (font.symbol != SymbolFont::None) {
            for (char c : run)
                text_.Char(SymbolFontText(font.symbol, static_cast<std::uint8_t>(c)));
            return;
        }
        text_.SetCodePage(CodePageOf(font));
        text_.CodePageBytes(run);
    }

    // A byte in the Symbol or Wingdings font shows that font's picture; in another font marked
    // as a symbol font, whose pictures are not known, a letter is read as the letter it is, as
    // Office Open XML documents store such text.
    static char16_t SymbolFontText(SymbolFont font, std::uint8_t byte)
    {
        const bool letter = byte < 0x80 || byte >= 0xA0;  // ASCII or Latin-1, the same in CP1252
        return font == SymbolFont::Other && letter ? byte : SymbolFontChar(font, byte);
    }

    const Font& CurrentFont() const
    {
        static const Font plain;
        const int number = stack_.back().font < 0 ? defaultFont_ : stack_.back().font;
        const auto found = fonts_.find(number);
        return found == fonts_.end() ? plain : found->second;
    }

    const std::string& CodePageOf(const Font& font) const
    {
        return font.codePage.empty() ? codePage_ : font.codePage;
    }

    // Hidden text and a tracked deletion (\deleted) are left out: the text reads as it stands
    // once the changes are accepted.
    bool Visible() const { return !Top().hidden && !Top().deleted; }

    // A paragraph of a list gets its label, counted from the list table, in front of its
    // first text.
    void BeforeText()
    {
        if (Top().note)
            return NoteText();
        text_.EndPictureLine();
        if (labelled_ || !text_.AtParagraphStart())
            return;
        if (Top().list < 0)
            return OldStyleLabel();
        labelled_ = true;
        const QString label = lists_.NextLabel(Top().list, Top().level);
        if (label.isEmpty())
            return;
        text_.Text(label);
        text_.Char(u' ');
    }

    // A paragraph numbered the old way (\pn, before list tables) has no list to count: its
    // label is the one its writer drew, a bullet as every bulleted list's.
    void OldStyleLabel()
    {
        const QString label = pnBullet_ ? QString(QChar(detail::LevelBullet(0))) : pnLabel_.trimmed();
        pnLabel_.clear();
        pnBullet_ = false;
        if (label.isEmpty())
            return;
        labelled_ = true;
        text_.Text(label);
        text_.Char(u' ');
    }

    void PnTextByte(std::uint8_t byte)
    {
        if (byte >= 0x80 || CurrentFont().symbol != SymbolFont::None)
            pnBullet_ = true;
        else if (pnLabel_.size() < static_cast<qsizetype>(kMaxLevelTextLength))
            pnLabel_ += QChar(byte);
    }

    // A footnote starts with its mark, where the body showed an automatic one.
    void NoteText()
    {
        if (!noteNeedsMark_)
            return;
        noteNeedsMark_ = false;
        NoteMark();
        text_.Char(u' ');
    }

    void NoteMark() { text_.Text(QString::number(notesBegun_)); }

    void Fail(const Failure& failure)
    {
        if (!out_.error.Failed())
            out_.error = failure;
        done_ = true;
    }

    Group& Top() { return stack_.back(); }
    const Group& Top() const { return stack_.back(); }

    void OpenGroup()
    {
        if (stack_.size() >= static_cast<std::size_t>(kMaxDepth))
            return Fail(NestedTooDeeply(kMaxDepth));
        if (mathDepth_ > 0 && math_.size() >= static_cast<std::size_t>(kMaxNesting))
            return Fail(NestedTooDeeply());
        stack_.push_back(stack_.empty() ? Group {} : Top());
        skip_ = 0;
        if (mathDepth_ > 0)
            math_.emplace_back();
    }

    void CloseGroup()
    {
        if (picture_ && stack_.size() == picture_->depth)
            FinishPicture();
        const Group closed = Top();
        if (closed.destination == Destination::FontTable)
            FinishFontEntry();
        if (mathDepth_ > 0)
            CloseMathGroup(closed.destination == Destination::Skip);
        stack_.pop_back();
        skip_ = 0;
        done_ = stack_.empty();  // the document's own group is closed: the rest is not RTF
        if (!done_ && closed.note && !Top().note)
            EndNote();
    }

    void Escape()
    {
        if (pos_ >= in_.size())
            return Fail(EndsInControlWord());
        const char c = in_[pos_];
        if (IsLetter(c))
            return ControlWord();
        ++pos_;
        if (c == '\'')
            return HexEscape();
        if (Top().destination == Destination::Skip)
            return;
        if (c == '*') {
            if (Top().destination != Destination::Math)
                Star();  // in an equation every element is starred or not alike
        } else if (c == '\\' || c == '{' || c == '}')
            Text(static_cast<std::uint8_t>(c));
        else if (c == '~')
            Unicode(0x00A0);
        else if (c == '_')
            Unicode(0x2011);
        else if ((c == '\r' || c == '\n') && Top().destination == Destination::Text)
            Paragraph();
    }

    // \* marks a destination a reader may skip when it does not know it; the ones that hold
    // the document's own text (a field's shown result, a text box...) are read.
    // A \* anywhere else than at the start of a group marks nothing, as word processors read it.
    void Star()
    {
        if (!AtGroupStart(pos_ - 2))
            return;
        std::size_t end = pos_;
        if (end < in_.size() && in_[end] == '\\')
            ++end;
        const std::size_t start = end;
        while (end < in_.size() && end - start <= kMaxWordLength && IsLetter(in_[end]))
            ++end;
        if (!KeptAfterStar(in_.substr(start, end - start)))
            Top().destination = Destination::Skip;
    }

    // Whether only line ends stand between `at` and the "{" that opened the current group.
    bool AtGroupStart(std::size_t at) const
    {
        while (at > 0 && (in_[at - 1] == '\r' || in_[at - 1] == '\n'))
            --at;
        return at > 0 && in_[at - 1] == '{';
    }

    void HexEscape()
    {
        if (in_.size() - pos_ < 2)
            return Fail(EndsInControlWord());
        if (!IsHex(in_[pos_]) || !IsHex(in_[pos_ + 1]))
            return;  // not an escape: read on as text
        const int value = HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]);
        pos_ += 2;
        Text(static_cast<std::uint8_t>(value));
    }

    void ControlWord()
    {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]))
            ++pos_;
        const std::string_view name = in_.substr(start, std::min(pos_ - start, kMaxWordLength + 1));
        bool hasParameter = false;
        std::int64_t parameter = 0;
        const bool negative = pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1]);
        if (negative)
            ++pos_;
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParameter = true;
            parameter = std::min(parameter * 10 + (in_[pos_++] - '0'), kMaxParameter);
        }
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;  // the delimiter belongs to the word
        if (negative)
            parameter = -parameter;
        if (Top().destination == Destination::Math && name != "bin")
            return MathWord(name, hasParameter, parameter);
        const auto found = Words().find(name);
        if (found == Words().end())
            return;
        Dispatch(found->second, hasParameter, parameter);
    }

    void Dispatch(const WordInfo& info, bool hasParameter, std::int64_t parameter)
    {
        if (info.word == Word::Bin) {  // binary data, in any destination
            const auto size =
                static_cast<std::size_t>(std::clamp<std::int64_t>(parameter, 0, in_.size() - pos_));
            if (Top().destination == Destination::Picture)
                PictureBytes(in_.substr(pos_, size));
            pos_ += size;
            return;
        }
        const int number =
            static_cast<int>(std::clamp<std::int64_t>(parameter, -kMaxParameter, kMaxParameter));
        switch (Top().destination) {
        case Destination::Text:
            return TextWord(info, hasParameter, number);
        case Destination::FontTable:
            return FontTableWord(info.word, number);
        case Destination::ListTable:
            return ListTableWord(info.word, number);
        case Destination::LevelText:
            return LevelTextWord(info.word, number);
        case Destination::ListOverrides:
            return ListOverrideWord(info.word, number);
        case Destination::Math:
            return;  // ControlWord gives an equation's words to MathWord
        case Destination::Picture:
            return PictureWord(info);
        case Destination::FieldCode:
            return;  // a field inside another's instructions is part of them
        case Destination::PnText:
            if (info.word == Word::Font)
                Top().font = number;
            else if (info.word == Word::Symbol || info.word == Word::U)
                pnBullet_ = true;
            return;
        case Destination::Skip:
            // Inside \upr and \shpinst only \ud and \shptxt bring the text back.
            if ((info.word == Word::Ud || info.word == Word::ShapeText) && Top().resume != Destination::Skip)
                Top().destination = Top().resume;
            return;
        }
    }

    void TextWord(const WordInfo& info, bool hasParameter, int parameter)
    {
        Group& top = Top();
        const bool on = !hasParameter || parameter != 0;
        switch (info.word) {
        case Word::Ansi:
            codePage_ = "CP1252";
            break;
        case Word::Mac:
            codePage_ = "MACINTOSH";
            break;
        case Word::Pc:
            codePage_ = "CP437";
            break;
        case Word::Pca:
            codePage_ = "CP850";
            break;
        case Word::AnsiCodePage:
            if (hasParameter)
                codePage_ = CodePageName(parameter);
            break;
        case Word::DefaultFont:
            defaultFont_ = parameter;
            break;
        case Word::Font:
            top.font = parameter;
            break;
        case Word::Plain:
            top.font = -1;
            top.hidden = top.deleted = false;
            break;
        case Word::Pard:
            top.list = -1;
            top.level = 0;
            top.outline = -1;
            break;
        case Word::OutlineLevel:
            top.outline = parameter;
            break;
        case Word::Uc:
            top.uc = std::max(parameter, 0);
            break;
        case Word::U:
            UnicodeEscape(parameter);
            break;
        case Word::Par:
            if (Visible())
                Paragraph();
            skip_ = 0;
            break;
        case Word::SoftPar:
            text_.SoftParagraphEnd();
            EndParagraph();
            break;
        case Word::Picture:
            BeginPicture();
            break;
        case Word::Cell:
            Paragraph();
            break;
        case Word::Line:
            if (Visible())
                text_.LineBreak();  // behind a picture, its line's end
            skip_ = 0;
            break;
        case Word::Tab:
            Tab();
            break;
        case Word::Symbol:
            Unicode(info.symbol);
            break;
        case Word::Hidden:
            top.hidden = on;
            break;
        case Word::Deleted:
            top.deleted = on;
            break;
        case Word::Footnote:
            BeginNote();
            break;
        case Word::FootnoteMark:
            FootnoteMark();
            break;
        case Word::ListText:
            // The label as the writer last drew it (\listtext) is left out: the paragraph's
            // list counts its own, as word processors do on reading it.
            top.destination = Destination::Skip;
            break;
        case Word::FieldCode:
            top.destination = Destination::FieldCode;
            fieldCode_.clear();
            break;
        case Word::FieldResult:
            // A date or time is the moment the document is read, as word processors work it
            // out on opening it; the result stored is the day it was last saved.
            if (const auto now = detail::CurrentDateField(fieldCode_, QDateTime::currentDateTime())) {
                if (Visible()) {
                    BeforeText();
                    text_.Text(*now);
                }
                top.destination = Destination::Skip;
            }
            fieldCode_.clear();
            break;
        case Word::PnText:
            top.destination = Destination::PnText;
            pnLabel_.clear();
            pnBullet_ = false;
            break;
        case Word::ListNumber:
            top.list = parameter;
            break;
        case Word::ListLevelNumber:
            top.level = parameter;
            break;
        case Word::ListTable:
            top.destination = Destination::ListTable;
            break;
        case Word::ListOverrideTable:
            top.destination = Destination::ListOverrides;
            break;
        case Word::Upr:
        case Word::ShapeInstructions:
            top.resume = top.destination;
            top.destination = Destination::Skip;
            break;
        case Word::FontTable:
            top.destination = Destination::FontTable;
            break;
        case Word::Math:
            BeginEquation();
            break;
        case Word::Skip:
            top.destination = Destination::Skip;
            break;
        default:
            break;
        }
    }

    void FontTableWord(Word word, int parameter)
    {
        switch (word) {
        case Word::Font:
            FinishFontEntry();
            fontEntry_ = parameter;
            fontEntryOpen_ = true;
            break;
        case Word::FontCharset:
            fontCharset_ = parameter;
            fontCharsetGiven_ = true;
            break;
        case Word::FontCodePage:
            fontCodePage_ = CodePageName(parameter);
            break;
        case Word::Skip:
            Top().destination = Destination::Skip;
            break;
        default:
            break;
        }
    }

    void ListTableWord(Word word, int parameter)
    {
        switch (word) {
        case Word::List:
            lists_.NewList();
            level_ = nullptr;
            break;
        case Word::ListLevel:
            level_ = lists_.NewLevel();
            break;
        case Word::ListId:
            if (detail::RtfList* list = lists_.LastList())
                list->id = parameter;
            break;
        case Word::LevelStyle:
            if (level_)
                level_->style = parameter;
            break;
        case Word::LevelStart:
            if (level_)
                level_->start = parameter;
            break;
        case Word::LevelText:
            Top().destination = Destination::LevelText;
            if (level_)
                level_->text.clear();
            break;
        case Word::Font:
            if (level_)
                level_->font = FontSymbols(parameter);
            break;
        case Word::Skip:
            Top().destination = Destination::Skip;
            break;
        default:
            break;
        }
    }

    void LevelTextWord(Word word, int parameter)
    {
        if (word == Word::U)
            LevelTextUnit(parameter < 0 ? parameter + 65536 : parameter), skip_ = Top().uc;
    }

    void LevelTextUnit(int unit)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (level_ && level_->text.size() < static_cast<qsizetype>(kMaxLevelTextLength))
            level_->text += QChar(static_cast<char16_t>(unit));
    }

    // A list override names its list, the levels it starts elsewhere (\levelstartat, in the
    // order of its \lfolevel groups, or alone for the first level) and last its number.
    void ListOverrideWord(Word word, int parameter)
    {
        if (word == Word::ListId) {
            overrideList_ = parameter;
            overrideLevel_ = 0;
            overrideStarts_.clear();
        } else if (word == Word::OverrideLevel) {
            ++overrideLevel_;
        } else if (word == Word::LevelStart && overrideStarts_.size() < detail::RtfLists::kLevels) {
            overrideStarts_.emplace_back(
                std::clamp(overrideLevel_ - 1, 0, detail::RtfLists::kLevels - 1), parameter);
        } else if (word == Word::ListNumber) {
            lists_.Override(parameter, overrideList_);
            for (const auto& [level, start] : overrideStarts_)
                lists_.OverrideStart(parameter, level, detail::ClampedListNumber(start));
        }
    }

    SymbolFont FontSymbols(int number) const
    {
        const auto found = fonts_.find(number);
        return found == fonts_.end() ? SymbolFont::None : found->second.symbol;
    }

    // A body paragraph with an outline level of a heading is noted for the chapters.
    void Paragraph()
    {
        if (const int outline = Top().outline; outline >= 0 && outline <= 8)
            text_.MarkHeading(outline + 1);
        text_.ParagraphEnd();
        EndParagraph();
    }

    void EndParagraph()
    {
        skip_ = 0;
        pnLabel_.clear();
        pnBullet_ = false;
        if (!Top().note)
            labelled_ = false;
    }

    void Tab() { Unicode(u' '); }  // the calculator has no tab: a tab becomes one space

    void BeginNote()
    {
        Group& top = Top();
        if (top.note)
            return;  // a note inside a note stays where it is
        top.note = true;
        text_.BeginNote(QString());  // its mark comes with its first text
        ++notesBegun_;
        noteNeedsMark_ = marks_ >= notesBegun_;
    }

    void EndNote() { text_.EndNote(); }

    // An automatic footnote number: in the body the next one, in the note its own.
    void FootnoteMark()
    {
        if (!Visible())
            return;
        if (Top().note) {
            noteNeedsMark_ = false;
            return NoteMark();
        }
        BeforeText();
        ++marks_;
        text_.Text(QString::number(marks_));
    }

    void UnicodeEscape(int parameter)
    {
        if (Top().destination != Destination::Text && Top().destination != Destination::Math)
            return;
        // RTF gives units above 32767 as negative numbers; anything outside 16 bits is no unit.
        char16_t unit = QChar::ReplacementCharacter;
        if (parameter >= -32768 && parameter <= 65535)
            unit = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
        skip_ = 0;
        Unicode(unit);
        skip_ = Top().uc;
    }

    void Unicode(char16_t unit)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (Top().destination == Destination::Math)
            return MathText(unit);
        if (Top().destination != Destination::Text || !Visible())
            return;
        if (text_.OnPictureLine() && unit == u' ')
            return;
        BeforeText();
        const Font& font = CurrentFont();
        text_.Char(font.symbol == SymbolFont::None ? unit : SymbolFontChar(font.symbol, unit));
    }

    // A picture ({\pict ...}) of the body, its data in hexadecimal or after \bin: a PNG or
    // JPEG image becomes a picture of the book where it stands, named "image", "image1"...
    // (RTF gives it no file name), within the budget of a book's images; the drawings (WMF,
    // EMF) and bitmaps of other kinds are left out with a note. One in a note, hidden or
    // deleted is not shown.
    void BeginPicture()
    {
        ++picturesSeen_;
        if (!Visible() || Top().note || picture_) {
            Top().destination = Destination::Skip;
            return;
        }
        Top().destination = Destination::Picture;
        picture_.emplace();
        picture_->depth = stack_.size();
    }

    void PictureWord(const WordInfo& info)
    {
        if (info.word == Word::PictureKind)
            picture_->kind = info.picture;
        else if (info.word == Word::Skip || info.word == Word::Picture)
            Top().destination = Destination::Skip;
    }

    void PictureHex(std::string_view run)
    {
        PictureRead& picture = *picture_;
        for (char c : run) {
            if (!IsHex(c))
                continue;  // line ends and spaces between the digits
            if (picture.high < 0) {
                picture.high = HexValue(c);
                continue;
            }
            const char byte = static_cast<char>(picture.high * 16 + HexValue(c));
            picture.high = -1;
            PictureBytes(std::string_view(&byte, 1));
        }
    }

    void PictureBytes(std::string_view bytes)
    {
        PictureRead& picture = *picture_;
        if (picture.tooLarge || bytes.size() > std::size_t(kMaxBookImageBytes) - picture.bytes.size()) {
            picture.tooLarge = true;
            return;
        }
        picture.bytes.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    void FinishPicture()
    {
        PictureRead picture = std::move(*picture_);
        picture_.reset();
        const QString key = QStringLiteral("#%1").arg(picturesSeen_);
        if (picture.kind != PictureKind::Png && picture.kind != PictureKind::Jpeg)
            return PictureLeftOut(key, KindReason(picture.kind));
        if (picture.tooLarge)
            return PictureLeftOut(key, Tr("it is larger than %1 MiB").arg(kMaxBookImageBytes >> 20));
        if (picture.bytes.isEmpty())
            return PictureLeftOut(key, Tr("it holds no data"));
        QString name = pictureNames_.value(picture.bytes);
        if (name.isEmpty()) {
            if (static_cast<int>(out_.images.size()) >= kMaxBookImages)
                return PictureLeftOut(key, Tr("the book has more than %1 pictures").arg(kMaxBookImages));
            if (pictureBytes_ + picture.bytes.size() > kMaxBookImagesBytes)
                return PictureLeftOut(
                    key, Tr("the book's images take more than %1 MiB").arg(kMaxBookImagesBytes >> 20));
            pictureBytes_ += picture.bytes.size();
            name = FreePictureName(QStringLiteral("image"), takenNames_);
            takenNames_.insert(name);
            pictureNames_.insert(picture.bytes, name);  // shares the bytes
            out_.images.push_back({name, key, std::move(picture.bytes)});
        }
        text_.Picture(name);
    }

    static QString KindReason(PictureKind kind)
    {
        switch (kind) {
        case PictureKind::Emf:
        case PictureKind::Wmf:
        case PictureKind::Os2:
        case PictureKind::Mac:
            return Tr("it is a drawing (a metafile), and only PNG and JPEG images become pictures");
        case PictureKind::Bitmap:
            return Tr("it is a device bitmap, and only PNG and JPEG images become pictures");
        default:
            return Tr("the document does not say what kind of image it is");
        }
    }

    void PictureLeftOut(const QString& key, const QString& reason)
    {
        if (out_.notes.size() < kMaxImageNotes)
            out_.notes << Tr("image %1 left out: %2").arg(key, reason);
        else
            ++unnotedPictures_;
    }

    // One escaped character of text.
    void Text(std::uint8_t byte) { Bytes(std::string_view(reinterpret_cast<const char*>(&byte), 1)); }

    void FontNameByte(std::uint8_t byte)
    {
        if (byte == ';')
            return FinishFontEntry();
        if (fontName_.size() < kMaxFontNameLength)
            fontName_ += static_cast<char>(byte);
    }

    void FinishFontEntry()
    {
        if (fontEntryOpen_) {
            Font font;
            const QString name = QString::fromLatin1(fontName_).trimmed();
            font.calculator = name.compare(QStringLiteral("Ti92Pluspc"), Qt::CaseInsensitive) == 0;
            font.symbol = SymbolFontNamed(fontName_.data(), fontName_.size(), fontCharset_ == 2);
            font.codePage = fontCodePage_.empty() ? CharsetCodePage(fontCharset_) : fontCodePage_;
            // A font said to be Western in a Japanese, Chinese or Korean document holds Latin
            // text, whose bytes above ASCII are letters there, not the first of two.
            if (fontCodePage_.empty() && fontCharsetGiven_ && fontCharset_ == 0 &&
                IsLeadByte(codePage_, 0x81))
                font.codePage = "CP1252";
            fonts_[fontEntry_] = std::move(font);
        }
        fontEntryOpen_ = false;
        fontName_.clear();
        fontCharset_ = 0;
        fontCharsetGiven_ = false;
        fontCodePage_.clear();
    }

    // An equation (\mmath) holds Office Math's elements as groups, each named by its first
    // control word with an "m" in front ({\msSup{\me{\mr x}}{\msup{\mr 2}}}), the value of a
    // property as its text ({\mchr \u8721?}). It is read into a tree and given in the
    // calculator's notation, as a .docx's equation is; the picture Word adds for other readers
    // (\mmathPict) is left out.
    void BeginEquation()
    {
        if (!Visible()) {
            Top().destination = Destination::Skip;
            return;
        }
        Top().destination = Destination::Math;
        mathDepth_ = stack_.size();
        math_.assign(1, detail::MathNode {});
        mathNodes_ = 0;
        mathText_ = 0;
    }

    void MathWord(std::string_view name, bool hasParameter, std::int64_t parameter)
    {
        detail::MathNode& node = math_.back();
        if (name == "u")
            return UnicodeEscape(
                static_cast<int>(std::clamp<std::int64_t>(parameter, -kMaxParameter, kMaxParameter)));
        if (name == "uc") {
            Top().uc = static_cast<int>(std::clamp<std::int64_t>(parameter, 0, 16));
        } else if (name == "mmathPict") {
            Top().destination = Destination::Skip;
        } else if (node.name.isEmpty() && name.size() > 1 && name[0] == 'm') {
            node.name = QString::fromLatin1(name.substr(1));
            node.hasValue = node.name.endsWith(QStringLiteral("Chr"));  // an empty one shows none
        } else if (node.name == u"r" && (name == "msty" || name == "mnor")) {
            // A run's style: 0 (or \mnor, ordinary text) upright, as in sin or lim; else italic.
            detail::MathNode style;
            style.name = QStringLiteral("sty");
            style.value = name == "mnor" || (hasParameter && parameter == 0) ? QStringLiteral("p")
                                                                             : QStringLiteral("i");
            style.hasValue = true;
            detail::MathNode properties;
            properties.name = QStringLiteral("rPr");
            properties.children.push_back(std::move(style));
            std::erase_if(node.children, [](const detail::MathNode& c) { return c.name == u"rPr"; });
            node.children.push_back(std::move(properties));
        }
    }

    void MathText(char16_t unit)
    {
        if (mathText_ >= kMaxMathText)
            return;
        ++mathText_;
        AddMathText(math_.back(), QString(QChar(unit)));
    }

    // A run's text is its m:t; any other element's text is its value.
    static void AddMathText(detail::MathNode& node, const QString& text)
    {
        if (text.isEmpty())
            return;
        if (node.name != u"r") {
            node.value += text;
            node.hasValue = node.hasValue || !node.name.isEmpty();
            return;
        }
        const auto t = std::find_if(node.children.begin(), node.children.end(),
            [](const detail::MathNode& c) { return c.name == u"t"; });
        if (t != node.children.end()) {
            t->value += text;
            return;
        }
        detail::MathNode run;
        run.name = QStringLiteral("t");
        run.value = text;
        node.children.push_back(std::move(run));
    }

    // The group just closing, inside an equation: a named element joins the one around it,
    // a group that only sets formatting ({\i ...}) gives it what it holds.
    void CloseMathGroup(bool skipped)
    {
        if (stack_.size() == mathDepth_)
            return FinishEquation();
        if (math_.size() < 2)
            return;
        detail::MathNode node = std::move(math_.back());
        math_.pop_back();
        if (skipped)
            return;
        detail::MathNode& parent = math_.back();
        if (!node.name.isEmpty()) {
            if (mathNodes_ < kMaxMathNodes)
                parent.children.push_back(std::move(node)), ++mathNodes_;
            return;
        }
        AddMathText(parent, node.value);
        for (detail::MathNode& child : node.children)
            parent.children.push_back(std::move(child));
    }

    // A display equation (m:oMathPara) is a paragraph of its own, each of its lines a line.
    void FinishEquation()
    {
        mathDepth_ = 0;
        if (math_.empty())
            return;
        const detail::MathNode root = std::move(math_.front());
        math_.clear();
        Top().destination = Destination::Text;
        for (const detail::MathNode& equation : root.children) {
            const QString text = detail::RenderOfficeMath(equation);
            if (text.isEmpty())
                continue;
            BeforeText();
            if (equation.name == u"oMathPara")
                text_.SoftParagraphEnd();
            for (QChar c : text) {
                if (c == u'\n')
                    text_.LineBreak();
                else
                    text_.Char(c.unicode());
            }
        }
    }

    std::string_view in_;
    RtfText& out_;
    detail::DocumentText text_;  // the body, and the footnotes that follow it
    std::size_t pos_ = 0;
    bool done_ = false;
    std::vector<Group> stack_;
    int skip_ = 0;  // fallback characters of the last \uN still to be dropped
    std::string codePage_ = "CP1252";
    int defaultFont_ = 0;
    std::unordered_map<int, Font> fonts_;
    int fontEntry_ = -1;
    bool fontEntryOpen_ = false;
    std::string fontName_;
    int fontCharset_ = 0;
    bool fontCharsetGiven_ = false;
    std::string fontCodePage_;
    detail::RtfLists lists_;
    detail::RtfListLevel* level_ = nullptr;  // the list level being read
    int overrideList_ = 0;
    int overrideLevel_ = 0;                            // the \lfolevel groups of the override so far
    std::vector<std::pair<int, int>> overrideStarts_;  // level, start
    bool labelled_ = false;
    QString fieldCode_;  // the instructions of the field being read
    static constexpr qsizetype kMaxFieldCode = 512;
    QString pnLabel_;        // the label \pntext drew for the paragraph to come
    bool pnBullet_ = false;  // that label is a bullet                            // the current paragraph has
                             // its list label
    int marks_ = 0;          // automatic footnote marks in the body so far
    int notesBegun_ = 0;     // footnotes so far; the current one's number
    bool noteNeedsMark_ = false;
    // The equation being read: the open elements, innermost last; 0 outside one.
    std::size_t mathDepth_ = 0;
    std::vector<detail::MathNode> math_;
    std::size_t mathNodes_ = 0;
    std::size_t mathText_ = 0;
    // The picture being read, and the pictures so far.
    std::optional<PictureRead> picture_;
    int picturesSeen_ = 0;
    qint64 pictureBytes_ = 0;
    QHash<QByteArray, QString> pictureNames_;  // the same image twice is one picture
    QSet<QString> takenNames_;
    int unnotedPictures_ = 0;
    const ChapterMode chapters_;
};

}  // namespace

RtfText ReadRtf(std::string_view bytes, ChapterMode chapters)
{
    RtfText result;
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    if (!bytes.starts_with("{\\rtf")) {
        result.error = Failure::Because(Failure::Kind::NotReadable, Tr("it is not an RTF document"));
        return result;
    }
    Reader(bytes, result, chapters).Run();
    return result;
}

}  // namespace gdx::fmt
