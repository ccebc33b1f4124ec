// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ti_libraries.h"

#include <QLoggingCategory>

#include <glib.h>
#include <mutex>

namespace gdx::fmt {

namespace {

Q_LOGGING_CATEGORY(tiLibraries, "glimmerdex.tilibs", QtWarningMsg)

void ToQtLog(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    qCDebug(tiLibraries, "%s: %s", domain ? domain : "?", message ? message : "");
}

}  // namespace

void InitTiLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL |
                                                        G_LOG_FLAG_RECURSION);
        for (const char* domain : {"tifiles", "ticonv"})
            g_log_set_handler(domain, levels, ToQtLog, nullptr);
        tifiles_library_init();
    });
}

}  // namespace gdx::fmt
