// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/math/office_math.h"

#include "formats/documents/math/starmath.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace gdx::fmt::detail {
namespace {

using Node = MathNode;

// Gives the first child of that name, or null when there is none. The pointer leads into the
// node's own vector, so it holds only while that node is neither changed nor destroyed.
const Node* Child(const Node& node, QStringView name)
{
    for (const Node& child : node.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

// The m:val of a property (m:naryPr/m:chr), or `fallback` when the document leaves it out.
QString Property(const Node& node, QStringView properties, QStringView name, const QString& fallback)
{
    const Node* p = Child(node, properties);
    const Node* v = p ? Child(*p, name) : nullptr;
    // The fallback stands for a missing element or one without a value. A value that is present
    // but empty is returned as it is, which is how a delimiter can ask for no bracket at all.
    return v && v->hasValue ? v->value : fallback;
}

bool IsUpright(const Node& run)
{
    // Only the style "p" counts as upright; a run with another style, or with none, is treated as
    // italic, so its letters are read as separate variables.
    return Property(run, u"rPr", u"sty", QString()) == u"p";
}

// These three call one another: Content walks the children, Render picks the notation for one
// child, and that notation asks Content for its slots again.
QString Render(const Node& node);
QString Matrix(const Node& node);
QString Content(const Node* node);

QString Group(const QString& s)
{
    // A single character needs no brackets, so "n" stays n while "n+1" becomes (n+1) and "12"
    // becomes (12). An empty string would give "()", which is why both script functions test for
    // it first.
    return s.size() == 1 ? s : u'(' + s + u')';
}

// An empty script (a placeholder its writer never filled) shows nothing.
QString Superscript(const QString& s)
{
    if (s.isEmpty())
        return {};
    // Only a script that is exactly "2" or "3" has its own character here; "n+1" becomes ^(n+1)
    // and "4" becomes ^4.
    if (s == u"2")
        return QStringLiteral("\u00B2");
    if (s == u"3")
        return QStringLiteral("\u00B3");
    return u'^' + Group(s);
}

QString Subscript(const QString& s)
{
    return s.isEmpty() ? QString() : u'_' + Group(s);
}

// Whether an operator at this point has an operand before it.
bool AfterOperand(const QString& out)
{
    if (out.isEmpty())
        return false;
    // Only the last character written decides: after "b²" or "(a)" a minus subtracts, after "(" or
    // "," it is a sign.
    const QChar last = out.back();
    return last.isLetterOrNumber() || last == u')' || last == u']' || last == u'\u00B2' || last == u'\u00B3';
}

// Letters of an equation in italics are each a variable: "4ac" is 4·a·c; in upright text
// (m:sty "p": sin, lim, units) they are a word, and so is a control word of Word's linear
// format that was never built up ("\int").
QString Run(const Node& node)
{
    // The text of all "t" children is joined first, so that the product and minus rules below also
    // work across the border between two of them.
    QString text;
    for (const Node& child : node.children)
        if (child.name == u"t")
            text += child.value;
    const bool upright = IsUpright(node);
    QString out;
    bool controlWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash opens a control word and letters keep it open; the first other character
        // ends it. Inside it no product dots are put, so "\int" stays whole.
        controlWord = text[i] == u'\\' || (controlWord && text[i].isLetter());
        // For "4ac", "a" follows a digit and "c" follows a letter, which gives 4·a·c. A digit
        // after a letter gets no dot, so "a2" stays as it is.
        if (!upright && !controlWord && i > 0 && text[i].isLetter() && text[i - 1].isLetterOrNumber())
            out += QChar(0x00B7);
        // The first character is left alone because this function cannot see what stands before
        // the run; Append, which has the text so far, settles a leading minus.
        out += i > 0 && text[i] == u'\u2212' && AfterOperand(out) ? QChar(u'-') : text[i];
    }
    return out;
}

bool IsIntegral(QStringView op)
{
    return op == u"\u222B" || op == u"\u222C" || op == u"\u222D" || op == u"\u222E";
}

// The "dx" an integrand ends in, the variable captured.
const QRegularExpression& Differential()
{
    // The dots are optional because Run and Append put "·" between italic letters: "x²dx" may
    // arrive as "x²·d·x". The dot before the "d" belongs to the match, so cutting at its start
    // leaves a clean "x²". The pattern is built once and shared.
    static const QRegularExpression differential(QStringLiteral("\u00B7?d\u00B7?(\\w)$"));
    return differential;
}

// ∫ with the variable its integrand ends in ("f(x)dx"), Σ and ∏ with the one their lower
// limit sets ("k=1"), as the calculator's functions take them.
QString Nary(const Node& node, const QString& integrand)
{
    // An operator without a character of its own is an integral, the default of Office Math.
    // Content uses the same fallback, and the two must agree on what counts as an integral.
    const QString op = Property(node, u"naryPr", u"chr", QStringLiteral("\u222B"));
    const QString sub = Content(Child(node, u"sub")), sup = Content(Child(node, u"sup"));
    QStringList args = {integrand};
    if (IsIntegral(op)) {
        // "x²·d·x" with limits 0 and 1 becomes ∫(x²,x,0,1): the text before the match is the
        // integrand, the captured letter the variable. An integral without a differential falls
        // through to the plain list at the end.
        if (const QRegularExpressionMatch m = Differential().match(integrand); m.hasMatch()) {
            args = {integrand.left(m.capturedStart()).trimmed(), m.captured(1)};
            // When just one limit is given, both places are still written, the other one blank, so
            // that a lone upper limit is not taken for the lower.
            if (!sub.isEmpty() || !sup.isEmpty())
                args << sub << sup;
            return op + u'(' + args.join(u',') + u')';
        }
    } else if (const qsizetype equals = sub.indexOf(u'='); equals > 0) {
        // The lower limit "k=1" is split at its first "=", so k² with upper limit n becomes
        // Σ(k²,k,1,n). A name must stand before the sign, hence the test for more than 0.
        args << sub.left(equals) << sub.mid(equals + 1) << sup;
        return op + u'(' + args.join(u',') + u')';
    }
    // No variable was found, so the limits follow the integrand as they are, and an empty one
    // takes no place.
    if (!sub.isEmpty())
        args << sub;
    if (!sup.isEmpty())
        args << sup;
    return op + u'(' + args.join(u',') + u')';
}

// Appends what `child` gives; an italic letter after a letter or digit is a product, as in
// "4ac", which Word keeps in a run for each letter. A minus sign after an operand subtracts
// ("-"); anywhere else it negates, which the calculator writes with a sign of its own.
void Append(QString& out, const Node& child, QString part)
{
    // Besides saving work, this guards the reads of part[0] below.
    if (part.isEmpty())
        return;
    // Only runs get the dot here, and only italic ones: the runs "4", "a", "c" give 4·a·c, while
    // an upright "sin" is not torn from what precedes it.
    if (child.name == u"r" && !IsUpright(child) && part[0].isLetter() && !out.isEmpty() &&
        out.back().isLetterOrNumber())
        out += QChar(0x00B7);
    if (part[0] == u'\u2212' && AfterOperand(out))
        part[0] = u'-';
    out += part;
}

// What an element holds, its properties left out. An integral whose integrand stops before
// its "dx" (as Word keeps "∫f(x)dx": ∫ over f, then "(x)dx") takes the rest up to it.
QString Content(const Node* node)
{
    QString out;
    // A null node counts as empty, so callers can pass the result of Child straight in for a slot
    // that may be missing.
    if (!node)
        return out;
    const std::vector<Node>& children = node->children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Node& child = children[i];
        // Names ending in "Pr" hold properties (rPr, naryPr, dPr); they are read through Property
        // and must not show up as text.
        if (child.name.endsWith(QStringLiteral("Pr")))
            continue;
        // Integrals are handled here and not in Render, since only this loop can see the siblings
        // that may hold the rest of the integrand.
        if (child.name != u"nary" ||
            !IsIntegral(Property(child, u"naryPr", u"chr", QStringLiteral("\u222B")))) {
            Append(out, child, Render(child));
            continue;
        }
        QString integrand = Content(Child(child, u"e"));
        if (!Differential().match(integrand).hasMatch()) {
            QString extended = integrand;
            // The siblings are added one at a time until the text ends in a differential. With "f"
            // in the integral and "(x)dx" after it, the first sibling already gives "f(x)d·x",
            // which matches.
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                Append(extended, children[j], Render(children[j]));
                if (!Differential().match(extended).hasMatch())
                    continue;
                // The siblings used up are skipped by moving `i` on to the last of them; otherwise
                // "(x)dx" would be written a second time after the integral. If no sibling
                // completes the differential, neither variable changes and the siblings are
                // rendered as usual.
                integrand = extended;
                i = j;
                break;
            }
        }
        Append(out, child, Nary(child, integrand));
    }
    return out;
}

