// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/math/starmath.h"

#include <QHash>
#include <QString>

namespace gdx::fmt::detail {
namespace {

// A formula nests a few levels; past this, the rest is read as a flat row, so that a hostile
// one cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// The tree built here uses the element names of Office Math, since RenderOfficeMath finds the
// slots by these names; a misspelt one would silently show nothing.
MathNode Element(const QString& name, std::vector<MathNode> children = {})
{
    MathNode node;
    node.name = name;
    node.children = std::move(children);
    return node;
}

MathNode Value(const QString& name, const QString& value)
{
    MathNode node = Element(name);
    node.value = value;
    // Set even for an empty value. The renderer then takes the empty string and not its default
    // bracket, which is how "left none" shows no bracket.
    node.hasValue = true;
    return node;
}

// A run of text; an upright one is a word (sin, lim, a unit), an italic letter a variable.
MathNode Run(const QString& text, bool upright)
{
    MathNode t = Element(QStringLiteral("t"));
    t.value = text;
    std::vector<MathNode> children;
    // Without this property the renderer reads each letter as a variable and puts "·" between
    // them, so "max" would come out as m·a·x.
    if (upright)
        children.push_back(
            Element(QStringLiteral("rPr"), {Value(QStringLiteral("sty"), QStringLiteral("p"))}));
    children.push_back(std::move(t));
    return Element(QStringLiteral("r"), std::move(children));
}

// A slot of an element (a fraction's numerator...); a group in braces is the slot itself.
MathNode Slot(const QString& name, MathNode content)
{
    // Renaming the "e" avoids a second layer around the content. The renderer relies on this: it
    // recognises a bracketed matrix only when the matrix is the direct and single child of the
    // delimiter's "e".
    if (content.name != u"e")
        return Element(name, {std::move(content)});
    content.name = name;
    return content;
}

MathNode Delimited(const QString& open, const QString& close, MathNode content)
{
    // Either bracket may be empty, as Bracketed passes it for "none" or for a missing "right".
    return Element(QStringLiteral("d"),
        {Element(QStringLiteral("dPr"),
             {Value(QStringLiteral("begChr"), open), Value(QStringLiteral("endChr"), close)}),
            Slot(QStringLiteral("e"), std::move(content))});
}

// Operators and symbols StarMath names with a word, as the characters they are.
const QHash<QString, QString>& Symbols()
{
    // clang-format off
    static const QHash<QString, QString> symbols = {
        {QStringLiteral("cdot"), QStringLiteral("\u00B7")}, {QStringLiteral("times"), QStringLiteral("\u00D7")},
        {QStringLiteral("div"), QStringLiteral("\u00F7")}, {QStringLiteral("pm"), QStringLiteral("\u00B1")},
        {QStringLiteral("mp"), QStringLiteral("\u2213")}, {QStringLiteral("neg"), QStringLiteral("\u00AC")},
        {QStringLiteral("and"), QStringLiteral("\u2227")}, {QStringLiteral("or"), QStringLiteral("\u2228")},
        {QStringLiteral("leslant"), QStringLiteral("\u2264")}, {QStringLiteral("geslant"), QStringLiteral("\u2265")},
        {QStringLiteral("le"), QStringLiteral("\u2264")}, {QStringLiteral("ge"), QStringLiteral("\u2265")},
        {QStringLiteral("neq"), QStringLiteral("\u2260")}, {QStringLiteral("approx"), QStringLiteral("\u2248")},
        {QStringLiteral("sim"), QStringLiteral("\u223C")}, {QStringLiteral("equiv"), QStringLiteral("\u2261")},
        {QStringLiteral("prop"), QStringLiteral("\u221D")}, {QStringLiteral("in"), QStringLiteral("\u2208")},
        {QStringLiteral("notin"), QStringLiteral("\u2209")}, {QStringLiteral("subset"), QStringLiteral("\u2282")},
        {QStringLiteral("subseteq"), QStringLiteral("\u2286")}, {QStringLiteral("supset"), QStringLiteral("\u2283")},
        {QStringLiteral("supseteq"), QStringLiteral("\u2287")}, {QStringLiteral("intersection"), QStringLiteral("\u2229")},
        {QStringLiteral("union"), QStringLiteral("\u222A")}, {QStringLiteral("setminus"), QStringLiteral("\u2216")},
        {QStringLiteral("infinity"), QStringLiteral("\u221E")}, {QStringLiteral("infty"), QStringLiteral("\u221E")},
        {QStringLiteral("partial"), QStringLiteral("\u2202")}, {QStringLiteral("nabla"), QStringLiteral("\u2207")},
        {QStringLiteral("exists"), QStringLiteral("\u2203")}, {QStringLiteral("forall"), QStringLiteral("\u2200")},
        {QStringLiteral("emptyset"), QStringLiteral("\u2205")}, {QStringLiteral("dots"), QStringLiteral("\u2026")},
        {QStringLiteral("dotsaxis"), QStringLiteral("\u22EF")}, {QStringLiteral("dotslow"), QStringLiteral("\u2026")},
        {QStringLiteral("rightarrow"), QStringLiteral("\u2192")}, {QStringLiteral("leftarrow"), QStringLiteral("\u2190")},
        {QStringLiteral("toward"), QStringLiteral("\u2192")}, {QStringLiteral("drarrow"), QStringLiteral("\u21D2")},
        {QStringLiteral("dlarrow"), QStringLiteral("\u21D0")}, {QStringLiteral("dlrarrow"), QStringLiteral("\u21D4")},
        {QStringLiteral("circ"), QStringLiteral("\u2218")}, {QStringLiteral("ortho"), QStringLiteral("\u22A5")},
        {QStringLiteral("parallel"), QStringLiteral("\u2225")}, {QStringLiteral("percent"), QStringLiteral("%")},
        {QStringLiteral("setN"), QStringLiteral("\u2115")}, {QStringLiteral("setZ"), QStringLiteral("\u2124")},
        {QStringLiteral("setQ"), QStringLiteral("\u211A")}, {QStringLiteral("setR"), QStringLiteral("\u211D")},
        {QStringLiteral("setC"), QStringLiteral("\u2102")},
    };
    // clang-format on
    return symbols;
}

// Two-character operators; any other punctuation is itself ("-" the minus sign).
const QHash<QString, QString>& Operators()
{
    // clang-format off
    static const QHash<QString, QString> operators = {
        {QStringLiteral("+-"), QStringLiteral("\u00B1")}, {QStringLiteral("-+"), QStringLiteral("\u2213")},
        {QStringLiteral("<="), QStringLiteral("\u2264")}, {QStringLiteral(">="), QStringLiteral("\u2265")},
        {QStringLiteral("<>"), QStringLiteral("\u2260")}, {QStringLiteral("->"), QStringLiteral("\u2192")},
        {QStringLiteral("<<"), QStringLiteral("\u226A")}, {QStringLiteral(">>"), QStringLiteral("\u226B")},
    };
    // clang-format on
    return operators;
}

// The characters go into the operator's "chr" property, where the renderer tells integrals, which
// look for a "dx", from the rest, which look for "k=1" in the lower limit.
const QHash<QString, QString>& LargeOperators()
{
    // clang-format off
    static const QHash<QString, QString> large = {
        {QStringLiteral("sum"), QStringLiteral("\u2211")}, {QStringLiteral("prod"), QStringLiteral("\u220F")},
        {QStringLiteral("coprod"), QStringLiteral("\u2210")}, {QStringLiteral("int"), QStringLiteral("\u222B")},
        {QStringLiteral("iint"), QStringLiteral("\u222C")}, {QStringLiteral("iiint"), QStringLiteral("\u222D")},
        {QStringLiteral("lint"), QStringLiteral("\u222E")},
    };
    // clang-format on
    return large;
}

bool IsFunction(const QString& word)
{
    // clang-format off
    static const QStringList functions = {
        QStringLiteral("sin"), QStringLiteral("cos"), QStringLiteral("tan"), QStringLiteral("cot"),
        QStringLiteral("sinh"), QStringLiteral("cosh"), QStringLiteral("tanh"), QStringLiteral("coth"),
        QStringLiteral("arcsin"), QStringLiteral("arccos"), QStringLiteral("arctan"), QStringLiteral("arccot"),
        QStringLiteral("ln"), QStringLiteral("log"), QStringLiteral("exp"), QStringLiteral("lim"),
        QStringLiteral("liminf"), QStringLiteral("limsup"), QStringLiteral("max"), QStringLiteral("min"),
        QStringLiteral("det"), QStringLiteral("gcd"), QStringLiteral("sup"), QStringLiteral("inf")};
    // Whole words are compared, case included, so "Sin" is not found and stays an ordinary word.
    return functions.contains(word);
}

// Words that set how the next part looks, which the calculator's one line cannot show.
bool IsDecoration(const QString& word) {
    // clang-format off
    static const QStringList decorations = {
        QStringLiteral("bold"), QStringLiteral("nbold"), QStringLiteral("ital"), QStringLiteral("italic"),
        QStringLiteral("nitalic"), QStringLiteral("overline"), QStringLiteral("underline"),
        QStringLiteral("overstrike"), QStringLiteral("hat"), QStringLiteral("widehat"), QStringLiteral("bar"),
        QStringLiteral("vec"), QStringLiteral("widevec"), QStringLiteral("dot"), QStringLiteral("ddot"),
        QStringLiteral("dddot"), QStringLiteral("tilde"), QStringLiteral("widetilde"), QStringLiteral("check"),
        QStringLiteral("breve"), QStringLiteral("circle"), QStringLiteral("acute"), QStringLiteral("grave"),
        QStringLiteral("alignl"), QStringLiteral("alignc"), QStringLiteral("alignr"), QStringLiteral("nospace")};
    return decorations.contains(word);
}

// %alpha is α, %ALPHA is Α, %ialpha an italic α.
QString Greek(QString name) {
    // The order is that of the Unicode block from U+03B1 on, because the position in the list
    // becomes the offset. "varsigma" holds position 17, the final sigma at U+03C2; without it
    // "sigma" to "omega" would all be one off.
    static const QStringList letters = {
        QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta"),
        QStringLiteral("epsilon"), QStringLiteral("zeta"), QStringLiteral("eta"), QStringLiteral("theta"),
        QStringLiteral("iota"), QStringLiteral("kappa"), QStringLiteral("lambda"), QStringLiteral("mu"),
        QStringLiteral("nu"), QStringLiteral("xi"), QStringLiteral("omicron"), QStringLiteral("pi"),
        QStringLiteral("rho"), QStringLiteral("varsigma"), QStringLiteral("sigma"), QStringLiteral("tau"),
        QStringLiteral("upsilon"), QStringLiteral("phi"), QStringLiteral("chi"), QStringLiteral("psi"),
        QStringLiteral("omega")};
    // The "i" for italic goes only when a known letter remains: "ialpha" becomes "alpha", but
    // "iota" would leave "ota" and is kept whole.
    if (name.size() > 1 && name.startsWith(u'i') && letters.contains(name.mid(1).toLower())) name.remove(0, 1);
    // The second letter decides, so "ALPHA" is a capital and "Alpha" is not.
    const bool capital = name.size() > 1 && name.at(1).isUpper();
    // These variants lie outside the run of letters the list counts through, so they are answered
    // before the lookup.
    if (name == u"varepsilon") return QStringLiteral("\u03B5");
    if (name == u"vartheta") return QStringLiteral("\u03D1");
    if (name == u"varphi") return QStringLiteral("\u03C6");
    if (name == u"varpi") return QStringLiteral("\u03D6");
    if (name == u"varrho") return QStringLiteral("\u03F1");
    const qsizetype at = letters.indexOf(name.toLower());
    // An unknown name is given back as text, so the reader still sees the word.
    if (at < 0) return name;
    const char16_t lower = static_cast<char16_t>(0x03B1 + at);
    // Capitals lie 0x20 below the small letters: alpha is U+03B1 and its capital U+0391.
    return QString(QChar(capital ? static_cast<char16_t>(lower - 0x20) : lower));
}

// A default token is the end of the source. Text is kept apart from Word and Symbol so that a
// quoted "over" or an escaped "\{" is shown and never acts as a keyword or bracket.
struct Token {
    enum Kind { End, Word, Number, Text, Symbol } kind = End;
    QString text;
};

// A recursive descent parser with one token of lookahead. Row reads parts until a closing token,
// each part goes through Fraction, Power and Primary in order of binding strength, and Primary
// comes back to Row for whatever stands in brackets. Wrong input raises no error: missing parts
// become empty elements.
class Parser {
public:
    // The first token is read at once, so that `next_` is valid before any other method looks at
    // it.
    explicit Parser(QStringView source) : in_(source) { Advance(); }

