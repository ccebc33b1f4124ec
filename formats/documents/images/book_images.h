// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The images a book shows, gathered while its reader walks it: each read once, named for its
// picture variable, and its "_PIC" line put where it stands. What is no picture of the book is
// left out, each with a note saying why: an image under 16 x 16 pixels (a tracking pixel, a
// bullet), the same image standing so often that it is an ornament, one that cannot be read,
// and every reference outside the book, which is never fetched.
#include "formats/documents/common/loaded_text.h"
#include "formats/documents/common/picture_lines.h"
#include "formats/documents/zip/zip_container.h"
#include "formats/pictures/picture_source.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

namespace gdx::fmt {

// An image narrower or lower than this is a mark, a bullet or a tracking pixel.
inline constexpr int kMinPictureSide = 16;
// The same image standing this often is an ornament (a divider between sections).
inline constexpr int kOrnamentRepeats = 3;
// What the images of one book may cost to decode, kept or not: a few of the largest images
// the pictures' budget lets through (64 megapixels each), so that a book of images made to
// be slow to decode is not decoded for ever.
inline constexpr qint64 kMaxBookImagePixels = qint64(1) << 28;

// The picture name made from an image's file name: its letters without their accents, its
// digits and "_", in lower case, behind a "p" when it does not start with a letter ("image"
// when nothing is left), cut to 8 characters; one of `taken` gets a number at its end instead.
QString PictureNameFor(const QString& fileName, const QSet<QString>& taken);

class BookImages {
public:
    // Reads an image's bytes, at most kMaxBookImageBytes of them; the reason when it cannot.
    using Read = std::function<QString(QByteArray& bytes)>;

    // The name of the picture the image known as `key` (its place in the book) stands for,
    // read with `read` the first time it stands; empty when it is left out. `fileName` is
    // what the name is made from.
    QString Take(const QString& key, const QString& fileName, const Read& read);
    // An image given in its reference itself ("data:image/png;base64,..."), within the same
    // budget.
    QString TakeDataUri(QStringView uri);
    // An image that is not read (a reference outside the book), noted once.
    void Refuse(const QString& key, const QString& reason);
    // An image its reader has named and put in its text already, standing `uses` times:
    // kept, or left out (false) as Take leaves images out. Its source is its key.
    bool Keep(NamedImage image, int uses);

    // Gives `loaded` the pictures kept and the notes, and takes the lines of ornaments out of
    // its text: how often an image stands is known only at the end.
    void Finish(LoadedText& loaded);

private:
    struct Image {
        NamedImage image;
        int uses = 0;
    };
    void LeaveOut(const QString& key, const QString& reason);
    // Why the image is no picture of the book, within the budget; empty when it is one, and
    // then `image` holds what its decoding made.
    QString Admit(NamedImage& image);
    void Add(NamedImage image, int uses);

    std::vector<Image> images_;
    QHash<QString, int> byKey_;       // the image each key is; -1: left out
    QHash<QByteArray, int> byBytes_;  // the same bytes under another key are the same image
    QSet<QString> names_;
    QStringList notes_;
    QSet<QString> noted_;
    qint64 bytes_ = 0;
    qint64 pixels_ = 0;
    qint64 decodedBytes_ = 0;  // the images kept decoded
    int unnoted_ = 0;          // images left out past kMaxImageNotes
};

// The images of `loaded` that its reader could not decode (RTF's, read without Qt's image
// readers) told from pictures as BookImages tells them: what makes no picture (or is an
// ornament) is left out with its lines, each with a note.
void CheckBookImages(LoadedText& loaded);

// Reads an image that a document's or book's container holds at `path`, as BookImages::Take
// asks: empty when read, else the reason.
QString ReadContainedImage(const ZipContainer& zip, const QString& path, QByteArray& bytes);

}  // namespace gdx::fmt
