// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/picture_convert.h"
#include "formats/pictures/thin_lines.h"

#include <QCoreApplication>
#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace gdx::fmt {

namespace {

// Line art: at least this share of the pixels lies within kNearEnd of black or white.
constexpr double kLineArtShare = 0.9;
constexpr int kNearEnd = 48;
// LooksLikeLineArt looks at no more pixels than this, spread evenly over the image.
constexpr int kMaxSamples = 1 << 16;

// The grey a pixel shows on a white page.
int GreyOnWhite(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    return (qGray(pixel) * alpha + 255 * (255 - alpha)) / 255;
}

// Premultiplied colours over white: the colour plus what the pixel lets through.
void FlattenOnWhite(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int through = 255 - qAlpha(p);
            line[x] = qRgb(qRed(p) + through, qGreen(p) + through, qBlue(p) + through);
        }
    }
}

// Where one source pixel's span [i, i+1) falls among `to` target pixels out of `from`:
// the first target pixel and how much of the span lies in it; the rest lies in the next.
struct Span {
    int first;
    double share;
};

std::vector<Span> Spans(int from, int to)
{
    std::vector<Span> spans(static_cast<std::size_t>(from));
    const double step = double(to) / from;
    for (int i = 0; i < from; ++i) {
        const double start = i * step, end = (i + 1) * step;
        const int first = std::min(to - 1, static_cast<int>(start));
        const double share = std::min(end, first + 1.0) - start;
        spans[static_cast<std::size_t>(i)] = {first, std::clamp(share / step, 0.0, 1.0)};
    }
    return spans;
}

// A large image reduced to `size` by averaging the area each target pixel covers, as Qt's
// smooth scaling does for a reduction, then laid on white. Qt converts only a few rows at a
// time, so that each of its steps stays on this thread.
QImage AreaScaledOnWhite(const QImage& image, QSize size)
{
    const int w = image.width(), h = image.height(), dw = size.width(), dh = size.height();
    const std::vector<Span> xs = Spans(w, dw), ys = Spans(h, dh);
    std::vector<double> sum(static_cast<std::size_t>(dw) * dh * 4, 0.0);
    const int band = std::max(1, static_cast<int>((kLargeImagePixels / 2 - 1) / w));
    for (int top = 0; top < h; top += band) {
        const int rows = std::min(band, h - top);
        QImage part(image.constScanLine(top), w, rows, image.bytesPerLine(), image.format());
        part.setColorTable(image.colorTable());
        part = part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (part.isNull())
            return {};
        for (int r = 0; r < rows; ++r) {
            const Span ySpan = ys[static_cast<std::size_t>(top + r)];
            const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(r));
            for (int yPart = 0; yPart < 2; ++yPart) {
                const int y = ySpan.first + yPart;
                const double wy = yPart == 0 ? ySpan.share : 1.0 - ySpan.share;
                if (wy <= 0 || y >= dh)
                    continue;
                double* out = sum.data() + static_cast<std::size_t>(y) * dw * 4;
                for (int x = 0; x < w; ++x) {
                    const QRgb p = line[x];
                    const Span xSpan = xs[static_cast<std::size_t>(x)];
                    const double values[4] = {
                        double(qRed(p)), double(qGreen(p)), double(qBlue(p)), double(qAlpha(p))};
                    double* first = out + static_cast<std::size_t>(xSpan.first) * 4;
                    const double w0 = wy * xSpan.share, w1 = wy - w0;
                    for (int c = 0; c < 4; ++c)
                        first[c] += values[c] * w0;
                    if (w1 > 0 && xSpan.first + 1 < dw)
                        for (int c = 0; c < 4; ++c)
                            first[4 + c] += values[c] * w1;
                }
            }
        }
    }
    // Each target pixel gathered the whole of its area: weights (in source pixels) add up
    // to the source pixels per target pixel.
    const double area = (double(w) / dw) * (double(h) / dh);
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    for (int y = 0; y < dh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const double* in = sum.data() + static_cast<std::size_t>(y) * dw * 4;
        for (int x = 0; x < dw; ++x, in += 4) {
            const auto channel = [&](int c) {
                return std::clamp(static_cast<int>(std::lround(in[c] / area)), 0, 255);
            };
            const int through = 255 - channel(3);
            line[x] = qRgb(std::min(255, channel(0) + through), std::min(255, channel(1) + through),
                std::min(255, channel(2) + through));
        }
    }
    return out;
}