    std::vector<MathNode> Row(int depth) {
        std::vector<MathNode> row;
        // The closing token is left in place, since only the caller knows whether it is the one it
        // waits for.
        while (next_.kind != Token::End && !Stops(next_)) {
            if (depth > kMaxDepth) {
                row.push_back(Run(next_.text, true));
                Advance();
                continue;
            }
            // This always consumes at least one token, because the loop has just ruled out the
            // tokens at which Primary returns without advancing. That is what makes the loop end.
            row.push_back(Fraction(depth + 1));
        }
        return row;
    }
    // clang-format on
    // clang-format on

    // What is left after a row stopped at a closing token of no group: dropped, the rest read.
    bool SkipStray()
    {
        // False at the end of the source is what stops the loop in ReadStarMath. In "a } b" the
        // first row ends at the brace, this drops it, and the next row reads "b".
        if (next_.kind == Token::End)
            return false;
        Advance();
        return true;
    }

private:
    static bool Stops(const Token& t)
    {
        // Closing brackets and the matrix separators end a row. Their escaped forms are Text
        // tokens and do not.
        if (t.kind == Token::Symbol)
            return t.text == u"}" || t.text == u")" || t.text == u"]" || t.text == u"#" || t.text == u"##";
        // These words belong to a construct already begun: "right" to Bracketed, "over" to
        // Fraction, "from" and "to" to the limits of an operator. Were they read as parts, "sum
        // from k to n" would take "to" for a term.
        return t.kind == Token::Word &&
            (t.text == u"right" || t.text == u"over" || t.text == u"from" || t.text == u"to");
    }

