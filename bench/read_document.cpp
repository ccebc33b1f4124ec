// SPDX-License-Identifier: GPL-3.0-or-later
// A small driver for measuring a reader's time and peak memory as a whole process:
//   read_document --write DIR   writes the benchmarks' book as book.rtf, book.odt, book.docx,
//                               book.html, book.md and book.epub
//   read_document FILE          reads FILE as the editor's Open Text would and prints sizes
#include "bench/generated_books.h"
#include "formats/documents/document_readers.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        const auto& book = gdx::bench::LongBook();
        const std::string dir = argv[2];
        const bool written = WriteFile(dir + "/book.rtf", gdx::bench::BookRtf(book)) &&
            WriteFile(dir + "/book.odt", gdx::bench::BookOdt(book)) &&
            WriteFile(dir + "/book.docx", gdx::bench::BookDocx(book)) &&
            WriteFile(dir + "/book.html", gdx::bench::BookHtml(book)) &&
            WriteFile(dir + "/book.md", gdx::bench::BookMarkdown(book)) &&
            WriteFile(dir + "/book.epub", gdx::bench::BookEpub(book));
        if (!written)
            std::fprintf(stderr, "read_document: cannot write into %s\n", argv[2]);
        return written ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_document FILE | read_document --write DIR\n");
        return 2;
    }
    // Read at its size in one go, so that the peak is the reader's and not a growing buffer's.
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::string bytes(in ? std::size_t(in.tellg()) : 0, '\0');
    in.seekg(0);
    if (!in || !in.read(bytes.data(), std::streamsize(bytes.size()))) {
        std::fprintf(stderr, "read_document: cannot read %s\n", argv[1]);
        return 1;
    }
    const gdx::fmt::LoadedText read =
        gdx::fmt::OpenText(bytes, QString::fromLocal8Bit(argv[1]));  // Markdown by its name
    if (read.error.Failed()) {
        std::fprintf(stderr, "read_document: %s\n", read.error.Message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("%zu bytes in, %zu codes out, %zu became \"?\"\n", bytes.size(), read.codes.size(),
        read.unmapped.count);
    return 0;
}
