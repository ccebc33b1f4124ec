// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way C++ code includes libticonv and libtifiles: their C headers use the C99
// keyword `restrict`, which C++ spells `__restrict`.
#define restrict __restrict
#include <ticonv.h>
#include <tifiles.h>
#undef restrict

#include <QByteArray>
#include <QString>

namespace gdx::fmt {

// Starts libtifiles once per process and keeps the libraries' own log lines (glib's
// "tifiles-CRITICAL" and the like) off standard error: they go to the Qt logging category
// "glimmerdex.tilibs", shown only when enabled (QT_LOGGING_RULES="glimmerdex.tilibs.debug=true").
void InitTiLibraries();

// The bytes of a TI-89 / TI-92 Plus file of regular variables as libtifiles writes it. The
// library writes only to a named file; it writes into a file in memory, so that no disk or
// temporary folder can cut it short unnoticed, and the bytes count only when they are exactly
// as many as the file must hold. Returns an empty string, or what went wrong.
QString LibraryFileBytes(FileContent* content, QByteArray& bytes);

}  // namespace gdx::fmt
