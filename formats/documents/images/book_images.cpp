// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/images/book_images.h"

#include "formats/calculator/calc_file.h"
#include "formats/pictures/picture_load.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace gdx::fmt {
namespace {

// Collects the images a book refers to, gives each accepted one a picture name and keeps their
// number, bytes and decoded pixels within limits. Take and TakeDataUri serve references as a
// reader meets them; Keep serves images that already have names. All of them pass through Admit,
// which tries the conversion, and then Add, which indexes the image by reference and by content.
// Refusals become notes. Finish comes last: it moves the images and notes into the loaded text and
// drops those repeated so often that they are ornaments.
QString Tr(const char* text)
{
    return QCoreApplication::translate("BookImages", text);
}

bool IsNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A reference's file name for messages and names: "map.png" of "../images/map.png?v=2".
QString ShownKey(const QString& key)
{
    // 77 characters and the three dots make 80, so a shortened key is as long as the longest one
    // shown whole.
    return key.size() > 80 ? key.left(77) + QStringLiteral("...") : key;
}

}  // namespace

// Only a-z, 0-9 and "_" survive: "Été 2" gives "ete2". A name with none of these becomes "image",
// and one that starts with a digit or "_" gets a "p" in front, so "2024" gives "p2024".
QString PictureNameFor(const QString& fileName, const QSet<QString>& taken)
{
    QString stem;
    // Decomposed, an accented letter is its letter and a mark, and the mark goes.
    for (QChar c : fileName.normalized(QString::NormalizationForm_KD).toLower())
        if (IsNameChar(c))
            stem += c;
    if (stem.isEmpty())
        stem = QStringLiteral("image");
    if (!stem.front().isLetter())
        stem.prepend(u'p');
    return FreePictureName(stem, taken);
}

QString BookImages::Take(const QString& key, const QString& fileName, const Read& read)
{
    // An index of -1 marks a reference already left out: it gives an empty name again, with no
    // second read or note. A known image only counts one more use, which Finish needs to tell
    // ornaments.
    if (const auto known = byKey_.constFind(key); known != byKey_.constEnd()) {
        if (*known < 0)
            return {};
        Image& image = images_[static_cast<std::size_t>(*known)];
        ++image.uses;
        return image.image.name;
    }
    if (static_cast<int>(images_.size()) >= kMaxBookImages) {
        LeaveOut(key, Tr("the book has more than %1 pictures").arg(kMaxBookImages));
        return {};
    }
    QByteArray bytes;
    if (const QString error = read(bytes); !error.isEmpty()) {
        LeaveOut(key, error);
        return {};
    }
    // Two references to the same bytes share one picture and one count of uses. If those bytes
    // were refused before, this reference is refused as well, without decoding them again.
    if (const auto same = byBytes_.constFind(bytes); same != byBytes_.constEnd()) {
        byKey_.insert(key, *same);
        if (*same < 0)
            return {};
        Image& image = images_[static_cast<std::size_t>(*same)];
        ++image.uses;
        return image.image.name;
    }
    NamedImage image {QString(), key, std::move(bytes)};
    if (const QString reason = Admit(image); !reason.isEmpty()) {
        LeaveOut(key, reason);
        byBytes_.insert(image.bytes, -1);
        return {};
    }
    image.name = PictureNameFor(fileName, names_);
    const QString name = image.name;
    Add(std::move(image), 1);
    return name;
}

// Unlike Take, this keeps the name the image came with and looks for no earlier image of the same
// source or bytes; the caller supplies the count of uses.
bool BookImages::Keep(NamedImage image, int uses)
{
    QString reason;
    if (static_cast<int>(images_.size()) >= kMaxBookImages)
        reason = Tr("the book has more than %1 pictures").arg(kMaxBookImages);
    else
        reason = Admit(image);
    if (!reason.isEmpty()) {
        LeaveOut(image.source, reason);
        return false;
    }
    Add(std::move(image), uses);
    return true;
}

