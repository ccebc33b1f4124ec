// SPDX-License-Identifier: GPL-3.0-or-later
// Reading pictures from files and memory: the part of pictures that needs Qt's image readers.
#include "formats/calculator/calc_vars_file.h"
#include "formats/pictures/decoder_messages.h"
#include "formats/pictures/image_damage.h"
#include "formats/pictures/picture_load.h"
#include "formats/pictures/picture_convert.h"
#include "formats/pictures/picture_source.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gdx::fmt {

namespace {

// The decoded image: 2^26 pixels (67 million) at 4 bytes each. Qt's own limit (128 MiB)
// is raised to it.
constexpr int kDecodeBudgetMiB = 256;
constexpr qint64 kBudgetPixels = (qint64(kDecodeBudgetMiB) << 20) / 4;

QString Tr(const char* text)
{
    return QCoreApplication::translate("Pictures", text);
}

PictureResult Refused(const Failure& error)
{
    PictureResult r;
    r.error = error;
    return r;
}

PictureResult Refused(Failure::Kind kind, const QString& reason)
{
    return Refused(Failure::Because(kind, reason));
}

PictureResult Damaged(const QString& detail)
{
    return Refused(Failure::Kind::Damaged, Tr("the image is damaged (%1)").arg(detail));
}

PictureResult TooLarge(QSize size)
{
    return Refused(Failure::Kind::TooLarge,
        Tr("the image is too large (%1 x %2 pixels; at most %3 megapixels can be read)")
            .arg(size.width())
            .arg(size.height())
            .arg(kBudgetPixels / 1000000));
}

// libjpeg reduces a photograph by n/8 while decoding it, and Qt picks n from the size asked
// for, then scales what is left itself, on its thread pool when the image is large. The
// size asked for is therefore exactly what libjpeg gives for some n: the smallest that still
// has `least` pixels each way. Invalid when none does (the image is decoded whole).
QSize JpegDecodeSize(QSize full, int least)
{
    for (int n = 1; n < 8; ++n) {
        const QSize s((full.width() * qint64(n) + 7) / 8, (full.height() * qint64(n) + 7) / 8);
        if (s.width() < least || s.height() < least)
            continue;
        const double f = std::min(double(full.width()) / s.width(), double(full.height()) / s.height());
        if (std::clamp(static_cast<int>(std::ceil(8 / f)), 1, 8) == n)
            return s;
    }
    return {};
}

// `png`: libpng writes its errors to standard error itself, which is held back too. `keep`,
// when given, gets the decoded image if any settings would decode it so.
PictureResult FromReader(
    QImageReader& reader, const PictureSettings& settings, bool png, QImage* keep = nullptr)
{
    // From the first look at the header on: libjpeg complains about a bad header there.
    DecoderMessages messages(png);
    static const bool limitSet = [] {
        QImageReader::setAllocationLimit(kDecodeBudgetMiB);
        return true;
    }();
    (void)limitSet;
    reader.setAutoTransform(true);  // photographs stand as the camera saw them
    const QSize full = reader.size();
    QSize decoded = full;
    // Whichever way the photograph turns, the box's longer side is what it must keep.
    const int least = 2 * std::max(settings.box.width(), settings.box.height());
    // Smaller images are decoded whole, as they always were, so that their pictures stay the same.
    const bool reducible = full.isValid() && qint64(full.width()) * full.height() >= kLargeImagePixels &&
        reader.format() == "jpeg";
    if (reducible) {
        if (const QSize s = JpegDecodeSize(full, least); s.isValid()) {
            reader.setScaledSize(s);
            decoded = s;
        }
    }
    if (decoded.isValid() && qint64(decoded.width()) * decoded.height() > kBudgetPixels)
        return TooLarge(full);
    const QImage image = reader.read();
    if (messages.Said(QLatin1StringView("allocation limit")))
        return TooLarge(full);
    // Qt's readers fail without a word when the image's memory cannot be had: asking for
    // it again tells that apart from bad data.
    if (image.isNull() && decoded.isValid() && QImage(decoded, QImage::Format_ARGB32).isNull())
        return Refused(Failure::Kind::OutOfMemory,
            Tr("out of memory while decoding the image (%1 x %2 pixels)")
                .arg(decoded.width())
                .arg(decoded.height()));
    if (const QString damage = messages.Damage(); !damage.isEmpty())
        return Damaged(damage);
    if (image.isNull())
        return Refused(Failure::Kind::NotReadable, AsReason(reader.errorString()));
    PictureResult result = ImageToPicture(image, settings.box, settings.dither);
    // A photograph decoded smaller keeps its own size; one turned on its side stands turned.
    result.imageSize = full.isValid() ? full : image.size();
    if (full.isValid() && reader.transformation() & QImageIOHandler::TransformationRotate90)
        result.imageSize.transpose();
    if (keep && !reducible && !result.error.Failed())
        *keep = image;
    return result;
}

PictureResult FromBytes(std::string_view bytes, const PictureSettings& settings, QImage* keep = nullptr)
{
    if (const QString damage = ImageDamage(bytes); !damage.isEmpty())
        return Damaged(damage);
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return Refused(Failure::Kind::System, AsReason(buffer.errorString()));
    QImageReader reader(&buffer);
    return FromReader(reader, settings, bytes.starts_with("\x89PNG"), keep);
}

const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISDIR(mode))
        return "a folder";
    return "a special file";
}

}  // namespace

