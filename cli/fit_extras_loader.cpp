// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit's own definitions of the readers kept in its module: each loads the module
// the first time it is needed and calls the module's reader. The library's definitions are
// not linked into the program, and with them go libzip and Qt's GUI library.
#include "cli/fit_extras.h"

#include "formats/documents/web/html_reader.h"
#include "formats/documents/web/markdown_reader.h"
#include "formats/documents/zip_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace gdx::cli {
namespace {

struct Loaded {
    const FitExtras* extras = nullptr;
    QString error;
};

// Beside the program in the build tree; in the private library folder once installed,
// found from the program's own place first so that a package installed elsewhere works.
QStringList ModulePlaces()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString file = QString::fromLatin1(kFitExtrasFile);
    return {programDir + u'/' + file,
            QDir::cleanPath(programDir + QStringLiteral("/../" GLIMMERDEX_MODULE_DIR)) + u'/' + file,
            QStringLiteral(GLIMMERDEX_FULL_MODULE_DIR "/") + file};
}

Loaded Load()
{
    const QStringList places = ModulePlaces();
    for (const QString& place : places) {
        if (!QFileInfo::exists(place))
            continue;
        void* module = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return {nullptr, QString::fromLocal8Bit(::dlerror())};
        using Entry = const FitExtras* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, kFitExtrasEntry));
        const FitExtras* extras = entry ? entry() : nullptr;
        if (!extras || extras->version != kFitExtrasVersion)
            return {nullptr, QStringLiteral("%1 belongs to another version of glimmerdex-fit").arg(place)};
        return {extras, {}};
    }
    return {nullptr, QStringLiteral("%1 is missing").arg(places.first())};
}

// Loaded once for the run, whichever thread asks first.
const Loaded& Module()
{
    static const Loaded loaded = Load();
    return loaded;
}

fmt::Failure Unavailable()
{
    return fmt::Failure::Because(fmt::Failure::Kind::NotReadable,
                                 QCoreApplication::translate("FitTool", "documents and pictures cannot be read: %1")
                                     .arg(Module().error));
}

}  // namespace
}  // namespace gdx::cli

namespace gdx::fmt {

LoadedText ReadZipDocument(std::string_view bytes, ChapterMode chapters)
{
    if (const cli::FitExtras* extras = cli::Module().extras)
        return extras->readZipDocument(bytes, chapters);
    return {{}, {}, cli::Unavailable()};
}

LoadedText ReadHtml(std::string_view bytes, ChapterMode chapters, const QString& folder)
{
    if (const cli::FitExtras* extras = cli::Module().extras)
        return extras->readHtml(bytes, chapters, folder);
    return {{}, {}, cli::Unavailable()};
}

LoadedText ReadMarkdown(std::string_view bytes, ChapterMode chapters, const QString& folder)
{
    if (const cli::FitExtras* extras = cli::Module().extras)
        return extras->readMarkdown(bytes, chapters, folder);
    return {{}, {}, cli::Unavailable()};
}

PictureResult LoadPicture(const QString& path, const PictureSettings& settings)
{
    if (const cli::FitExtras* extras = cli::Module().extras)
        return extras->loadPicture(path, settings);
    PictureResult result;
    result.error = cli::Unavailable();
    return result;
}

PictureResult PictureFromImageData(std::string_view bytes, const PictureSettings& settings)
{
    if (const cli::FitExtras* extras = cli::Module().extras)
        return extras->pictureFromImageData(bytes, settings);
    PictureResult result;
    result.error = cli::Unavailable();
    return result;
}

}  // namespace gdx::fmt