// Returns an empty string when the image is accepted, else the reason. The pixels are counted here
// even for an image then refused, because decoding it has cost the work; the bytes are counted
// only in Add.
QString BookImages::Admit(NamedImage& image)
{
    const QByteArray& bytes = image.bytes;
    if (bytes_ + bytes.size() > kMaxBookImagesBytes)
        return Tr("the book's images take more than %1 MiB").arg(kMaxBookImagesBytes >> 20);
    // Tested before this image's size is known, so the image that crosses the limit is still taken
    // and the next one is refused.
    if (pixels_ >= kMaxBookImagePixels)
        return Tr("the book's images have more than %1 megapixels to decode")
            .arg(kMaxBookImagePixels / 1000000);
    // Converted once as Export will, so that only an image that makes a picture gets a line.
    QImage decoded;
    PictureResult picture = PictureFromImageData(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), {}, decoded);
    if (picture.imageSize.isValid())
        pixels_ += qint64(picture.imageSize.width()) * picture.imageSize.height();
    if (picture.error.Failed())
        return Tr("it cannot be read: %1").arg(picture.error.reason);
    if (picture.imageSize.width() < kMinPictureSide || picture.imageSize.height() < kMinPictureSide)
        return Tr("it is smaller than %1 x %1 pixels (%2 x %3)")
            .arg(kMinPictureSide)
            .arg(picture.imageSize.width())
            .arg(picture.imageSize.height());
    // What was made is kept for Export: the picture, and the decoded image while the book's
    // images and the ones kept decoded stay within the images' budget together.
    image.picture = std::move(picture.picture);
    image.madeWith = {};
    const qint64 size = decoded.sizeInBytes();
    if (!decoded.isNull() && bytes_ + bytes.size() + decodedBytes_ + size <= kMaxBookImagesBytes) {
        decodedBytes_ += size;
        image.remake = [decoded](const PictureSettings& s) { return PictureFromDecoded(decoded, s); };
    }
    return {};
}

// The index is the place the image is about to get, and the maps are filled before the move
// empties it. Indices stay valid because `images_` only grows until Finish.
void BookImages::Add(NamedImage image, int uses)
{
    names_.insert(image.name);
    bytes_ += image.bytes.size();
    const int index = static_cast<int>(images_.size());
    byKey_.insert(image.source, index);
    byBytes_.insert(image.bytes, index);
    images_.push_back({std::move(image), uses});
}

QString BookImages::TakeDataUri(QStringView uri)
{
    // data:[type][;base64],data
    const qsizetype comma = uri.indexOf(u',');
    // A hash stands in for the reference, whose text may be megabytes long, as key and in notes.
    const QString key = QStringLiteral("data:") + QString::number(qHash(uri), 16);
    if (comma < 0) {
        Refuse(key, Tr("the data: reference is damaged"));
        return {};
    }
    const bool base64 = uri.left(comma).endsWith(QLatin1StringView(";base64"), Qt::CaseInsensitive);
    const QStringView data = uri.mid(comma + 1);
    // Its size is known before it is decoded: a reference larger than the budget stays unread.
    const qint64 size = base64 ? data.size() / 4 * 3 : data.size();
    // Base64 padding can make the estimate up to 2 bytes too high: 16777216 bytes (16 MiB) take
    // 22369624 characters, estimated as 16777218. The 3 spare bytes let such an image through.
    if (size > kMaxBookImageBytes + 3) {
        Refuse(
            key, Tr("the image in its data: reference is larger than %1 MiB").arg(kMaxBookImageBytes >> 20));
        return {};
    }
    // Take calls this only for a new key while there is room for another image, so a repeated
    // reference is decoded once.
    return Take(key, QStringLiteral("image"), [&](QByteArray& bytes) {
        const QByteArray encoded = data.toLatin1();
        if (!base64) {
            bytes = QByteArray::fromPercentEncoding(encoded);
            return QString();
        }
        auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return Tr("the data: reference is damaged");
        bytes = std::move(*decoded);
        return QString();
    });
}

