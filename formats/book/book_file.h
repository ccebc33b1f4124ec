// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"
#include "formats/calculator/pic_var.h"
#include "formats/pictures/picture_source.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace gdx::fmt {

// A picture of the book, ready for its variable.
struct BookPicture {
    QString name;    // the variable's name
    QString source;  // the file it came from
    MonoPicture picture;
};

struct BookPictures {
    std::vector<BookPicture> pictures;
    Failure error;             // the first picture that is missing (Missing) or cannot be read (naming it)
    bool errorAtLine = false;  // the error is about a line of the text ("line 3: ...")
    QStringList notes;         // files of a picture's name passed over (FIFOs, devices) for another
};

// Looks up and converts every picture the text names: its file in `folder`, read with `read`,
// else the book's own image of its name in `images`, read with `readData`. A file in the folder
// wins, so that the Pictures window can put another image in the place of the book's own.
BookPictures LoadBookPictures(const std::vector<PictureRef>& refs, const QString& folder,
    const PictureSettings& settings, PictureFileReader read, PictureDataReader readData = nullptr,
    const std::vector<NamedImage>& images = {});

struct BookFile {
    QByteArray bytes;
    QStringList textVars;  // the names of the text's variables, in order
    QStringList cutNotes;  // where a chapter too large for one variable was cut; MakeBook adds
                           // the picture files it passed over
    Failure error;
    // The error is about a line of the text ("line 3: picture lamp not found..."), which a
    // caller that reads a file names in front of it.
    bool errorAtLine = false;
};

// The whole book in one calculator file: the text, split into parts named from `baseName`
// when it does not fit one variable, then each picture.
BookFile BuildBookFile(std::string_view codes, CalcModel model, const QString& baseName,
    const QString& folder, const std::vector<BookPicture>& pictures);

struct Book {
    BookFile file;
    std::vector<BookPicture> pictures;  // as they went into the file
};

// Everything an export of a book does before its bytes are written: finds the pictures the
// text names in `pictureFolder` (read with `read`) or among the book's own `images` (read with
// `readData`), converts them and builds the file. The first thing that stops it is in
// file.error, and then there are no bytes.
Book MakeBook(std::string_view codes, const QString& baseName, const QString& varFolder,
    const QString& pictureFolder, const PictureSettings& settings, PictureFileReader read,
    PictureDataReader readData = nullptr, const std::vector<NamedImage>& images = {});

// The picture of the book's own `image` with `settings`: the one reading the book made when it
// was made so, else one made from the image kept decoded, else the image decoded again with
// `readData`.
PictureResult BookImagePicture(
    const NamedImage& image, const PictureSettings& settings, PictureDataReader readData);

// The book's own image named `name`; null when it has none.
const NamedImage* FindBookImage(const std::vector<NamedImage>& images, const QString& name);

}  // namespace gdx::fmt
