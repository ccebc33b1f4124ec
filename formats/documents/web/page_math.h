// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's equation (MathML's <math>, as EPUB 3 books and pandoc's pages hold them) gathered
// as the page is walked, then written in the calculator's own notation as the word
// processors' equations are: √(b²-4·a·c), (a+b)/(c), x^(n+1).
#include "formats/documents/math/office_math.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <vector>

namespace gdx::fmt {

class PageMath {
public:
    // <math> opens, with its display attribute ("block" for an equation of its own).
    explicit PageMath(const QString& display);

    // An element inside it opens (its name without a prefix; mathvariant or encoding, the
    // attribute the notation reads), or closes; text stands in the innermost one.
    void Open(const QString& name, const QString& attribute);
    void Close();
    void Text(QStringView text);

    bool Display() const { return root_.attribute == u"block"; }
    // The equation in the calculator's notation, once <math> has closed.
    QString Render() const;

private:
    // An equation is a few dozen elements; a larger one keeps its first ones and its text
    // within this much, and as deep as this.
    static constexpr std::size_t kMaxNodes = 1 << 16;
    static constexpr qsizetype kMaxText = 1 << 20;
    static constexpr std::size_t kMaxDepth = 200;

    detail::MathNode root_;
    std::vector<detail::MathNode*> open_;  // innermost last; null for an element not kept
    std::size_t nodes_ = 0;
    qsizetype text_ = 0;
};

}  // namespace gdx::fmt
