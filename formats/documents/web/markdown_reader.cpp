// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/web/markdown_reader.h"

#include "formats/documents/common/document_budget.h"
#include "formats/documents/web/html_reader.h"

#include <md4c-html.h>
#include <string>

namespace gdx::fmt {
namespace {

struct Rendered {
    std::string html;
    bool tooLarge = false;
};

void Append(const MD_CHAR* text, MD_SIZE size, void* user)
{
    auto& rendered = *static_cast<Rendered*>(user);
    if (rendered.tooLarge || rendered.html.size() + size > kMaxHtmlPage) {
        rendered.tooLarge = true;
        return;
    }
    rendered.html.append(text, size);
}

}  // namespace

LoadedText ReadMarkdown(std::string_view bytes, ChapterMode chapters, const QString& folder)
{
    if (bytes.size() > kMaxHtmlPage)
        return {{}, {}, HtmlTooLarge()};
    Rendered rendered;
    // CommonMark with what most Markdown writers know besides (GitHub's tables, struck text and
    // task lists); the HTML it holds is read as HTML.
    constexpr unsigned kFlags =
        MD_DIALECT_COMMONMARK | MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    if (md_html(bytes.data(), static_cast<MD_SIZE>(bytes.size()), &Append, &rendered, kFlags,
            MD_HTML_FLAG_SKIP_UTF8_BOM) != 0 ||
        rendered.tooLarge)
        return {{}, {}, HtmlTooLarge()};
    return ReadHtml(rendered.html, chapters, folder);
}

}  // namespace gdx::fmt
