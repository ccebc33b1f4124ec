// SPDX-License-Identifier: GPL-3.0-or-later
// Photographs into calculator pictures: the conversion alone, decoding and converting a JPEG,
// and a book with 20 pictures made into one group file.
#include <benchmark/benchmark.h>

#include "formats/book/book_file.h"
#include "formats/pictures/picture_convert.h"
#include "formats/pictures/picture_load.h"
#include "formats/pictures/picture_source.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <random>
#include <string>

namespace {

using gdx::fmt::CalcModel;

// Something like a photograph: soft shapes of every grey and colour, with sensor noise, so
// that neither scaling nor the JPEG coder finds it unusually easy. The same every run.
QImage Photograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Seeded anew in each call, so a picture depends on its size alone.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 holds each pixel as one 32-bit QRgb, which is what makes this cast right;
        // another format would need other code here.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            // Stays between 0.05 and 0.95, as the two waves add at most 0.25 and 0.2 to either
            // side of 0.5.
            const double light = 0.5 + 0.25 * std::sin(9 * u + 4 * v) + 0.2 * std::cos(13 * v - 5 * u * v);
            // From -10 to 10, drawn once per pixel and added to all three channels. The remainder
            // becomes an int first, since an unsigned one would wrap below zero.
            const int noise = int(random() % 21) - 10;
            const auto channel = [&](double tint) {
                // The clamp matters in the darkest spots: 255 * 0.05 * 0.75 gives 9, and noise of
                // -10 makes it -1.
                return std::clamp(int(255 * light * tint) + noise, 0, 255);
            };
            line[x] = qRgb(channel(1.0), channel(0.9), channel(0.75));
        }
    }
    return image;
}

// Drawn at the first call and then shared, so its 12 million pixels are computed once.
const QImage& Photo4000()
{
    static const QImage photo = Photograph(4000, 3000);
    return photo;
}

QByteArray Jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Times scaling and dithering without any decoding; the photograph is fetched before the loop and
// so is not in the figures.
void BM_ImageToPicture(benchmark::State& state)
{
    // The two arguments arrive as plain integers in the order of the Args lists below, model
    // first, and are cast back to their enums.
    const auto model = CalcModel(state.range(0));
    const auto dither = gdx::fmt::Dither(state.range(1));
    const QImage& photo = Photo4000();
    for (auto _ : state) {
        const auto result = gdx::fmt::ImageToPicture(photo, gdx::fmt::ScreenSize(model), dither);
        if (result.error.Failed())
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(result.picture.bits.data());
    }
}
BENCHMARK(BM_ImageToPicture)
    ->ArgNames({"model", "dither"})
    ->Args({int(CalcModel::TI89), int(gdx::fmt::Dither::Auto)})
    ->Args({int(CalcModel::TI92Plus), int(gdx::fmt::Dither::Auto)})
    ->Args({int(CalcModel::TI89), int(gdx::fmt::Dither::Threshold)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_JpegToPicture(benchmark::State& state)
{
    // Static because the library may call this function several times while it looks for an
    // iteration count; the JPEG is encoded only once.
    static const QByteArray jpeg = Jpeg(Photo4000());
    gdx::fmt::PictureSettings settings;
    const std::string_view bytes(jpeg.constData(), std::size_t(jpeg.size()));
    for (auto _ : state) {
        const auto result = gdx::fmt::PictureFromImageData(bytes, settings);
        if (result.error.Failed())
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(result.picture.bits.data());
    }
    state.counters["jpeg_bytes"] = double(jpeg.size());
}
BENCHMARK(BM_JpegToPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// 20 JPEG photographs of 1600 x 1200 named by a text of 20 chapters.
void BM_BookWith20Pictures(benchmark::State& state)
{
    // Must outlive the loop: the folder and its pictures are deleted when this object goes.
    QTemporaryDir dir;
    const QByteArray jpeg = Jpeg(Photograph(1600, 1200));
    std::string text;
    for (int i = 0; i < 20; ++i) {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("photo%1.jpg").arg(i)));
        // A short write counts as a failure too. The file is closed at the end of each pass, so
        // its bytes are on disk before any book is made.
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
            state.SkipWithError("cannot write the pictures");
            return;
        }
        // The text says "photo3" where the file is "photo3.jpg"; the names must keep matching in
        // both places.
        text += "_CHA\r\n_TIL Chapter\r\n_PIC photo" + std::to_string(i) + "\r\nSome words.\r\n";
    }
    gdx::fmt::PictureSettings settings;
    for (auto _ : state) {
        const auto book = gdx::fmt::MakeBook(text, QStringLiteral("book"), QStringLiteral("main"), dir.path(),
            settings, &gdx::fmt::LoadPicture);
        if (book.file.error.Failed())
            state.SkipWithError("the book could not be made");
        benchmark::DoNotOptimize(book.file.bytes.constData());
    }
}
BENCHMARK(BM_BookWith20Pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
