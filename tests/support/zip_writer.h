// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds a ZIP container in memory with libzip, as word processors store their documents:
// the entries in the order given, the first one ("mimetype" in OpenDocument) stored as it is,
// the others deflated. Tests and benchmarks make their documents with it, so that no large
// document needs to be kept in the repository.
#include <zip.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gdx::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, contents

inline std::string ZipBytes(const ZipEntries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (buffer) zip_source_free(buffer);
        throw std::runtime_error("libzip cannot open an archive in memory");
    }
    zip_source_keep(buffer);  // read back after zip_close has written into it
    bool first = true;
    for (const auto& [name, contents] : entries) {
        zip_source_t* entry = zip_source_buffer(archive, contents.data(), contents.size(), 0);
        const zip_int64_t index = entry ? zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (entry) zip_source_free(entry);
            zip_discard(archive);
            zip_source_free(buffer);
            throw std::runtime_error("libzip cannot add " + name);
        }
        zip_set_file_compression(archive, zip_uint64_t(index), first ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        first = false;
    }
    std::string bytes;
    bool ok = zip_close(archive) == 0;
    if (!ok) zip_discard(archive);
    zip_stat_t stat;
    ok = ok && zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0;
    if (ok) {
        bytes.resize(stat.size);
        ok = zip_source_read(buffer, bytes.data(), bytes.size()) == zip_int64_t(bytes.size());
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (!ok) throw std::runtime_error("libzip cannot write the archive");
    return bytes;
}

}  // namespace gdx::test