    void Advance() { next_ = Lex(); }

    Token Lex()
    {
        while (pos_ < in_.size() && in_[pos_].isSpace())
            ++pos_;
        Token t;
        // The default token means End, and since the position no longer moves, every later call
        // gives End again.
        if (pos_ >= in_.size())
            return t;
        const qsizetype start = pos_;
        const QChar c = in_[pos_];
        if (c == u'"') {
            const qsizetype close = in_.indexOf(u'"', pos_ + 1);
            // A quote that is never closed takes the rest of the source. For "ab" in quotes at
            // position 0 the closing one is at 3, so two characters are taken and reading goes on
            // at 4.
            const qsizetype end = close < 0 ? in_.size() : close;
            t = {Token::Text, in_.mid(pos_ + 1, end - pos_ - 1).toString()};
            pos_ = close < 0 ? end : end + 1;
        } else if (c == u'%' && pos_ + 1 < in_.size() && in_[pos_ + 1].isLetter()) {
            // The "%" is stepped over here and left out of the name, hence the "start + 1" below.
            // A "%" without a letter after it falls to the last branch as a symbol.
            ++pos_;
            while (pos_ < in_.size() && in_[pos_].isLetter())
                ++pos_;
            t = {Token::Text, Greek(in_.mid(start + 1, pos_ - start - 1).toString())};
        } else if (c.isDigit() || (c == u'.' && pos_ + 1 < in_.size() && in_[pos_ + 1].isDigit())) {
            // A dot starts a number only before a digit, but inside one it is always taken. "2x"
            // ends the number at the letter, giving a number and then a word.
            while (pos_ < in_.size() && (in_[pos_].isDigit() || in_[pos_] == u'.'))
                ++pos_;
            t = {Token::Number, in_.mid(start, pos_ - start).toString()};
        } else if (c.isLetter()) {
            // Digits may follow the first letter, so "x1" is one word; "_" is not taken, so "x_1"
            // splits into base, script sign and script.
            while (pos_ < in_.size() && in_[pos_].isLetterOrNumber())
                ++pos_;
            t = {Token::Word, in_.mid(start, pos_ - start).toString()};
        } else if (c == u'\\' && pos_ + 1 < in_.size()) {  // \{ \( ...: the bracket itself
            // Being Text, the bracket neither opens nor closes a group. A backslash as the last
            // character has nothing to escape and becomes a symbol.
            t = {Token::Text, in_.mid(pos_ + 1, 1).toString()};
            pos_ += 2;
        } else {
            // Two characters are tried before one, so "<=" is not read as "<" and "=". "##" is
            // named separately because it parts matrix rows and has no character to be shown as.
            const QString pair = in_.mid(pos_, 2).toString();
            if (pair == u"##" || Operators().contains(pair)) {
                t = {Token::Symbol, pair};
                pos_ += 2;
            } else {
                t = {Token::Symbol, QString(c)};
                ++pos_;
            }
        }
        return t;
    }

