// SPDX-License-Identifier: GPL-3.0-or-later
// Documents built to exhaust the machine, each a few kilobytes made here: every one is
// refused with its reason, or read, within a memory limit and a few seconds. They are read in
// a child process, so that a reader that runs out of memory or crashes fails its case only.
#include "formats/documents/document_readers.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gdx::fmt;
using gdx::test::FilledEntry;
using gdx::test::ZipBytes;
using gdx::test::ZipEntries;

namespace {

struct Outcome {
    bool finished = false;  // the child ended normally, with no signal (memory, time, crash)
    std::string error;
    std::string codes;     // the first kilobyte of the text
    std::size_t size = 0;  // of the whole text
    double seconds = 0;    // of processor time
};

std::size_t AddressSpace()
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// LoadText in a child that may use `memory` bytes of address space beyond what it starts
// with and 20 seconds of processor time.
Outcome ReadLimited(const std::string& bytes, std::size_t memory = std::size_t {320} << 20)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const rlimit space {AddressSpace() + memory, AddressSpace() + memory};
        const rlimit time {20, 20};
        ::setrlimit(RLIMIT_AS, &space);
        ::setrlimit(RLIMIT_CPU, &time);
        LoadedText read;
        try {
            read = LoadText(bytes);
        } catch (...) {  // out of memory: the child must not go on as the test program
            ::_exit(2);
        }
        const std::string report = std::to_string(read.codes.size()) + '\n' +
            read.error.Message().toStdString() + '\n' + read.codes.substr(0, 1024);
        for (std::size_t done = 0; done < report.size();) {
            const ssize_t n = ::write(channel[1], report.data() + done, report.size() - done);
            if (n <= 0)
                ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char block[4096];
    for (ssize_t n; (n = ::read(channel[0], block, sizeof block)) > 0;)
        report.append(block, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Outcome outcome;
    // The child's processor time, not the wall clock's: other programs on a busy machine
    // must not make a fast refusal look slow.
    outcome.seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    outcome.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::size_t first = report.find('\n'), second = report.find('\n', first + 1);
    if (!outcome.finished || second == std::string::npos)
        return outcome;
    outcome.size = std::stoull(report.substr(0, first));
    outcome.error = report.substr(first + 1, second - first - 1);
    outcome.codes = report.substr(second + 1);
    return outcome;
}

const std::string kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
const std::string kDocumentStart = "<w:document " + kW + "><w:body>";
const std::string kDocumentEnd = "</w:body></w:document>";

std::string Paragraph(const std::string& text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

std::string Repeated(const std::string& piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

ZipEntries DocxParts(const std::string& documentXml, ZipEntries more = {})
{
    ZipEntries parts = {{"[Content_Types].xml", "<Types/>"}};
    if (!documentXml.empty())
        parts.emplace_back("word/document.xml", documentXml);
    parts.insert(parts.end(), more.begin(), more.end());
    return parts;
}

std::string Docx(const std::string& body, ZipEntries more = {})
{
    return ZipBytes(DocxParts(kDocumentStart + body + kDocumentEnd, std::move(more)));
}

// A document part too large for memory: the document's start, `count` times `fill`, its end.
std::string HugeDocx(const std::string& head, char fill, std::uint64_t count, const std::string& tail)
{
    return ZipBytes(DocxParts({}),
        FilledEntry {"word/document.xml", kDocumentStart + head, fill, count, tail + kDocumentEnd});
}

// The container with the list at its end saying that entry `name` inflates to `size` bytes.
std::string WithDeclaredSize(std::string bytes, const std::string& name, std::uint32_t size)
{
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
         at = bytes.find("PK\x01\x02", at + 4)) {
        const std::size_t nameLength = std::uint8_t(bytes[at + 28]) | std::uint8_t(bytes[at + 29]) << 8;
        if (bytes.compare(at + 46, nameLength, name) != 0)
            continue;
        for (int i = 0; i < 4; ++i)
            bytes[at + 24 + i] = static_cast<char>(size >> (8 * i));
    }
    return bytes;
}

std::string Odt(const std::string& text)
{
    return ZipBytes({
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml",
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>" +
                text + "</office:text></office:body></office:document-content>"},
    });
}

// A lettered list whose numbers start at `start`, `items` paragraphs long.
std::string LetteredDocx(long long start, int items)
{
    const std::string numbering = "<w:numbering " + kW +
        "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"" +
        std::to_string(start) +
        "\"/><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    const std::string item =
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
        "<w:r><w:t>item</w:t></w:r></w:p>";
    return Docx(Repeated(item, static_cast<std::size_t>(items)),
        {{"word/_rels/document.xml.rels",
             "<Relationships><Relationship Id=\"r1\" Target=\"numbering.xml\" Type=\"http://schemas."
             "openxmlformats.org/officeDocument/2006/relationships/numbering\"/></Relationships>"},
            {"word/numbering.xml", numbering}});
}

std::string LetteredRtf(long long start, int items)
{
    return "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc4\\levelstartat" +
        std::to_string(start) +
        "{\\leveltext\\'02\\'00.;}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}" +
        Repeated("\\pard\\ls1 item\\par", static_cast<std::size_t>(items)) + "}";
}

constexpr std::uint64_t kMiB = 1 << 20;

// An XHTML page of a billion laughs: entity j stands for ten of i, each for ten of h, and so
// on down to "lol".
std::string LaughingPage()
{
    std::string dtd = "<!DOCTYPE html [<!ENTITY a \"lol\">";
    for (char c = 'b'; c <= 'j'; ++c)
        dtd += std::string("<!ENTITY ") + c + " \"" +
            Repeated(std::string("&") + static_cast<char>(c - 1) + ";", 10) + "\">";
    return "<?xml version=\"1.0\"?>\n" + dtd +
        "]>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>&j;</p>" + "</body></html>";
}

// Each hostile document is refused with its reason, the memory and time it may take bounded.
TEST(HostileDocuments, AreRefusedWithTheirReason)
{
    const std::string entity(4000, 'x');
    const std::string notesInNotes = "<text:p>" + Repeated("<text:note><text:note-body><text:p>n", 10000) +
        Repeated("</text:p></text:note-body></text:note>", 10000) + "</text:p>";
    const std::string hugePart = HugeDocx("", ' ', 1100 * kMiB, "");
    const std::string manyMiB = Repeated("<w:r><w:t>" + std::string(kMiB, 'a') + "</w:t></w:r>", 66);
    const struct Case {
        const char* name;
        std::string bytes;
        const char* error;
        // clang-format off
    } cases[] = {
        {"10,000 notes in notes (.odt)", Odt(notesInNotes), "nested too deeply"},
        {"4,000,000 runs in runs (.docx)", Docx("<w:p>" + Repeated("<w:r>", 4'000'000)), "nested too deeply"},
        {"RTF groups 100,000 deep", "{\\rtf1 " + std::string(100000, '{'), "nested too deeply"},
        {"an entity of 4,000 characters used 100,000 times",
         ZipBytes(DocxParts("<!DOCTYPE w:document [<!ENTITY e \"" + entity + "\">]>" + kDocumentStart +
                            Paragraph(Repeated("&e;", 100000)) + kDocumentEnd)),
         "word/document.xml declares XML entities of its own"},
        {"an entity in the relationships",
         ZipBytes({{"[Content_Types].xml", "<Types/>"},
                   {"_rels/.rels", "<!DOCTYPE r [<!ENTITY e \"" + entity + "\">]><Relationships>" +
                                       Repeated("<Relationship Type=\"&e;\" Target=\"&e;\"/>", 1000) +
                                       "</Relationships>"},
                   {"word/document.xml", kDocumentStart + kDocumentEnd}}),
         "_rels/.rels declares XML entities of its own"},
        {"66 MiB of text in runs of 1 MiB", Docx("<w:p>" + manyMiB + "</w:p>"),
         "The document would give more than 64 MiB of text."},
        {"66 MiB of text in an RTF document", "{\\rtf1 " + Repeated(std::string(kMiB, 'a') + "\\par ", 66) + "}",
         "The document would give more than 64 MiB of text."},
        {"one text run of 200 MiB", HugeDocx("<w:p><w:r><w:t>", 'a', 200 * kMiB, "</w:t></w:r></w:p>"),
         "word/document.xml holds a piece of more than 64 MiB between two tags"},
        {"a part of more than 1 GiB", hugePart,
         "The document is too large to read (word/document.xml inflates to more than 1 GiB)."},
        {"a part of more than 1 GiB that says it is small", WithDeclaredSize(hugePart, "word/document.xml", 1000),
         "The document is too large to read (word/document.xml inflates to more than 1 GiB)."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome read = ReadLimited(c.bytes);
        if (!read.finished) {
            ADD_FAILURE() << "killed, out of memory or time";
            continue;
        }
        EXPECT_EQ(read.size, 0u);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        EXPECT_LT(read.seconds, 10.0);
    }
}

// What a hostile document cannot make large, it may still hold: it is read, and small.
TEST(HostileDocuments, AreReadAtTheCostOfTheirText)
{
    const std::string note(1000, 'n');
    const std::string cited = Docx("<w:p><w:r><w:t>x</w:t></w:r>" +
            Repeated("<w:r><w:footnoteReference w:id=\"2\"/></w:r>", 400) + "</w:p>",
        {{"word/_rels/document.xml.rels",
             "<Relationships><Relationship Id=\"r1\" Target=\"footnotes.xml\" "
             "Type=\"http://schemas.openxmlformats.org/"
             "officeDocument/2006/relationships/footnotes\"/></Relationships>"},
            {"word/footnotes.xml",
                "<w:footnotes " + kW + "><w:footnote w:id=\"2\">" + Paragraph(note) +
                    "</w:footnote></w:footnotes>"}});
    const std::string z30(30, 'z');
    const struct Case {
        const char* name;
        std::string bytes;
        std::string codes;  // the text's start
        std::size_t atMost;
        // clang-format off
    } cases[] = {
        {"400 MiB of white space between two paragraphs",
         HugeDocx(Paragraph("before"), ' ', 400 * kMiB, Paragraph("after")), "before\r\nafter", 20},
        {"a note cited 400 times is given once", cited, "x123", 3000},
        {"a lettered list started near the largest number (.docx)", LetteredDocx(2147483600, 40),
         Repeated("1000000000. item\r\n", 40), 40 * 18},
        {"a lettered list past the largest number (.docx)", LetteredDocx(99999999999LL, 3),
         Repeated("1000000000. item\r\n", 3), 3 * 18},
        {"a lettered list started near the largest number (RTF)", LetteredRtf(2147483600, 40),
         Repeated("1000000000. item\r\n", 40), 40 * 18},
        {"letters as long as Word makes them, then digits", LetteredDocx(779, 3),
         "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy. item\r\n" + z30 + ". item\r\n781. item\r\n", 200},
        {"a list counting from the most negative number", LetteredRtf(-2147483648LL, 2),
         "-1000000000. item\r\n-999999999. item\r\n", 100},
        {"a billion laughs in an XHTML page, its entities never expanded", LaughingPage(), "]>\r\n&j;\r\n", 20},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome read = ReadLimited(c.bytes);
        if (!read.finished) {
            ADD_FAILURE() << "killed, out of memory or time";
            continue;
        }
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.codes.substr(0, c.codes.size()), c.codes);
        EXPECT_LE(read.size, c.atMost);
        EXPECT_LT(read.seconds, 10.0);
    }
}

}  // namespace
