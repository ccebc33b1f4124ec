// SPDX-License-Identifier: GPL-3.0-or-later
// Export of a book with pictures: the group file made from the text and the book's own
// images, as the editor's Export and `glimmerdex-fit --to 89g` make it, once the book is
// read. The fixture book holds one small picture; the generated one 50 photographs of
// 640 x 480 pixels.
#include <benchmark/benchmark.h>

#include "formats/book/book_file.h"
#include "formats/documents/document_readers.h"
#include "formats/pictures/picture_load.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// A 640 x 480 photograph-like image, different for each number.
QByteArray Photograph(int number)
{
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = (x * 255 / image.width() + y * number % 97 + (x * y + number) % 31) & 0xFF;
            image.setPixel(x, y, qRgb(grey, (grey + number) & 0xFF, 255 - grey));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

gdx::fmt::LoadedText FiftyPictures()
{
    std::string page = "<!DOCTYPE html><body>";
    for (int i = 0; i < 50; ++i)
        page += "<h1>Chapter " + std::to_string(i + 1) +
            "</h1><p>Text of the chapter.</p><img src='data:image/png;base64," +
            Photograph(i + 1).toBase64().toStdString() + "'>";
    return gdx::fmt::LoadText(page + "</body>");
}

gdx::fmt::LoadedText FixtureBook()
{
    QFile file(QStringLiteral(BOOK_PICTURES "/book-epub3.epub"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return gdx::fmt::LoadText(file.readAll().toStdString());
}

// For the TI-89, as reading the book made its pictures; for the TI-92 Plus, a box of another size.
template <gdx::fmt::LoadedText (*Book)(), gdx::fmt::CalcModel model>
void BM_ExportBook(benchmark::State& state)
{
    const gdx::fmt::PictureSettings settings {model, gdx::fmt::ScreenSize(model), gdx::fmt::Dither::Auto};
    static const gdx::fmt::LoadedText loaded = Book();
    const QTemporaryDir folder;  // a picture folder without the pictures: the book's own are taken
    for (auto _ : state) {
        const gdx::fmt::Book book =
            gdx::fmt::MakeBook(loaded.codes, QStringLiteral("book"), QStringLiteral("main"), folder.path(),
                settings, &gdx::fmt::LoadPicture, &gdx::fmt::PictureFromImageData, loaded.images);
        if (book.file.error.Failed()) {
            state.SkipWithError(book.file.error.Message().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(book.file.bytes.data());
    }
    state.counters["pictures"] = double(loaded.images.size());
}

using gdx::fmt::CalcModel;
BENCHMARK_TEMPLATE(BM_ExportBook, FixtureBook, CalcModel::TI89)
    ->Name("BM_ExportFixtureBook")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ExportBook, FiftyPictures, CalcModel::TI89)
    ->Name("BM_ExportFiftyPictures")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ExportBook, FiftyPictures, CalcModel::TI92Plus)
    ->Name("BM_ExportFiftyPictures92")
    ->Unit(benchmark::kMillisecond);

}  // namespace