    bool Take(QStringView word)
    {
        // The token is consumed only when it matches, so callers can try several words one after
        // another. The test of the kind keeps quoted text from matching.
        if ((next_.kind != Token::Word && next_.kind != Token::Symbol) || next_.text != word)
            return false;
        Advance();
        return true;
    }

    // The name "e" matters: Slot recognises it and turns the group itself into the slot.
    MathNode Group(std::vector<MathNode> row) { return Element(QStringLiteral("e"), std::move(row)); }

    // a over b, left to right.
    MathNode Fraction(int depth)
    {
        // The operands are whole powers, so "x^2 over y" has x² as numerator. In "a + b over c"
        // only "b" goes over "c", as the row reads "a" and "+" as parts of their own.
        MathNode left = Power(depth);
        // Each turn makes the fraction so far the next numerator: "a over b over c" is rendered as
        // ((a)/(b))/(c). The slots stand in a braced list, which C++ evaluates from left to right.
        while (Take(u"over"))
            left = Element(QStringLiteral("f"),
                {Slot(QStringLiteral("num"), std::move(left)), Slot(QStringLiteral("den"), Power(depth))});
        return left;
    }

    MathNode Power(int depth)
    {
        MathNode base = Primary(depth);
        MathNode sub, sup;
        bool hasSub = false, hasSup = false;
        // Scripts are accepted in either order, so "x_1^2" and "x^2_1" give the same element. When
        // the same kind is given twice, the last one stays.
        for (;;) {
            if (Take(u"^") || Take(u"sup") || Take(u"rsup"))
                sup = Primary(depth), hasSup = true;
            else if (Take(u"_") || Take(u"sub") || Take(u"rsub"))
                sub = Primary(depth), hasSub = true;
            else
                break;
        }
        if (!hasSub && !hasSup)
            return base;
        std::vector<MathNode> parts = {Slot(QStringLiteral("e"), std::move(base))};
        if (hasSub)
            parts.push_back(Slot(QStringLiteral("sub"), std::move(sub)));
        if (hasSup)
            parts.push_back(Slot(QStringLiteral("sup"), std::move(sup)));
        return Element(hasSub && hasSup ? QStringLiteral("sSubSup")
                : hasSub                ? QStringLiteral("sSub")
                                        : QStringLiteral("sSup"),
            std::move(parts));
    }

