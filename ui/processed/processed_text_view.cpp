// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/processed/processed_text_view.h"

#include "formats/charset/charset.h"

#include <QMimeData>
#include <QTextCursor>

namespace gdx::ui {

ProcessedTextView::ProcessedTextView(QWidget* parent) : QPlainTextEdit(parent)
{
}

// The shown text maps back to its codes: the stand-ins to the codes they stand for, every
// line end to CR LF.
QMimeData* ProcessedTextView::createMimeDataFromSelection() const
{
    const std::string codes = fmt::UnicodeToCodes(textCursor().selectedText()).codes;
    auto* data = new QMimeData;
    data->setText(fmt::CodesToUnicode(codes));
    return data;
}

}  // namespace gdx::ui