QString Delimited(const Node& node)
{
    // A matrix in brackets or parentheses is the calculator's matrix, which has its own.
    const Node* only = node.children.empty() ? nullptr : &node.children.back();
    // The matrix must be the sole content of the sole "e". Then the outer brackets are dropped,
    // because Matrix writes square ones itself; a matrix with anything beside it keeps both.
    if (only && only->name == u"e" && only->children.size() == 1 && only->children[0].name == u"m" &&
        std::count_if(
            node.children.begin(), node.children.end(), [](const Node& c) { return c.name == u"e"; }) == 1)
        return Matrix(only->children[0]);
    QStringList parts;
    for (const Node& child : node.children)
        if (child.name == u"e")
            parts << Content(&child);
    // Several parts are joined by the separator, so "a" and "b" without properties give (a|b).
    return Property(node, u"dPr", u"begChr", QStringLiteral("(")) +
        parts.join(Property(node, u"dPr", u"sepChr", QStringLiteral("|"))) +
        Property(node, u"dPr", u"endChr", QStringLiteral(")"));
}

QString Matrix(const Node& node)
{
    // Cells are parted by "," and rows by ";", so two rows of two give [1,2;3,4]. Children other
    // than "mr" rows and "e" cells, such as properties, are passed over.
    QStringList rows;
    for (const Node& row : node.children) {
        if (row.name != u"mr")
            continue;
        QStringList cells;
        for (const Node& cell : row.children)
            if (cell.name == u"e")
                cells << Content(&cell);
        rows << cells.join(u',');
    }
    return u'[' + rows.join(u';') + u']';
}

