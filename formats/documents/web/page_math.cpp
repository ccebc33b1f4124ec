// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/web/page_math.h"

namespace gdx::fmt {

// The root stays at the bottom of open_ for the object's whole life, so back() is valid in Open
// and Text.
PageMath::PageMath(const QString& display)
{
    root_.name = QStringLiteral("math");
    root_.attribute = display.left(64);
    open_.push_back(&root_);
}

void PageMath::Open(const QString& name, const QString& attribute)
{
    detail::MathNode* parent = open_.back();
    const bool kept = parent && nodes_ < kMaxNodes && open_.size() < kMaxDepth;
    detail::MathNode* node = nullptr;
    if (kept) {
        node = &parent->children.emplace_back();
        // With no colon indexOf gives -1, so mid(0) keeps the whole name; "m:mfrac" becomes
        // "mfrac".
        node->name = name.mid(name.indexOf(u':') + 1).toLower();
        node->attribute = attribute.left(64);
        ++nodes_;
    }
    // Pushed even when null, so that each Close pops its own element; whatever opens inside a null
    // one is left out too.
    open_.push_back(node);
}

void PageMath::Close()
{
    if (open_.size() > 1)
        open_.pop_back();
}

void PageMath::Text(QStringView text)
{
    detail::MathNode* node = open_.back();
    // Checked before adding, so the run that crosses kMaxText is still kept whole.
    if (!node || text_ >= kMaxText)
        return;
    node->value += text;
    text_ += text.size();
}

QString PageMath::Render() const
{
    return detail::RenderMathMl(root_);
}

}  // namespace gdx::fmt
