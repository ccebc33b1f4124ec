// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of glimmerdex-fit's module as the program calls them: each loads the module the
// first time one is needed and calls the module's reader, or says why it cannot.
#include "cli/module_extras.h"

#include "formats/documents/common/picture_lines.h"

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

fmt::LoadedText ZipDocument(std::string_view bytes, fmt::ChapterMode chapters)
{
    if (const FitExtras* extras = Module().extras)
        return extras->documents.zipDocument(bytes, chapters);
    return {{}, {}, Unavailable()};
}

fmt::LoadedText Html(std::string_view bytes, fmt::ChapterMode chapters, const QString& folder)
{
    if (const FitExtras* extras = Module().extras)
        return extras->documents.html(bytes, chapters, folder);
    return {{}, {}, Unavailable()};
}

fmt::LoadedText Markdown(std::string_view bytes, fmt::ChapterMode chapters, const QString& folder)
{
    if (const FitExtras* extras = Module().extras)
        return extras->documents.markdown(bytes, chapters, folder);
    return {{}, {}, Unavailable()};
}

void BookImages(fmt::LoadedText& loaded)
{
    if (const FitExtras* extras = Module().extras)
        return extras->documents.bookImages(loaded);
    fmt::LeaveOutImages(loaded, Unavailable().reason);
}

fmt::PictureResult PictureFile(const QString& path, const fmt::PictureSettings& settings)
{
    if (const FitExtras* extras = Module().extras)
        return extras->loadPicture(path, settings);
    return {{}, Unavailable(), {}};
}

fmt::PictureResult PictureData(std::string_view bytes, const fmt::PictureSettings& settings)
{
    if (const FitExtras* extras = Module().extras)
        return extras->pictureFromImageData(bytes, settings);
    return {{}, Unavailable(), {}};
}

}  // namespace

const FitExtras& ModuleExtras()
{
    static constexpr FitExtras extras {
        kFitExtrasVersion, {&ZipDocument, &Html, &Markdown, &BookImages}, &PictureFile, &PictureData};
    return extras;
}

}  // namespace gdx::cli