    // What a bracket or a group holds, up to `close`.
    MathNode Inside(int depth, QStringView close)
    {
        // A missing closing token is accepted. "(a" reads to the end and still gets both brackets,
        // and a different closing token is left for the callers further out.
        MathNode inner = Group(Row(depth));
        Take(close);
        return inner;
    }

    // Every part nested in another (sqrt sqrt x, bold bold x, {{x}}) comes through here, one
    // level deeper; past the bound, parts are read as they stand.
    MathNode Primary(int depth)
    {
        // A copy is needed because Advance replaces `next_` while the token is still in use.
        const Token t = next_;
        // A closing token is not consumed here, so "{sqrt}" gives an empty root and the brace
        // still closes its group.
        if (t.kind == Token::End || Stops(t))
            return Element(QStringLiteral("e"));
        Advance();
        // A chain of "sqrt" adds one level for each, while a brace adds two, one in Row and one
        // here. From the top, 32 nested braces reach depth 64; the 33rd would reach 66 and is
        // written as plain text without recursing further.
        if (++depth > kMaxDepth)
            return Run(t.text, true);
        switch (t.kind) {
        case Token::Number:
            return Run(t.text, false);
        case Token::Text:
            // A single letter, such as the α of "%alpha", is a variable; longer text and single
            // signs are upright. The test for empty text, as from two quotes in a row, must come
            // first, since text[0] is read after it.
            return t.text.isEmpty() ? Element(QStringLiteral("e"))
                                    : Run(t.text, t.text.size() > 1 || !t.text[0].isLetter());
        case Token::Symbol:
            return SymbolPart(t.text, depth);
        case Token::Word:
            return WordPart(t.text, depth);
        case Token::End:
            break;
        }
        return Element(QStringLiteral("e"));
    }

