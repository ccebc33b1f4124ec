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
    QString error;      // the first picture that is missing or cannot be read; empty when none
    bool errorAtLine = false;  // the error is about a line of the text ("line 3: ...")
    QStringList notes;  // files of a picture's name passed over (FIFOs, devices) for another
};

// Looks up every picture the text names, in `folder`, and reads each with `read`.
BookPictures LoadBookPictures(const std::vector<PictureRef>& refs, const QString& folder,
                              const PictureSettings& settings, PictureFileReader read);

struct BookFile {
    QByteArray bytes;
    QStringList textVars;  // the names of the text's variables, in order
    QStringList cutNotes;  // where a chapter too large for one variable was cut; MakeBook adds
                           // the picture files it passed over
    QString error;         // empty on success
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
// text names in `pictureFolder`, reads them with `read` and builds the file. The first thing
// that stops it is in file.error, and then there are no bytes.
Book MakeBook(std::string_view codes, const QString& baseName, const QString& varFolder,
              const QString& pictureFolder, const PictureSettings& settings, PictureFileReader read);

}  // namespace gdx::fmt
