// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/processed/book_export.h"

#include "formats/book/book_file.h"
#include "formats/book/book_split.h"
#include "formats/files/file_writer.h"
#include "formats/pictures/picture_load.h"

#include <QCoreApplication>
#include <QDir>

namespace gdx::ui {

namespace {

// Decides whether calculator codes need a group file, names what blocks that export, and builds
// and writes the file. The functions share no state: each works from the codes passed in.
// WriteGroupFile doesn't call GroupProblems, so a caller wanting the list of missing pictures must
// ask for it first. Problems come back as text, empty when there are none.
QString Tr(const char* text)
{
    return QCoreApplication::translate("BookExport", text);
}

}  // namespace

bool ExportsAsGroup(const std::string& codes)
{
    const fmt::PictureRefs refs = fmt::FindPictureRefs(codes);
    // A failed scan also counts as a group, so GroupProblems can report its reason. A text of
    // exactly kMaxTextVarSize still fits one variable.
    return !refs.refs.empty() || refs.error.Failed() || fmt::TextVarSize(codes) > fmt::kMaxTextVarSize;
}

QString GroupProblems(
    const std::string& codes, const QString& pictureFolder, const std::vector<fmt::NamedImage>& images)
{
    const fmt::PictureRefs refs = fmt::FindPictureRefs(codes);
    if (refs.error.Failed())
        return refs.error.ReasonSentence();
    QStringList missing;
    for (const fmt::PictureRef& ref : refs.refs)
        if (!fmt::FindBookImage(images, ref.name) && fmt::FindPictureFile(pictureFolder, ref.name).isEmpty())
            missing << Tr("%1 (line %2)").arg(ref.name).arg(ref.line);
    if (missing.isEmpty())
        return {};
    // The two-argument arg() fills both places in one pass, so a "%2" inside the folder path stays
    // as it is.
    return Tr("No image in %1 for these pictures: %2.\nChoose them in File > Pictures.")
        .arg(QDir::toNativeSeparators(pictureFolder), missing.join(QStringLiteral(", ")));
}

GroupWritten WriteGroupFile(const QString& path, const std::string& codes, const QString& baseName,
    const QString& pictureFolder, const fmt::PictureSettings& settings,
    const std::vector<fmt::NamedImage>& images)
{
    GroupWritten out;
    const fmt::Book book = fmt::MakeBook(codes, baseName, QStringLiteral("main"), pictureFolder, settings,
        &fmt::LoadPicture, &fmt::PictureFromImageData, images);
    // Taken before the error check, so a failed build still returns its notes.
    out.notes = book.file.cutNotes;
    if (book.file.error.Failed()) {
        out.error = book.file.error.Message();
        return out;
    }
    const fmt::Failure written = fmt::WriteWholeFile(path,
        std::string_view(book.file.bytes.constData(), static_cast<std::size_t>(book.file.bytes.size())));
    if (written.Failed()) {
        out.error = written.ReasonSentence();
        return out;
    }
    out.texts = int(book.file.textVars.size());
    out.pictures = int(book.pictures.size());
    return out;
}

}  // namespace gdx::ui
