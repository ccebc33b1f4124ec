// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way C++ code includes libticonv and libtifiles: their C headers use the C99
// keyword `restrict`, which C++ spells `__restrict`.
#define restrict __restrict
#include <ticonv.h>
#include <tifiles.h>
#undef restrict

namespace gdx::fmt {

// Starts libtifiles once per process and keeps the libraries' own log lines (glib's
// "tifiles-CRITICAL" and the like) off standard error: they go to the Qt logging category
// "glimmerdex.tilibs", shown only when enabled (QT_LOGGING_RULES="glimmerdex.tilibs.debug=true").
void InitTiLibraries();

}  // namespace gdx::fmt
