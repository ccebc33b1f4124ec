// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/document_budget.h"

#include <QCoreApplication>

namespace gdx::fmt {

namespace {
QString Tr(const char* text)
{
    // The context has to match the one in the translation catalogues; a text not found under it
    // comes back untranslated.
    return QCoreApplication::translate("DocumentBudget", text);
}
}  // namespace

Failure NestedTooDeeply(int levels)
{
    return Failure::Because(
        Failure::Kind::TooDeep, Tr("the document is nested too deeply (more than %1 levels)").arg(levels));
}

Failure TooMuchText()
{
    // Shifting right by 20 turns the limit into MiB, 64 << 20 into 64, so the message follows the
    // constant.
    return Failure::Because(Failure::Kind::TooLarge,
        Tr("the document would give more than %1 MiB of text").arg(kMaxDocumentText >> 20));
}

Failure HtmlTooLarge()
{
    return Failure::Because(Failure::Kind::TooLarge,
        Tr("the document holds an HTML page larger than %1 MiB").arg(kMaxHtmlPage >> 20));
}

}  // namespace gdx::fmt
