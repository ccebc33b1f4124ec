// SPDX-License-Identifier: GPL-3.0-or-later
// Any XML as one part of an otherwise valid Office Open XML or OpenDocument Text document, so
// that the mutations reach the XML readers rather than the ZIP container: the first byte
// chooses the part, the rest is its XML. A text or a message, never a crash; a refusal gives
// no text; no text beyond the documents' budget; every "?" reported is one of the text.
#include "formats/documents/common/document_budget.h"
#include "formats/documents/document_readers.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/replaced_marks.h"
#include "tests/support/zip_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const std::string kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
const std::string kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The other parts cite a note and use a list, so that the fuzzed part's notes and lists are used.
gdx::test::ZipEntries Docx()
{
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"word/_rels/document.xml.rels",
            "<Relationships><Relationship Id=\"r1\" Target=\"footnotes.xml\" Type=\"" + kRels +
                "footnotes\"/><Relationship Id=\"r2\" Target=\"numbering.xml\" Type=\"" + kRels +
                "numbering\"/></Relationships>"},
        {"word/document.xml",
            "<w:document " + kW +
                "><w:body><w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
                "</w:pPr><w:r><w:t>a</w:t></w:r><w:r><w:footnoteReference "
                "w:id=\"1\"/></w:r></w:p></w:body></w:document>"},
        {"word/footnotes.xml",
            "<w:footnotes " + kW +
                "><w:footnote w:id=\"1\"><w:p><w:r><w:t>n</w:t></w:r></w:p></w:footnote></w:footnotes>"},
        {"word/numbering.xml",
            "<w:numbering " + kW +
                "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                "<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
                "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>"},
    };
}

gdx::test::ZipEntries Odt()
{
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml",
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>"
            "<text:list "
            "text:style-name=\"L1\"><text:list-item><text:p>a</text:p></text:list-item></text:list>"
            "</office:text></office:body></office:document-content>"},
        {"styles.xml",
            "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"><text:list-style "
            "style:name=\"L1\">"
            "<text:list-level-style-number text:level=\"1\" style:num-format=\"a\" style:num-suffix=\".\"/>"
            "</text:list-style></office:document-styles>"},
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const parts[] = {"word/document.xml", "word/footnotes.xml", "word/numbering.xml",
        "_rels/.rels", "content.xml", "styles.xml"};
    const std::size_t choice = data[0] % std::size(parts);
    gdx::test::ZipEntries entries = choice < 4 ? Docx() : Odt();
    const std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
    bool placed = false;
    for (auto& [name, contents] : entries)
        if (name == parts[choice])
            contents = xml, placed = true;
    if (!placed)
        entries.emplace_back(parts[choice], xml);
    const gdx::fmt::LoadedText read = gdx::fmt::LoadText(gdx::test::ZipBytes(entries));
    FUZZ_CHECK(!read.error.Failed() || read.codes.empty());
    FUZZ_CHECK(read.codes.size() <= gdx::fmt::kMaxDocumentText);
    FUZZ_CHECK(read.error.Failed() || ReplacedAtQuestionMarks(read.codes, read.unmapped));
    return 0;
}
