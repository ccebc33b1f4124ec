// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds a ZIP container in memory with libzip, as word processors store their documents:
// the entries in the order given, the first one ("mimetype" in OpenDocument) stored as it is,
// the others deflated. Tests and benchmarks make their documents with it, so that no large
// document needs to be kept in the repository.
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gdx::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, contents

// An entry too large to be held in memory: `head`, then `count` times `fill`, then `tail`,
// made as libzip deflates it.
struct FilledEntry {
    std::string name, head;
    char fill = ' ';
    std::uint64_t count = 0;
    std::string tail;
};

namespace detail {

struct FillState {
    const FilledEntry* entry;
    std::uint64_t at = 0;
};

inline zip_int64_t FillSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto& s = *static_cast<FillState*>(state);
    const FilledEntry& e = *s.entry;
    const std::uint64_t size = e.head.size() + e.count + e.tail.size();
    switch (command) {
    case ZIP_SOURCE_OPEN:
        s.at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        zip_uint64_t n = 0;
        while (n < length && s.at < size) {
            const std::uint64_t fillEnd = e.head.size() + e.count;
            if (s.at >= e.head.size() && s.at < fillEnd) {  // the long middle, a block at a time
                const std::uint64_t k = std::min<std::uint64_t>(length - n, fillEnd - s.at);
                std::memset(out + n, e.fill, k);
                n += k, s.at += k;
                continue;
            }
            out[n++] = s.at < e.head.size() ? e.head[s.at] : e.tail[s.at - fillEnd];
            ++s.at;
        }
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

}  // namespace detail

// The entries in the order given, then `filled` when it has a name.
inline std::string ZipBytes(const ZipEntries& entries, const FilledEntry& filled = {})
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (buffer)
            zip_source_free(buffer);
        throw std::runtime_error("libzip cannot open an archive in memory");
    }
    zip_source_keep(buffer);  // read back after zip_close has written into it
    bool first = true;
    detail::FillState fillState {&filled};
    ZipEntries all = entries;
    if (!filled.name.empty())
        all.emplace_back(filled.name, std::string());
    for (const auto& [name, contents] : all) {
        const bool generated = !filled.name.empty() && &name == &all.back().first;
        zip_source_t* entry = generated ? zip_source_function(archive, detail::FillSource, &fillState)
                                        : zip_source_buffer(archive, contents.data(), contents.size(), 0);
        const zip_int64_t index = entry ? zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (entry)
                zip_source_free(entry);
            zip_discard(archive);
            zip_source_free(buffer);
            throw std::runtime_error("libzip cannot add " + name);
        }
        // The generated entry is deflated as fast as zlib can: it is long and all alike.
        zip_set_file_compression(
            archive, zip_uint64_t(index), first ? ZIP_CM_STORE : ZIP_CM_DEFLATE, generated ? 1 : 0);
        first = false;
    }
    std::string bytes;
    bool ok = zip_close(archive) == 0;
    if (!ok)
        zip_discard(archive);
    zip_stat_t stat;
    ok = ok && zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0;
    if (ok) {
        bytes.resize(stat.size);
        ok = zip_source_read(buffer, bytes.data(), bytes.size()) == zip_int64_t(bytes.size());
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (!ok)
        throw std::runtime_error("libzip cannot write the archive");
    return bytes;
}

}  // namespace gdx::test