QString Render(const Node& node)
{
    const QString& n = node.name;
    const auto part = [&](QStringView name) { return Content(Child(node, name)); };
    if (n == u"r")
        return Run(node);
    // Both halves are always bracketed, even single letters, so that on one line a numerator such
    // as "a+b" keeps its extent: (a+b)/(c).
    if (n == u"f")
        return u'(' + part(u"num") + QStringLiteral(")/(") + part(u"den") + u')';
    if (n == u"sSup")
        return part(u"e") + Superscript(part(u"sup"));
    if (n == u"sSub")
        return part(u"e") + Subscript(part(u"sub"));
    if (n == u"sSubSup")
        return part(u"e") + Subscript(part(u"sub")) + Superscript(part(u"sup"));
    if (n == u"sPre")
        return Subscript(part(u"sub")) + Superscript(part(u"sup")) + part(u"e");
    if (n == u"rad") {
        // An empty degree means a square root, as does a missing one; a degree of 3 over x gives
        // root(x,3), with the radicand first.
        const QString degree = part(u"deg");
        return degree.isEmpty() ? QStringLiteral("\u221A(") + part(u"e") + u')'
                                : QStringLiteral("root(") + part(u"e") + u',' + degree + u')';
    }
    // Sums and products come here from Content. An integral gets here only while Content looks
    // ahead through the siblings of another integral.
    if (n == u"nary")
        return Nary(node, Content(Child(node, u"e")));
    if (n == u"d")
        return Delimited(node);
    if (n == u"m")
        return Matrix(node);
    if (n == u"func") {
        // "x" becomes sin(x), while an argument that Delimited has already written as "(x)" is not
        // bracketed twice.
        const QString argument = part(u"e");
        return part(u"fName") + (argument.startsWith(u'(') ? argument : u'(' + argument + u')');
    }
    if (n == u"limLow")
        return part(u"e") + Subscript(part(u"lim"));
    if (n == u"limUpp")
        return part(u"e") + Superscript(part(u"lim"));
    if (n == u"eqArr") {
        // The rows of an equation array share one line, parted by ", ".
        QStringList rows;
        for (const Node& child : node.children)
            if (child.name == u"e")
                rows << Content(&child);
        return rows.join(QStringLiteral(", "));
    }
    return Content(&node);  // m:e, m:acc, m:bar, m:box, m:groupChr, ...: what they hold
}

// MathML as the Office Math it stands for, so that both are given alike.
Node Element(const QString& name, std::vector<Node> children = {})
{
    Node node;
    node.name = name;
    node.children = std::move(children);
    return node;
}

