// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/document_budget.h"

#include <QCoreApplication>

namespace gdx::fmt {

QString NestedTooDeeplyMessage() {
    return QCoreApplication::translate("DocumentBudget",
                                       "The document is nested too deeply (more than %1 levels) to be read.")
        .arg(kMaxNesting);
}

QString TooMuchTextMessage() {
    return QCoreApplication::translate("DocumentBudget", "The document would give more than %1 MiB of text.")
        .arg(kMaxDocumentText >> 20);
}

QString HtmlTooLargeMessage() {
    return QCoreApplication::translate("DocumentBudget", "The document holds an HTML page larger than %1 MiB.")
        .arg(kMaxHtmlPage >> 20);
}

}  // namespace gdx::fmt