    MathNode SymbolPart(const QString& symbol, int depth)
    {
        // Braces only group and leave no trace in the result, whereas round and square brackets
        // become a delimiter that is shown.
        if (symbol == u"{")
            return Inside(depth, u"}");
        if (symbol == u"(")
            return Delimited(QStringLiteral("("), QStringLiteral(")"), Inside(depth, u")"));
        if (symbol == u"[")
            return Delimited(QStringLiteral("["), QStringLiteral("]"), Inside(depth, u"]"));
        // The real minus sign lets the renderer choose: after an operand, as in "a-b", it writes
        // "-", and at the start of "-b" it keeps the sign for negation.
        if (symbol == u"-")
            return Run(QStringLiteral("\u2212"), true);
        // A symbol that is not in the table stands for itself.
        return Run(Operators().value(symbol, symbol), true);
    }

    MathNode WordPart(const QString& word, int depth)
    {
        // The root takes a single part and no scripts, so "sqrt x^2" is √(x)². Functions below
        // read a whole power instead, so "sin x^2" is sin(x²).
        if (word == u"sqrt")
            return Element(QStringLiteral("rad"), {Slot(QStringLiteral("e"), Primary(depth))});
        if (word == u"nroot") {
            // The degree comes first in the source, so it must be read before the radicand.
            MathNode degree = Primary(depth);
            return Element(QStringLiteral("rad"),
                {Slot(QStringLiteral("deg"), std::move(degree)), Slot(QStringLiteral("e"), Primary(depth))});
        }
        if (word == u"abs")
            return Delimited(QStringLiteral("|"), QStringLiteral("|"), Primary(depth));
        if (word == u"left")
            return Bracketed(depth);
        if (word == u"matrix" || word == u"stack")
            return Matrix(depth, word == u"stack");
        if (word == u"binom") {
            // The upper number is read first. "binom n k" becomes nCr(n,k); its brackets come from
            // the delimiter, and the renderer adds no second pair.
            MathNode n = Primary(depth);
            return Function(Run(QStringLiteral("nCr"), true),
                Delimited(QStringLiteral("("), QStringLiteral(")"),
                    Group({std::move(n), Run(QStringLiteral(","), true), Primary(depth)})));
        }
        if (LargeOperators().contains(word))
            return Large(LargeOperators().value(word), depth);
        // "sup" is in this list and is also a script word. After a base Power has already taken it
        // as a superscript, so it gets here only at the start of a part.
        if (IsFunction(word)) {
            MathNode name = Run(word, true);
            // "lim from{x->0} f" puts the limit under the name, giving lim_(x→0)(f).
            if (Take(u"from"))
                name = Element(QStringLiteral("limLow"),
                    {Slot(QStringLiteral("e"), std::move(name)),
                        Slot(QStringLiteral("lim"), Primary(depth))});
            return Function(std::move(name), Power(depth));
        }
        // Only a word can be the name; otherwise "func" itself is shown as a word.
        if (word == u"func" && next_.kind == Token::Word) {
            const QString name = next_.text;
            Advance();
            return Function(Run(name, true), Power(depth));
        }
        if (word == u"color" || word == u"size" || word == u"font") {
            Advance();  // the colour, size or font: the part after it is what counts
            return Primary(depth);
        }
        if (word == u"phantom") {
            // The hidden part is still parsed, and the result dropped, so that its tokens do not
            // turn up as visible parts.
            Primary(depth);
            return Element(QStringLiteral("e"));
        }
        // The formula is put on one line, so a line break adds nothing.
        if (word == u"newline")
            return Element(QStringLiteral("e"));
        if (IsDecoration(word))
            return Primary(depth);
        if (Symbols().contains(word))
            return Run(Symbols().value(word), true);
        // A longer unknown word stays in one piece, while single letters are variables: "a b" is
        // rendered as a·b, "ab" as ab.
        return Run(word, word.size() > 1);
    }