Node TextRun(const QString& text, bool upright)
{
    // MathML often has white space around the text of its elements, and the comparisons and
    // products made later need it gone.
    Node t = Element(QStringLiteral("t"));
    t.value = text.trimmed();
    std::vector<Node> children = {std::move(t)};
    // Builds the same rPr/sty "p" that IsUpright looks for, so a word from MathML keeps its
    // letters together.
    if (upright) {
        Node sty = Element(QStringLiteral("sty"));
        sty.value = QStringLiteral("p");
        sty.hasValue = true;
        children.insert(children.begin(), Element(QStringLiteral("rPr"), {std::move(sty)}));
    }
    return Element(QStringLiteral("r"), std::move(children));
}

bool IsLargeOperator(const Node& mathMl)
{
    if (mathMl.name != u"mo")
        return false;
    // Only a bare operator element counts; one wrapped in an mrow is not recognised and gets
    // ordinary scripts.
    const QString op = mathMl.value.trimmed();
    return IsIntegral(op) || op == u"\u2211" || op == u"\u220F";
}

Node FromMathMl(const Node& m);

std::vector<Node> FromMathMlChildren(const Node& m)
{
    std::vector<Node> out;
    // The loop may consume two children in one step: when a sum or product has been made, the
    // sibling after it is converted into its "e" and skipped. Σ with k=1 and n, followed by k²,
    // thus becomes one element that renders as Σ(k²,k,1,n).
    for (std::size_t i = 0; i < m.children.size(); ++i) {
        out.push_back(FromMathMl(m.children[i]));
        // A sum or product takes the term after it; an integral finds its "dx" on its own.
        Node& last = out.back();
        if (last.name == u"nary" && !IsIntegral(Property(last, u"naryPr", u"chr", QString())) &&
            i + 1 < m.children.size())
            last.children.push_back(Element(QStringLiteral("e"), {FromMathMl(m.children[++i])}));
    }
    return out;
}

Node Slot(const QString& name, const Node& m, std::size_t at)
{
    // An index past the last child gives an empty element, which renders as nothing, so a formula
    // with too few children needs no checks in the callers.
    return Element(
        name, at < m.children.size() ? std::vector<Node> {FromMathMl(m.children[at])} : std::vector<Node> {});
}