void BookImages::Refuse(const QString& key, const QString& reason)
{
    // A reference that already has an outcome keeps it; LeaveOut would overwrite the index of an
    // accepted image with -1.
    if (byKey_.contains(key))
        return;
    LeaveOut(key, reason);
}

void BookImages::LeaveOut(const QString& key, const QString& reason)
{
    byKey_.insert(key, -1);
    if (noted_.contains(key))
        return;
    // Marked even when only counted, so that a reference adds to the notes or to the count once.
    // With 53 left out, 50 are named and 3 counted.
    noted_.insert(key);
    if (notes_.size() < kMaxImageNotes)
        notes_ << Tr("image %1 left out: %2").arg(ShownKey(key), reason);
    else
        ++unnoted_;
}

void BookImages::Finish(LoadedText& loaded)
{
    QSet<QString> ornaments;
    for (Image& image : images_) {
        if (image.uses >= kOrnamentRepeats) {
            ornaments.insert(image.image.name);
            notes_ << Tr("image %1 left out: it stands %2 times, an ornament")
                          .arg(ShownKey(image.image.source))
                          .arg(image.uses);
            continue;
        }
        loaded.images.push_back(std::move(image.image));
    }
    // The maps still hold indices into this list, so nothing may be taken after Finish.
    images_.clear();
    if (!ornaments.isEmpty())
        RemovePictureLines(loaded.codes, loaded.unmapped, ornaments);
    if (unnoted_ > 0)
        notes_ << Tr("%1 more images left out").arg(unnoted_);
    loaded.notes << notes_;
}

// Applies the limits to images that a reader has already named. Uses are counted from the "_PIC"
// lines first, while all the lines are still there; then each image goes through a fresh
// BookImages, and the lines of refused ones are removed before Finish deals with ornaments.
void CheckBookImages(LoadedText& loaded)
{
    if (loaded.images.empty())
        return;
    // How often each stands tells an ornament.
    QHash<QString, int> uses;
    for (const NamedImage& image : loaded.images)
        uses.insert(image.name, 0);
    for (std::size_t start = 0; start < loaded.codes.size();) {
        std::size_t end = loaded.codes.find("\r\n", start);
        if (end == std::string::npos)
            end = loaded.codes.size();
        const std::string_view line = std::string_view(loaded.codes).substr(start, end - start);
        if (line.starts_with("_PIC "))
            if (const auto counted = uses.find(QString::fromLatin1(line.substr(5)).toLower());
                counted != uses.end())
                ++*counted;
        start = end + 2;
    }
    BookImages images;
    QSet<QString> leftOut;
    std::vector<NamedImage> given = std::move(loaded.images);
    loaded.images.clear();
    for (NamedImage& image : given) {
        const QString name = image.name;
        if (!images.Keep(std::move(image), uses.value(name)))
            leftOut.insert(name);
    }
    if (!leftOut.isEmpty())
        RemovePictureLines(loaded.codes, loaded.unmapped, leftOut);
    images.Finish(loaded);
}

// Returns an empty string on success and the reason otherwise, as Take expects of its `read`. The
// bytes are copied out because `read` here is a local buffer.
QString ReadContainedImage(const ZipContainer& zip, const QString& path, QByteArray& bytes)
{
    const QByteArray name = path.toUtf8();
    if (!zip.Has(name.constData()))
        return Tr("the book does not hold it");
    std::string read;
    Failure error;
    if (!zip.ReadSmall(name.constData(), static_cast<std::size_t>(kMaxBookImageBytes), read, error))
        return error.reason;
    bytes = QByteArray(read.data(), static_cast<qsizetype>(read.size()));
    return QString();
}

}  // namespace gdx::fmt
