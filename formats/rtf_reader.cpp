// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rtf_reader.h"

#include "formats/rtf_text_sink.h"

#include <QStringLiteral>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gdx::fmt {
namespace {

// Real documents nest a few dozen groups; the bound keeps hostile input from growing the
// group stack without limit.
constexpr std::size_t kMaxDepth = 1000;
constexpr std::size_t kMaxWordLength = 32;     // the longest control word RTF defines
constexpr std::size_t kMaxFontNameLength = 256;
constexpr std::int64_t kMaxParameter = 1'000'000'000;

enum class Destination : std::uint8_t { Text, FontTable, Skip };

struct Group {
    Destination destination = Destination::Text;
    int font = -1;  // -1: the document's default font
    int uc = 1;     // fallback characters that follow each \uN
};

enum class Word : std::uint8_t {
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, Font, Plain, Uc, U, Bin,
    Par, Line, Tab, FontTable, Skip, Symbol,
};

struct WordInfo {
    Word word;
    char16_t symbol = 0;  // for Word::Symbol
};

const std::unordered_map<std::string_view, WordInfo>& Words() {
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        std::unordered_map<std::string_view, WordInfo> w = {
            {"ansi", {Word::Ansi}}, {"mac", {Word::Mac}}, {"pc", {Word::Pc}}, {"pca", {Word::Pca}},
            {"ansicpg", {Word::AnsiCodePage}}, {"deff", {Word::DefaultFont}}, {"f", {Word::Font}},
            {"plain", {Word::Plain}}, {"uc", {Word::Uc}}, {"u", {Word::U}}, {"bin", {Word::Bin}},
            {"par", {Word::Par}}, {"sect", {Word::Par}}, {"row", {Word::Par}},
            {"line", {Word::Line}}, {"tab", {Word::Tab}}, {"cell", {Word::Tab}},
            {"fonttbl", {Word::FontTable}},
            {"emdash", {Word::Symbol, 0x2014}}, {"endash", {Word::Symbol, 0x2013}},
            {"lquote", {Word::Symbol, 0x2018}}, {"rquote", {Word::Symbol, 0x2019}},
            {"ldblquote", {Word::Symbol, 0x201C}}, {"rdblquote", {Word::Symbol, 0x201D}},
            {"bullet", {Word::Symbol, 0x2022}}, {"emspace", {Word::Symbol, 0x2003}},
            {"enspace", {Word::Symbol, 0x2002}}, {"qmspace", {Word::Symbol, 0x2005}},
        };
        // Destinations whose text is not part of the document's body.
        for (std::string_view name :
             {"colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr",
              "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
              "filetbl", "listtable", "listoverridetable", "revtbl", "rsidtbl", "fldinst",
              "xe", "tc", "txe", "shpinst", "sp", "sn", "sv", "nonshppict", "themedata",
              "colorschememapping", "datastore", "latentstyles", "generator", "bkmkstart",
              "bkmkend"})
            w.emplace(name, WordInfo{Word::Skip});
        return w;
    }();
    return words;
}