// The scaled image with no transparency left.
QImage ScaledOnWhite(const QImage& image, QSize size)
{
    if (qint64(image.width()) * image.height() >= kLargeImagePixels)
        return AreaScaledOnWhite(image, size);
    const bool alpha = image.hasAlphaChannel();
    QImage work = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (work.isNull())
        return {};
    if (work.size() != size) {
        work = work.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (work.isNull() || work.size() != size)
            return {};
    }
    if (alpha) {
        FlattenOnWhite(work);
        work.reinterpretAsFormat(QImage::Format_RGB32);
    }
    return work;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("Pictures", text);
}

Failure Because(Failure::Kind kind, const QString& reason)
{
    return Failure::Because(kind, reason);
}

// Which colour-table entry of a mono image is the dark one; -1 when neither is.
int DarkIndex(const QImage& mono)
{
    const QList<QRgb> table = mono.colorTable();
    if (table.size() != 2)
        return -1;
    const bool first = qGray(table[0]) < 128, second = qGray(table[1]) < 128;
    return first == second ? -1 : (second ? 1 : 0);
}

}  // namespace

bool LooksLikeLineArt(const QImage& image)
{
    if (image.isNull())
        return false;
    // A few samples read one by one cost less than converting a whole photograph.
    const double area = double(image.width()) * image.height();
    const int step = std::max(1, static_cast<int>(std::sqrt(area / kMaxSamples)));
    long samples = 0, nearEnds = 0;
    for (int y = step / 2; y < image.height(); y += step) {
        for (int x = step / 2; x < image.width(); x += step) {
            const int grey = GreyOnWhite(image.pixel(x, y));
            ++samples;
            nearEnds += grey <= kNearEnd || grey >= 255 - kNearEnd;
        }
    }
    return samples > 0 && nearEnds >= kLineArtShare * samples;
}

PictureResult ImageToPicture(const QImage& image, QSize box, Dither dither)
{
    PictureResult r;
    const QSize size = FitSize(image.size(), box);
    if (size.isEmpty()) {
        r.error = image.isNull() ? Because(Failure::Kind::Damaged, Tr("the image has no pixels"))
                                 : Because(Failure::Kind::Invalid, Tr("the picture box has no room"));
        return r;
    }
    if (dither == Dither::ThinLines) {
        r.picture = ThinLinesPicture(image, size);
        // It only reduces: a box larger than the image each way gives nothing.
        if (r.picture.bits.empty())
            r.error = Because(Failure::Kind::Invalid,
                Tr("thin lines cannot enlarge a %1 x %2 image to %3 x %4 pixels")
                    .arg(image.width())
                    .arg(image.height())
                    .arg(size.width())
                    .arg(size.height()));
        return r;
    }
    if (dither == Dither::Auto)
        dither = LooksLikeLineArt(image) ? Dither::Threshold : Dither::Diffuse;
    // Qt gives a null image when the memory for a scaled copy cannot be had.
    const QImage scaled = ScaledOnWhite(image, size);
    if (scaled.isNull()) {
        r.error = Failure::Memory();
        return r;
    }
    const Qt::ImageConversionFlags flags =
        Qt::MonoOnly | (dither == Dither::Threshold ? Qt::ThresholdDither : Qt::DiffuseDither);
    const QImage mono = scaled.convertToFormat(QImage::Format_Mono, flags);
    // No one-bit image of the size, or a colour table that is not one dark and one light
    // colour: nothing to draw with.
    if (mono.isNull() || mono.size() != size || DarkIndex(mono) < 0) {
        r.error =
            Because(Failure::Kind::NotReadable, Tr("the image could not be turned into black and white"));
        return r;
    }
    const int dark = DarkIndex(mono);
    // Format_Mono keeps the leftmost pixel in the most significant bit, as the calculator
    // does; only the colour of a set bit and the row padding can differ.
    r.picture = MonoPicture::Blank(size.width(), size.height());
    const int rowBytes = MonoPicture::BytesPerRow(size.width());
    const int spare = rowBytes * 8 - size.width();
    const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFF << spare);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* from = mono.constScanLine(y);
        std::uint8_t* to = r.picture.bits.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int i = 0; i < rowBytes; ++i)
            to[i] = dark == 1 ? from[i] : static_cast<std::uint8_t>(~from[i]);
        to[rowBytes - 1] &= lastMask;
    }
    return r;
}

QImage PictureToImage(const MonoPicture& picture, int scale)
{
    QImage image(picture.width, picture.height, QImage::Format_Mono);
    if (image.isNull())
        return {};
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int rowBytes = MonoPicture::BytesPerRow(picture.width);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.bits.data() + static_cast<std::size_t>(y) * rowBytes,
            static_cast<std::size_t>(rowBytes));
    if (scale > 1)
        image = image.scaled(picture.width * scale, picture.height * scale);
    return image;
}

}  // namespace gdx::fmt
