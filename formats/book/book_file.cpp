// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/book/book_file.h"

#include "formats/book/book_split.h"
#include "formats/calculator/calc_vars_file.h"
#include "formats/pictures/picture_sidecar.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>

namespace gdx::fmt {

namespace {

constexpr std::uint8_t kTextVarType = 0x0B;

QString Tr(const char* text)
{
    return QCoreApplication::translate("Book", text);
}

Failure MissingPicture(const PictureRef& ref, const QString& folder, const QStringList& skipped)
{
    QString message = Tr("line %1: picture %2 not found in %3 (looked for %2.%4)")
                          .arg(ref.line)
                          .arg(ref.name, QDir::toNativeSeparators(QDir(folder).absolutePath()),
                              PictureFileSuffixes().join(QStringLiteral(", .")));
    if (!skipped.isEmpty())
        message += Tr("; skipped %1").arg(skipped.join(QStringLiteral(", ")));
    return Failure::Because(Failure::Kind::Missing, message);
}

// The book's own pictures, renamed where a name is a text variable's.
struct GivenWay {
    std::string codes;
    std::vector<NamedImage> images;
};

// A picture of the book's own whose name a text variable has gives way: its name is ours to
// choose, and it takes a free one by the rule its names were made with ("story1"), in its
// "_PIC" lines too. A picture file of that name in the folder is the user's and keeps it.
bool GiveWayToTextVars(std::string_view codes, PictureRefs& refs, const QString& baseName,
    const QString& pictureFolder, const std::vector<NamedImage>& images, GivenWay& out, QStringList& notes)
{
    QSet<QString> textVars;
    for (const PictureRef& ref : refs.refs)
        if (FindBookImage(images, ref.name)) {
            for (const QString& name : PartNames(baseName, SplitBook(codes).parts.size()))
                textVars.insert(name.toLower());
            break;
        }
    QSet<QString> taken = textVars;
    for (const PictureRef& ref : refs.refs)
        taken.insert(ref.name);
    for (const NamedImage& image : images)
        taken.insert(image.name);
    QHash<QString, QString> renamed;
    for (PictureRef& ref : refs.refs) {
        if (!textVars.contains(ref.name) || !FindBookImage(images, ref.name) ||
            !FindPictureFile(pictureFolder, ref.name).isEmpty())
            continue;
        QString name = FreePictureName(ref.name, taken);
        for (; !FindPictureFile(pictureFolder, name).isEmpty(); name = FreePictureName(ref.name, taken))
            taken.insert(name);  // a file of the new name would take the book's own picture's place
        taken.insert(name);
        renamed.insert(ref.name, name);
        notes << Tr("line %1: the book's picture %2 is named %3, as the text variable is named %2")
                     .arg(ref.line)
                     .arg(ref.name, name);
        ref.name = name;
    }
    if (renamed.isEmpty())
        return false;
    out.codes = RenamePictureLines(codes, renamed);
    out.images = images;
    for (NamedImage& image : out.images)
        image.name = renamed.value(image.name, image.name);
    return true;
}

}  // namespace

PictureResult BookImagePicture(
    const NamedImage& image, const PictureSettings& settings, PictureDataReader readData)
{
    if (image.picture.width > 0 && image.madeWith == settings)
        return {image.picture, {}, {}};
    if (image.remake)
        return image.remake(settings);
    return readData(
        std::string_view(image.bytes.constData(), static_cast<std::size_t>(image.bytes.size())), settings);
}

const NamedImage* FindBookImage(const std::vector<NamedImage>& images, const QString& name)
{
    for (const NamedImage& image : images)
        if (image.name == name)
            return &image;
    return nullptr;
}

BookPictures LoadBookPictures(const std::vector<PictureRef>& refs, const QString& folder,
    const PictureSettings& settings, PictureFileReader read, PictureDataReader readData,
    const std::vector<NamedImage>& images)
{
    BookPictures out;
    for (const PictureRef& ref : refs) {
        const PictureLookup found = LookUpPicture(folder, ref.name);
        const QString& path = found.path;
        const NamedImage* own = path.isEmpty() && readData ? FindBookImage(images, ref.name) : nullptr;
        if (own) {
            QString sidecarNote;
            const PictureSettings chosen = SettingsWithSidecar(folder, ref.name, settings, sidecarNote);
            PictureResult loaded = BookImagePicture(*own, chosen, readData);
            if (!sidecarNote.isEmpty())
                out.notes
                    << QStringLiteral("line %1: picture %2: %3").arg(ref.line).arg(ref.name, sidecarNote);
            if (loaded.error.Failed()) {
                out.error = loaded.error.At(
                    Failure::Action::Read, Tr("picture %1 (%2 in the book)").arg(ref.name, own->source));
                return out;
            }
            out.pictures.push_back({ref.name, own->source, std::move(loaded.picture)});
            continue;
        }
        if (path.isEmpty()) {
            out.error = MissingPicture(ref, folder, found.skipped);
            out.errorAtLine = true;
            return out;
        }
        // A picture set on its own in the Pictures window keeps its own size and dithering.
        QString sidecarNote;
        PictureResult loaded = read(path, SettingsWithSidecar(folder, ref.name, settings, sidecarNote));
        if (!sidecarNote.isEmpty())
            out.notes << QStringLiteral("line %1: picture %2: %3").arg(ref.line).arg(ref.name, sidecarNote);
        if (loaded.error.Failed()) {
            out.error = loaded.error.At(Failure::Action::Read, QDir::toNativeSeparators(path));
            return out;
        }
        if (!found.skipped.isEmpty())
            out.notes << QStringLiteral("line %1: picture %2 taken from %3; skipped %4")
                             .arg(ref.line)
                             .arg(ref.name, QDir::toNativeSeparators(path),
                                 found.skipped.join(QStringLiteral(", ")));
        out.pictures.push_back({ref.name, path, std::move(loaded.picture)});
    }
    return out;
}

BookFile BuildBookFile(std::string_view codes, CalcModel model, const QString& baseName,
    const QString& folder, const std::vector<BookPicture>& pictures)
{
    BookFile out;
    const BookSplit split = SplitBook(codes);
    out.textVars = PartNames(baseName, split.parts.size());
    for (const ChapterCut& cut : split.cuts)
        out.cutNotes << DescribeCut(cut);

    std::vector<CalcVar> vars;
    vars.reserve(split.parts.size() + pictures.size());
    for (std::size_t i = 0; i < split.parts.size(); ++i)
        vars.push_back({out.textVars[static_cast<qsizetype>(i)], kTextVarType, TextVarData(split.parts[i])});
    for (const BookPicture& picture : pictures) {
        if (out.textVars.contains(picture.name)) {
            out.error = Failure::Because(Failure::Kind::Invalid,
                Tr("the picture %1 has the name of the text "
                   "variable; choose another name for the text")
                    .arg(picture.name));
            return out;
        }
        std::string data = PicVarData(picture.picture);
        if (data.empty()) {
            out.error = Failure::Because(Failure::Kind::TooLarge,
                Tr("the picture %1 (%2 x %3 pixels) does not fit "
                   "a calculator picture variable")
                    .arg(picture.name)
                    .arg(picture.picture.width)
                    .arg(picture.picture.height));
            return out;
        }
        vars.push_back({picture.name, kPicVarType, std::move(data)});
    }
    CalcVarsBytes file = BuildCalcVarsFile(model, vars, folder);
    out.bytes = std::move(file.bytes);
    out.error = file.error;
    return out;
}

Book MakeBook(std::string_view codes, const QString& baseName, const QString& varFolder,
    const QString& pictureFolder, const PictureSettings& settings, PictureFileReader read,
    PictureDataReader readData, const std::vector<NamedImage>& images)
{
    Book book;
    const PictureRefs refs = FindPictureRefs(codes);
    if (refs.error.Failed()) {
        book.file.error = refs.error;
        book.file.errorAtLine = true;  // a name that is no picture name, at its line
        return book;
    }
    PictureRefs named = refs;
    GivenWay givenWay;
    QStringList renameNotes;
    const bool renamed =
        readData && GiveWayToTextVars(codes, named, baseName, pictureFolder, images, givenWay, renameNotes);
    BookPictures loaded = LoadBookPictures(
        named.refs, pictureFolder, settings, read, readData, renamed ? givenWay.images : images);
    if (loaded.error.Failed()) {
        book.file.error = loaded.error;
        book.file.errorAtLine = loaded.errorAtLine;
        return book;
    }
    book.pictures = std::move(loaded.pictures);
    book.file = BuildBookFile(renamed ? std::string_view(givenWay.codes) : codes, settings.model, baseName,
        varFolder, book.pictures);
    book.file.cutNotes << renameNotes << loaded.notes;
    return book;
}

}  // namespace gdx::fmt