    static MathNode Function(MathNode name, MathNode argument)
    {
        return Element(QStringLiteral("func"),
            {Slot(QStringLiteral("fName"), std::move(name)), Slot(QStringLiteral("e"), std::move(argument))});
    }

    // left ( ... right ): the brackets the document names, "none" for none.
    MathNode Bracketed(int depth)
    {
        // The opening bracket is taken whatever it is, without asking Stops, so reversed brackets
        // as in "left ] a right [" work too.
        const QString open = Fence();
        MathNode inner = Group(Row(depth));
        QString close;
        // Without "right" the closing bracket stays empty and only the opening one is shown.
        if (Take(u"right"))
            close = Fence();
        return Delimited(open, close, std::move(inner));
    }

    QString Fence()
    {
        // At the end of the source there is no token to take, and the bracket is empty.
        if (next_.kind == Token::End)
            return {};
        const Token t = next_;
        Advance();
        // clang-format off
        static const QHash<QString, QString> names = {
            {QStringLiteral("lbrace"), QStringLiteral("{")}, {QStringLiteral("rbrace"), QStringLiteral("}")},
            {QStringLiteral("langle"), QStringLiteral("\u27E8")}, {QStringLiteral("rangle"), QStringLiteral("\u27E9")},
            {QStringLiteral("lline"), QStringLiteral("|")}, {QStringLiteral("rline"), QStringLiteral("|")},
            {QStringLiteral("ldline"), QStringLiteral("\u2016")}, {QStringLiteral("rdline"), QStringLiteral("\u2016")},
            {QStringLiteral("lceil"), QStringLiteral("\u2308")}, {QStringLiteral("rceil"), QStringLiteral("\u2309")},
            {QStringLiteral("lfloor"), QStringLiteral("\u230A")}, {QStringLiteral("rfloor"), QStringLiteral("\u230B")},
            {QStringLiteral("none"), QString()}};
        // A token without an entry is its own bracket, as "(" or an escaped "{" is.
        return names.value(t.text, t.text);
    }

