// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way C++ code includes libticonv and libtifiles: their C headers use the C99
// keyword `restrict`, which C++ spells `__restrict`.
#define restrict __restrict
#include <ticonv.h>
#include <tifiles.h>
#undef restrict

#include "formats/files/failure.h"

#include <QByteArray>
#include <QString>
#include <string_view>

namespace gdx::fmt {

// Starts libtifiles once per process and keeps the libraries' own log lines (glib's
// "tifiles-CRITICAL" and the like) off standard error: they go to the Qt logging category
// "glimmerdex.tilibs", shown only when enabled (QT_LOGGING_RULES="glimmerdex.tilibs.debug=true").
void InitTiLibraries();

// The bytes of a TI-89 / TI-92 Plus file of regular variables as libtifiles writes it. The
// library writes only to a named file; it writes into a file in memory, so that no disk or
// temporary folder can cut it short unnoticed, and the bytes count only when they are exactly
// as many as the file must hold. Returns what went wrong, if anything.
Failure LibraryFileBytes(FileContent* content, QByteArray& bytes);

// Reads a file of regular variables from its bytes as libtifiles reads it. The library reads
// only named files and tells their family by the name's suffix, so the bytes go through a
// temporary file whose name ends in `suffix` ("89g"), which no name of a file in memory
// has. The file is gone again on return, and on an interrupt (see ListedTempFile). On success
// `content` holds what the library read, for tifiles_content_delete_regular; otherwise
// `content` is null, `status` is the library's error code (0 when the library was not
// reached) and the result says what went wrong. Only TI-68k files may be given: the library
// frees the content itself when it fails on those.
Failure LibraryReadRegular(std::string_view bytes, const char* suffix, FileContent*& content, int& status);

}  // namespace gdx::fmt