Node FromMathMl(const Node& m)
{
    const QString& n = m.name;
    // MathML writes "sin" and "x" with the same element. More than one character means a word, a
    // single one a variable, unless its variant is "normal".
    if (n == u"mi")
        return TextRun(m.value, m.value.trimmed().size() > 1 || m.attribute == u"normal");
    if (n == u"mn" || n == u"mo" || n == u"mtext" || n == u"ms")
        return TextRun(m.value, n != u"mn");
    if (n == u"mfrac")
        return Element(
            QStringLiteral("f"), {Slot(QStringLiteral("num"), m, 0), Slot(QStringLiteral("den"), m, 1)});
    // A square root may hold any number of children as an implied row, so all are taken and not
    // only the first.
    if (n == u"msqrt")
        return Element(QStringLiteral("rad"), {Element(QStringLiteral("e"), FromMathMlChildren(m))});
    // MathML puts the radicand first and the degree second; both are found by name afterwards, so
    // their order here does not matter.
    if (n == u"mroot")
        return Element(
            QStringLiteral("rad"), {Slot(QStringLiteral("e"), m, 0), Slot(QStringLiteral("deg"), m, 1)});
    const bool scripts = n == u"msup" || n == u"msub" || n == u"msubsup" || n == u"munder" || n == u"mover" ||
        n == u"munderover";
    // This must come before the plain script cases below, which would otherwise turn a sum with
    // limits into a base with scripts.
    if (scripts && !m.children.empty() && IsLargeOperator(m.children[0])) {
        Node chr = Element(QStringLiteral("chr"));
        chr.value = m.children[0].value.trimmed();
        chr.hasValue = true;
        // Says which child is which limit: msubsup has the lower at 1 and the upper at 2, msup
        // only an upper at 1. The index 99 asks Slot for an empty element, meaning no such limit.
        const bool under = n == u"msub" || n == u"msubsup" || n == u"munder" || n == u"munderover";
        const bool over = n == u"msup" || n == u"mover";
        return Element(QStringLiteral("nary"),
            {Element(QStringLiteral("naryPr"), {std::move(chr)}),
                Slot(QStringLiteral("sub"), m, under ? 1 : 99),
                Slot(QStringLiteral("sup"), m,
                    over                                 ? 1
                        : under && m.children.size() > 2 ? 2
                                                         : 99)});
    }
    if (n == u"msup" || n == u"mover")
        return Element(
            QStringLiteral("sSup"), {Slot(QStringLiteral("e"), m, 0), Slot(QStringLiteral("sup"), m, 1)});
    if (n == u"msub" || n == u"munder")
        return Element(
            QStringLiteral("sSub"), {Slot(QStringLiteral("e"), m, 0), Slot(QStringLiteral("sub"), m, 1)});
    if (n == u"msubsup" || n == u"munderover")
        return Element(QStringLiteral("sSubSup"),
            {Slot(QStringLiteral("e"), m, 0), Slot(QStringLiteral("sub"), m, 1),
                Slot(QStringLiteral("sup"), m, 2)});
    if (n == u"mtable") {
        std::vector<Node> rows;
        // Each child of the table is taken as a row and each child of that as a cell, whatever
        // they are named.
        for (const Node& tr : m.children) {
            std::vector<Node> cells;
            for (const Node& td : tr.children)
                cells.push_back(Element(QStringLiteral("e"), FromMathMlChildren(td)));
            rows.push_back(Element(QStringLiteral("mr"), std::move(cells)));
        }
        return Element(QStringLiteral("m"), std::move(rows));
    }
    // The outer two children are taken as the fences around the table and left out, since Matrix
    // writes its own brackets.
    if (n == u"mrow" && m.children.size() == 3 && m.children[1].name == u"mtable")
        return FromMathMl(m.children[1]);
    // The first child is the formula itself; those after it are annotations of the same formula
    // and would repeat it.
    if (n == u"semantics")
        return m.children.empty() ? Element(QStringLiteral("e")) : FromMathMl(m.children[0]);
    if (n == u"annotation" || n == u"annotation-xml" || n == u"mspace" || n == u"mphantom")
        return Element(QStringLiteral("e"));
    return Element(QStringLiteral("e"), FromMathMlChildren(m));  // mrow, mstyle, mpadded, math, ...
}

const MathNode* StarMathAnnotation(const MathNode& root)
{
    // An explicit stack takes the place of recursion. The node returned belongs to `root` and
    // lives no longer than it does.
    std::vector<const MathNode*> open = {&root};
    while (!open.empty()) {
        const MathNode* node = open.back();
        open.pop_back();
        if (node->name == u"annotation" && node->attribute.startsWith(QStringLiteral("StarMath")))
            return node;
        for (const MathNode& child : node->children)
            open.push_back(&child);
    }
    return nullptr;
}

}  // namespace

bool IsOfficeMathNamespace(QStringView ns)
{
    // The two forms of the format, transitional and strict, have a namespace each; the comparison
    // is exact.
    return ns == u"http://schemas.openxmlformats.org/officeDocument/2006/math" ||
        ns == u"http://purl.oclc.org/ooxml/officeDocument/math";
}

bool IsMathMlNamespace(QStringView ns)
{
    return ns == u"http://www.w3.org/1998/Math/MathML";
}

QString RenderOfficeMath(const MathNode& root)
{
    // Any root but oMathPara is taken as one equation and its children are read directly.
    if (root.name != u"oMathPara")
        return Content(&root);
    QStringList lines;
    for (const Node& child : root.children)
        if (child.name == u"oMath")
            lines << Content(&child);
    return lines.join(u'\n');
}

QString RenderMathMl(const MathNode& root)
{
    // Content reads the children of the node it is given and does not look at that node's own
    // name. The root is therefore expected to be a container such as math, which is converted to a
    // plain "e".
    const Node converted = FromMathMl(root);
    const QString text = Content(&converted);
    if (!text.isEmpty())
        return text;
    // A formula may keep only its StarMath source, its MathML left empty.
    const Node* source = StarMathAnnotation(root);
    // The annotation is looked for in the tree as it was read, because the conversion drops
    // annotations. Its source is parsed into an oMath element and rendered by the same code as
    // Word's equations.
    return source ? RenderOfficeMath(ReadStarMath(source->value)) : text;
}

}  // namespace gdx::fmt::detail