    // sum from{k=1} to n k^2: the operator with its limits and the part after it.
    MathNode Large(const QString& op, int depth) {
        // A limit that is not given stays a default node without name or text; Slot wraps it and
        // it renders as nothing, which the renderer treats as no limit.
        MathNode from, to;
        for (;;) {
            // Each limit is one part, so "k=1" needs its braces. The term after the limits is one
            // power: "int from 0 to 1 x dx" puts just "x" in the operator, and the renderer finds
            // the "dx" among the following siblings, giving ∫(x,x,0,1).
            if (Take(u"from") || Take(u"csub")) from = Primary(depth);
            else if (Take(u"to") || Take(u"csup")) to = Primary(depth);
            else break;
        }
        // clang-format on
        return Element(QStringLiteral("nary"),
            {Element(QStringLiteral("naryPr"), {Value(QStringLiteral("chr"), op)}),
                Slot(QStringLiteral("sub"), std::move(from)), Slot(QStringLiteral("sup"), std::move(to)),
                Slot(QStringLiteral("e"), Power(depth))});
    }

    // matrix{1 # 2 ## 3 # 4}: cells apart by #, rows by ##; a stack is one column.
    MathNode Matrix(int depth, bool column)
    {
        // Without an opening brace nothing is consumed, and what follows is read as ordinary
        // parts.
        if (!Take(u"{"))
            return Element(QStringLiteral("e"));
        std::vector<MathNode> rows;
        std::vector<MathNode> cells;
        for (;;) {
            // Row stops at "#", "##" or the closing brace, so one call reads exactly one cell,
            // which may be empty.
            cells.push_back(Group(Row(depth)));
            const bool cell = next_.kind == Token::Symbol && next_.text == u"#";
            const bool row = next_.kind == Token::Symbol && next_.text == u"##";
            // A row is finished by "##", by the end of the matrix, or in a stack by every "#". In
            // matrix{1 # 2 ## 3 # 4} the cells 1 and 2 are stored at "##" and 3 and 4 at the
            // brace, giving [1,2;3,4]; stack{a # b} gives [a;b].
            if ((row || (cell && column)) || !cell) {
                rows.push_back(Element(QStringLiteral("mr"), std::move(cells)));
                // A moved-from vector has no guaranteed content, so it is cleared before the next
                // row uses it.
                cells.clear();
            }
            // Any other stopping token ends the matrix too, not just the brace; Take below
            // consumes it only if it is the brace.
            if (!cell && !row)
                break;
            Advance();
        }
        Take(u"}");
        return Element(QStringLiteral("m"), std::move(rows));
    }

    // A view, not a copy: the source must outlive the parser. Tokens and nodes hold strings of
    // their own, so the finished tree does not depend on it.
    QStringView in_;
    qsizetype pos_ = 0;
    // The token not yet consumed; `pos_` already stands behind it.
    Token next_;
};

}  // namespace

MathNode ReadStarMath(QStringView source)
{
    Parser parser(source);
    std::vector<MathNode> row;
    // Each turn reads one row and drops the stray token that ended it, so all parts land in a
    // single row and a surplus bracket loses nothing after it. As every SkipStray that returns
    // true has consumed a token, the loop ends.
    do {
        for (MathNode& part : parser.Row(0))
            row.push_back(std::move(part));
    } while (parser.SkipStray());
    // The root is named oMath so that RenderOfficeMath takes the tree as one equation.
    return Element(QStringLiteral("oMath"), std::move(row));
}

}  // namespace gdx::fmt::detail
