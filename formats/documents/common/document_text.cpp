// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/document_text.h"

namespace gdx::fmt::detail {

DocumentText::DocumentText(Unmapped& unmapped)
    : unmapped_(unmapped), body_(unmapped, budget_), notes_(notesUnmapped_, budget_) {}

void DocumentText::Text(QStringView text) { Out().UnicodeText(text); }

void DocumentText::Char(char16_t c) { Out().Unicode(c); }

void DocumentText::BeginNote(const QString& mark) {
    inNote_ = true;
    notes_.SoftParagraphEnd();
    if (mark.isEmpty()) return;
    Text(mark);
    Char(u' ');
}

void DocumentText::EndNote() {
    notes_.SoftParagraphEnd();
    inNote_ = false;
}

std::string DocumentText::Finish() {
    std::string codes = body_.Finish();
    std::string notes = notes_.Finish();
    if (notes.empty()) return codes;
    if (!codes.empty() && !codes.ends_with("\r\n")) codes += "\r\n";
    if (!codes.empty()) codes += "\r\n";
    UnmappedTally(unmapped_).Add(notesUnmapped_, codes.size());
    codes += notes;
    return codes;
}

}  // namespace gdx::fmt::detail
