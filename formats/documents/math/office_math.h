// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Word's equations (Office Math) as one line in the calculator's own notation: √(b²-4·a·c),
// (a+b)/(c), x^(n+1), x_1, ∫(f(x),x,a,b), Σ(k²,k,1,n), [1,2;3,4]; OpenDocument's formulas
// (MathML) the same way.
#include <QString>
#include <QStringView>
#include <vector>

namespace gdx::fmt::detail {

// One element of an equation, named as Office Math names it (oMath, r, f, sSup, naryPr...).
struct MathNode {
    QString name;   // the element's local name
    QString value;  // its m:val, or the text of an m:t
    bool hasValue = false;
    QString attribute;  // MathML's display, mathvariant or encoding
    std::vector<MathNode> children;
};

// An equation read by other means than XML (RTF's \mmath): an oMath element, or an oMathPara
// whose equations are given one a line, joined by '\n'.
QString RenderOfficeMath(const MathNode& root);

// A MathML formula read into the same tree (math, mrow, mfrac...), with its StarMath
// annotation as the fallback when the MathML shows nothing.
QString RenderMathMl(const MathNode& root);

bool IsMathMlNamespace(QStringView ns);

bool IsOfficeMathNamespace(QStringView ns);

}  // namespace gdx::fmt::detail
