// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include "formats/charset/ti_libraries.h"

namespace testlib {

namespace {

// Makes and reads calculator files with libtifiles, so that tests can hold the project's own files
// against them. LibraryFile builds one content for each variable, groups them when there are
// several, writes the result to a temporary file and returns its bytes; ReadWithLibrary goes the
// other way. Contents are held in ContentPtr, which frees them through the library. PicDataByHand
// and PictureFromRows do without the library and work from pixels.
struct ContentDeleter {
    void operator()(FileContent* c) const { tifiles_content_delete_regular(c); }
};
using ContentPtr = std::unique_ptr<FileContent, ContentDeleter>;

// Builds a content with a single entry. Once added, the entry belongs to the content and is freed
// with it, so it needs no owner of its own here.
ContentPtr SingleContent(bool ti89, const Var& var, const char* comment, const char* folder)
{
    ContentPtr content(tifiles_content_create_regular(ti89 ? CALC_TI89 : CALC_TI92P));
    // strncpy fills the rest of the field with zeros, so no stray bytes reach the file. Longer
    // text is cut without notice, and the last byte stays as the library allocated it.
    std::strncpy(content->comment, comment, sizeof content->comment - 1);
    std::strncpy(content->default_folder, folder, FLDNAME_MAX - 1);
    VarEntry* entry = tifiles_ve_create_alloc_data(static_cast<std::uint32_t>(var.data.size()));
    std::memcpy(entry->data, var.data.data(), var.data.size());
    entry->size = static_cast<std::uint32_t>(var.data.size());
    entry->type = var.type;
    entry->attr = ATTRB_NONE;
    std::strncpy(entry->folder, folder, FLDNAME_MAX - 1);
    std::strncpy(entry->name, var.name.c_str(), VARNAME_MAX - 1);
    tifiles_content_add_entry(content.get(), entry);
    return content;
}

// Appends the high byte first: 11 becomes 00 0B. Only the low 16 bits survive, so 65,536 would be
// written as 00 00.
void PutWord(std::string& out, std::size_t v)
{
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
}

}  // namespace

std::string PicDataByHand(const gdx::fmt::MonoPicture& picture)
{
    // Rounds up to whole bytes: a width of 10 gives 17 / 8 = 2. Pixel 9 then lies in byte 1 under
    // the mask 0x80 >> 1 = 0x40.
    const int rowBytes = (picture.width + 7) / 8;
    std::string rows(static_cast<std::size_t>(rowBytes * picture.height), '\0');
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.IsDark(x, y))
                rows[static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    std::string data;
    // Counts height, width, rows and tag, but not the size field itself. For 10 x 3 that is 4 + 6
    // + 1 = 11.
    PutWord(data, 4 + rows.size() + 1);
    PutWord(data, static_cast<std::size_t>(picture.height));
    PutWord(data, static_cast<std::size_t>(picture.width));
    return data + rows + '\xDF';
}

QByteArray LibraryFile(bool ti89, const std::vector<Var>& vars, const char* comment, const char* folder)
{
    tifiles_library_init();
    std::vector<ContentPtr> singles;
    std::vector<FileContent*> list;
    for (const Var& var : vars) {
        singles.push_back(SingleContent(ti89, var, comment, folder));
        list.push_back(singles.back().get());
    }
    // The grouping call takes no count and stops at this null. With no variables it is also the
    // first element.
    list.push_back(nullptr);
    FileContent* written = list.front();
    ContentPtr group;
    if (vars.size() > 1) {
        FileContent* grouped = nullptr;
        if (tifiles_group_contents(list.data(), &grouped) != 0 || !grouped)
            return {};
        group.reset(grouped);
        // Grouping yields a new content, so the comment put on the single ones has to be set
        // again.
        std::strncpy(group->comment, comment, sizeof group->comment - 1);
        written = group.get();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("expected"));
    if (tifiles_file_write_regular(QFile::encodeName(path).constData(), written, nullptr) != 0)
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ReadBack ReadWithLibrary(const QByteArray& bytes, const QString& fileName)
{
    tifiles_library_init();
    ReadBack r;
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile f(path);
    // Returning here leaves error at its initial -1, which a caller cannot mistake for the
    // library's 0.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return r;
    // The library opens the path by itself, so the bytes must have left Qt's buffer first.
    f.close();
    ContentPtr content(tifiles_content_create_regular(CALC_NONE));
    r.error = tifiles_file_read_regular(QFile::encodeName(path).constData(), content.get());
    if (r.error != 0) {
        content.release();  // the reader has freed it
        return r;
    }
    r.model = content->model;
    for (unsigned i = 0; i < content->num_entries; ++i) {
        const VarEntry* e = content->entries[i];
        // Built with an explicit size because the data holds zero bytes.
        r.vars.push_back({e->name, e->type, std::string(reinterpret_cast<const char*>(e->data), e->size)});
        r.folders.emplace_back(e->folder);
    }
    return r;
}

bool IsTi89(int model)
{
    return model == CALC_TI89;
}
bool IsTi92Plus(int model)
{
    return model == CALC_TI92P;
}

gdx::fmt::MonoPicture PictureFromRows(const std::vector<std::string>& rows)
{
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first. Characters other than '#' stay light.
    auto p =
        gdx::fmt::MonoPicture::Blank(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
                p.SetDark(x, y);
    return p;
}

}  // namespace testlib
