// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline/fit_extras.h"

#include "cli/pipeline/fit_options.h"
#include "formats/documents/common/picture_lines.h"

#include <QCoreApplication>

namespace gdx::cli {
namespace {

// Chooses the readers a run calls: the table in its options, or a built-in one whose functions
// have the readers' signatures but turn the input down. Callers can therefore go through ExtrasOf
// without testing for a null table, and a refusal reaches them as an ordinary failure.
fmt::Failure Refusal()
{
    return fmt::Failure::Because(fmt::Failure::Kind::NotReadable,
        QCoreApplication::translate(
            "FitTool", "documents and pictures cannot be read: this run was given no reader for them"));
}

fmt::LoadedText RefuseDocument(std::string_view, fmt::ChapterMode)
{
    return {{}, {}, Refusal()};
}

fmt::LoadedText RefusePage(std::string_view, fmt::ChapterMode, const QString&)
{
    return {{}, {}, Refusal()};
}

// The images of a document go, with their lines, and a note says why.
void RefuseBookImages(fmt::LoadedText& loaded)
{
    fmt::LeaveOutImages(loaded, Refusal().reason);
}

fmt::PictureResult RefusePictureFile(const QString&, const fmt::PictureSettings&)
{
    return {{}, Refusal(), {}};
}

fmt::PictureResult RefusePictureData(std::string_view, const fmt::PictureSettings&)
{
    return {{}, Refusal(), {}};
}

}  // namespace

const FitExtras& ExtrasOf(const FitOptions& options)
{
    return options.extras ? *options.extras : RefusingExtras();
}

const FitExtras& RefusingExtras()
{
    // Static, so the returned reference stays valid after the call. The entries are matched by
    // position and must follow the member order of FitExtras; RefusePage stands twice because two
    // readers share its signature.
    static constexpr FitExtras refusing {kFitExtrasVersion,
        {&RefuseDocument, &RefusePage, &RefusePage, &RefuseBookImages}, &RefusePictureFile,
        &RefusePictureData};
    return refusing;
}

}  // namespace gdx::cli