std::string CodePageName(std::int64_t number) {
    switch (number) {
    case 10000: return "MACINTOSH";
    case 65001: return "UTF-8";
    default: return "CP" + std::to_string(number);
    }
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the document once, keeping the open groups on an explicit stack.
class Reader {
public:
    Reader(std::string_view in, RtfText& out) : in_(in), out_(out), sink_(out.unmapped) {}

    void Run() {
        while (pos_ < in_.size() && !done_) Step();
        if (!done_ && out_.error.isEmpty())
            Fail(QStringLiteral("The RTF document ends before all its groups are closed."));
        out_.codes = sink_.Finish();
    }

private:
    void Step() {
        const auto c = static_cast<std::uint8_t>(in_[pos_]);
        if (c == '{' || c == '}' || c == '\\') ++pos_;
        if (c == '{') OpenGroup();
        else if (c == '}') CloseGroup();
        else if (c == '\\') Escape();
        else if (c < 0x20) ++pos_;  // line ends and other controls in RTF source are not text
        else PlainRun();
    }

    // Plain text between two control words: handled as a whole, since it is most of a file.
    void PlainRun() {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsPlain(static_cast<std::uint8_t>(in_[pos_]))) ++pos_;
        std::string_view run = in_.substr(start, pos_ - start);
        const Destination destination = Top().destination;
        if (destination == Destination::FontTable) {
            for (char c : run) FontNameByte(static_cast<std::uint8_t>(c));
            return;
        }
        if (destination != Destination::Text) return;
        const std::size_t skipped = std::min<std::size_t>(static_cast<std::size_t>(skip_), run.size());
        skip_ -= static_cast<int>(skipped);
        run.remove_prefix(skipped);
        if (InCalculatorFont()) sink_.Codes(run);
        else sink_.CodePageBytes(run);
    }

    static bool IsPlain(std::uint8_t c) { return c >= 0x20 && c != '{' && c != '}' && c != '\\'; }

    bool InCalculatorFont() const {
        const int font = stack_.back().font < 0 ? defaultFont_ : stack_.back().font;
        return calculatorFonts_.contains(font);
    }

    void Fail(const QString& message) {
        if (out_.error.isEmpty()) out_.error = message;
        done_ = true;
    }

    Group& Top() { return stack_.back(); }

    void OpenGroup() {
        if (stack_.size() >= kMaxDepth)
            return Fail(QStringLiteral("The RTF document nests its groups more than %1 deep.").arg(kMaxDepth));
        stack_.push_back(stack_.empty() ? Group{} : Top());
        skip_ = 0;
    }

    void CloseGroup() {
        if (Top().destination == Destination::FontTable) FinishFontEntry();
        stack_.pop_back();
        skip_ = 0;
        done_ = stack_.empty();  // the document's own group is closed: the rest is not RTF
    }

    void Escape() {
        if (pos_ >= in_.size()) return Fail(QStringLiteral("The RTF document ends in the middle of a control word."));
        const char c = in_[pos_];
        if (IsLetter(c)) return ControlWord();
        ++pos_;
        if (c == '\'') return HexEscape();
        if (Top().destination == Destination::Skip) return;
        if (c == '*') Top().destination = Destination::Skip;
        else if (c == '\\' || c == '{' || c == '}') Text(static_cast<std::uint8_t>(c));
        else if (c == '~') Unicode(0x00A0);
        else if (c == '_') Unicode(0x2011);
        else if ((c == '\r' || c == '\n') && Top().destination == Destination::Text) sink_.ParagraphEnd();
    }

    void HexEscape() {
        if (in_.size() - pos_ < 2) return Fail(QStringLiteral("The RTF document ends in the middle of a control word."));
        if (!IsHex(in_[pos_]) || !IsHex(in_[pos_ + 1])) return;  // not an escape: read on as text
        const int value = HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]);
        pos_ += 2;
        Text(static_cast<std::uint8_t>(value));
    }

    void ControlWord() {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
        const std::string_view name = in_.substr(start, std::min(pos_ - start, kMaxWordLength + 1));
        bool hasParameter = false;
        std::int64_t parameter = 0;
        const bool negative = pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1]);
        if (negative) ++pos_;
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParameter = true;
            parameter = std::min(parameter * 10 + (in_[pos_++] - '0'), kMaxParameter);
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
        if (negative) parameter = -parameter;
        const auto found = Words().find(name);
        if (found == Words().end()) return;
        Dispatch(found->second, hasParameter, parameter);
    }

    void Dispatch(const WordInfo& info, bool hasParameter, std::int64_t parameter) {
        if (info.word == Word::Bin) {  // binary data, in any destination
            pos_ += static_cast<std::size_t>(std::clamp<std::int64_t>(parameter, 0, in_.size() - pos_));
            return;
        }
        const Destination destination = Top().destination;
        if (destination == Destination::FontTable && info.word == Word::Font) {
            FinishFontEntry();
            fontEntry_ = static_cast<int>(parameter);
        }
        if (destination != Destination::Text) return;
        switch (info.word) {
        case Word::Ansi: sink_.SetCodePage("CP1252"); break;
        case Word::Mac: sink_.SetCodePage("MACINTOSH"); break;
        case Word::Pc: sink_.SetCodePage("CP437"); break;
        case Word::Pca: sink_.SetCodePage("CP850"); break;
        case Word::AnsiCodePage: if (hasParameter) sink_.SetCodePage(CodePageName(parameter)); break;
        case Word::DefaultFont: defaultFont_ = static_cast<int>(parameter); break;
        case Word::Font: Top().font = static_cast<int>(parameter); break;
        case Word::Plain: Top().font = -1; break;
        case Word::Uc: Top().uc = static_cast<int>(std::max<std::int64_t>(parameter, 0)); break;
        case Word::U: UnicodeEscape(parameter); break;
        case Word::Par: sink_.ParagraphEnd(); skip_ = 0; break;
        case Word::Line: sink_.LineBreak(); skip_ = 0; break;
        case Word::Tab: Unicode(u'\t'); break;
        case Word::Symbol: Unicode(info.symbol); break;
        case Word::FontTable: Top().destination = Destination::FontTable; break;
        case Word::Skip: Top().destination = Destination::Skip; break;
        case Word::Bin: break;
        }
    }

    void UnicodeEscape(std::int64_t parameter) {
        // RTF gives units above 32767 as negative numbers; anything outside 16 bits is no unit.
        char16_t unit = QChar::ReplacementCharacter;
        if (parameter >= -32768 && parameter <= 65535)
            unit = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
        sink_.Unicode(unit);
        skip_ = Top().uc;
    }

    void Unicode(char16_t unit) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        sink_.Unicode(unit);
    }

    // One escaped character of text.
    void Text(std::uint8_t byte) {
        const Destination destination = Top().destination;
        if (destination == Destination::FontTable) return FontNameByte(byte);
        if (destination != Destination::Text) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (InCalculatorFont()) sink_.Codes(std::string_view(reinterpret_cast<const char*>(&byte), 1));
        else sink_.CodePageBytes(std::string_view(reinterpret_cast<const char*>(&byte), 1));
    }

    void FontNameByte(std::uint8_t byte) {
        if (byte == ';') return FinishFontEntry();
        if (fontName_.size() < kMaxFontNameLength) fontName_ += static_cast<char>(byte);
    }

    void FinishFontEntry() {
        const QString name = QString::fromLatin1(fontName_).trimmed();
        if (name.compare(QStringLiteral("Ti92Pluspc"), Qt::CaseInsensitive) == 0)
            calculatorFonts_.insert(fontEntry_);
        fontName_.clear();
    }

    std::string_view in_;
    RtfText& out_;
    detail::RtfTextSink sink_;
    std::size_t pos_ = 0;
    bool done_ = false;
    std::vector<Group> stack_;
    int skip_ = 0;  // fallback characters of the last \uN still to be dropped
    int defaultFont_ = 0;
    std::unordered_set<int> calculatorFonts_;
    int fontEntry_ = -1;
    std::string fontName_;
};

}  // namespace

RtfText ReadRtf(std::string_view bytes) {
    RtfText result;
    if (!bytes.starts_with("{\\rtf")) {
        result.error = QStringLiteral("This is not an RTF document.");
        return result;
    }
    Reader(bytes, result).Run();
    return result;
}

}  // namespace gdx::fmt