Failure ReadImageFile(const QString& path, std::string& bytes, qint64 limit)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Failure::System(Failure::Action::Read, QString(), errno);
    struct stat st {};
    Failure error;
    if (::fstat(fd, &st) != 0) {
        error = Failure::System(Failure::Action::Read, QString(), errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = Failure::Because(Failure::Kind::NotReadable,
            Tr("it is %1, not a picture file").arg(QLatin1String(KindOf(st.st_mode))));
    } else if (st.st_size > limit) {
        error = Failure::Because(Failure::Kind::TooLarge,
            Tr("the file is too large (%1 MiB; at most %2 MiB)").arg(st.st_size >> 20).arg(limit >> 20));
    } else {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? Failure::System(Failure::Action::Read, QString(), errno)
                              : Failure::Because(
                                    Failure::Kind::Damaged, Tr("the file became shorter while it was read"));
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return error;
}

namespace {

PictureResult CalcPicture(std::string_view bytes)
{
    const CalcVarsRead file = ReadCalcVars(bytes);
    if (file.error.Failed())
        return Refused(file.error);
    for (const CalcVar& var : file.vars) {
        if (var.type != kPicVarType)
            continue;
        PicParse parsed = ParsePicVarData(var.data);
        PictureResult r;
        r.picture = std::move(parsed.picture);
        r.error = parsed.error;
        return r;
    }
    return Refused(Failure::Kind::Missing, Tr("the file holds no picture variable"));
}

}  // namespace

PictureResult LoadPicture(const QString& path, const PictureSettings& settings)
{
    std::string bytes;
    if (const Failure error = ReadImageFile(path, bytes); error.Failed())
        return Refused(error);
    return IsCalcPictureFile(path) ? CalcPicture(bytes) : FromBytes(bytes, settings);
}

PictureResult PictureFromImageData(std::string_view bytes, const PictureSettings& settings)
{
    return FromBytes(bytes, settings);
}

PictureResult PictureFromImageData(std::string_view bytes, const PictureSettings& settings, QImage& decoded)
{
    decoded = QImage();
    return FromBytes(bytes, settings, &decoded);
}

PictureResult PictureFromDecoded(const QImage& decoded, const PictureSettings& settings)
{
    PictureResult result = ImageToPicture(decoded, settings.box, settings.dither);
    result.imageSize = decoded.size();
    return result;
}

}  // namespace gdx::fmt
