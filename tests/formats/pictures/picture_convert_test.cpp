// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/picture_convert.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using gdx::fmt::Dither;
using gdx::fmt::FitSize;
using gdx::fmt::ImageToPicture;
using gdx::fmt::MonoPicture;
using gdx::fmt::ScreenSize;
using Model = gdx::fmt::CalcModel;

namespace {

// Checks the conversion of images to one-bit pictures on images drawn in memory, whose right
// result is known beforehand. ImageToPicture fits an image into a box, such as the size from
// ScreenSize, and turns it dark or light in the way the Dither value asks. The outcome is judged
// by single pixels, by the share of dark ones in a band of rows, or by the raw bytes. Fitting, the
// line art test, drawing a picture back and the dither names are also checked on their own.
QImage Filled(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// Share of dark pixels in rows [top, bottom).
double DarkShare(const MonoPicture& p, int top, int bottom)
{
    // Each dark pixel adds 1. The cast to double below comes before the division, which would
    // otherwise give 0 for every share under one. The band must hold at least one row and the
    // picture one column.
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.width; ++x)
            dark += p.IsDark(x, y);
    return double(dark) / (p.width * (bottom - top));
}

}  // namespace

TEST(FitSize, ScalesDownKeepingProportionsAndNeverUp)
{
    const QSize ti89 = ScreenSize(Model::TI89), ti92 = ScreenSize(Model::TI92Plus);
    EXPECT_EQ(ti89, QSize(160, 100));
    EXPECT_EQ(ti92, QSize(240, 128));
    // The smaller of the two scales wins and the result is rounded to nearest. For 4000 x 3000 in
    // 240 x 128 they are 0.06 and 0.0427, so the width is 170.7 and becomes 171. In 160 x 100 the
    // width is 133.3 and becomes 133. An image without area gives a default QSize, which is
    // invalid and not 0 x 0.
    struct Case {
        QSize image, box, fitted;
        // clang-format off
    } cases[] = {
        {{1, 1}, ti89, {1, 1}},
        {{1, 1}, ti92, {1, 1}},
        {{160, 100}, ti89, {160, 100}},    // exactly the screen
        {{100, 60}, ti89, {100, 60}},      // smaller: kept as it is
        {{4000, 3000}, ti89, {133, 100}},  // height limits
        {{4000, 3000}, ti92, {171, 128}},
        {{3200, 1000}, ti89, {160, 50}},   // width limits
        {{2000, 10}, ti89, {160, 1}},      // 0.8 of a row rounds to one
        {{2000, 10}, ti92, {240, 1}},
        {{10, 2000}, ti89, {1, 100}},      // half a column rounds up to one
        {{10, 2000}, ti92, {1, 128}},
        {{320, 200}, {80, 80}, {80, 50}},  // a smaller box
        {{50, 50}, {1, 1}, {1, 1}},
        {{0, 10}, ti89, {}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(FitSize(c.image, c.box), c.fitted) << c.image.width() << "x" << c.image.height();
}

TEST(ImageToPicture, AMarkInOneCornerStaysInThatCorner)
{
    // Nothing mirrored, flipped or inverted, scaled or not, for each way of dithering.
    const QPoint corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // One size is exactly the screen, one three times as large, and one smaller with a width that
    // does not fill its last byte.
    for (const QSize size : {QSize(160, 100), QSize(480, 300), QSize(37, 23)}) {
        for (const QPoint corner : corners) {
            QImage image = Filled(size.width(), size.height(), Qt::white);
            // A quarter of each side is large enough to keep the corner pixel black after scaling,
            // yet ends well before the centre, which is expected to stay light.
            const int mw = size.width() / 4, mh = size.height() / 4;
            // The painter is a temporary that ends with this statement, so it has let go of the
            // image before the conversion reads it.
            QPainter(&image).fillRect(
                corner.x() ? size.width() - mw : 0, corner.y() ? size.height() - mh : 0, mw, mh, Qt::black);
            for (Dither d : {Dither::Auto, Dither::Threshold, Dither::Diffuse}) {
                const auto r = ImageToPicture(image, ScreenSize(Model::TI89), d);
                ASSERT_FALSE(r.error.Failed());
                const MonoPicture& p = r.picture;
                // Taken from the picture and not from the image, because 480 x 300 comes out as
                // 160 x 100.
                const int right = p.width - 1, bottom = p.height - 1;
                // Both arrays run top left, top right, bottom left, bottom right, and exactly one
                // entry of this one is true.
                const bool expected[] = {corner == QPoint(0, 0), corner == QPoint(1, 0),
                    corner == QPoint(0, 1), corner == QPoint(1, 1)};
                const bool got[] = {
                    p.IsDark(0, 0), p.IsDark(right, 0), p.IsDark(0, bottom), p.IsDark(right, bottom)};
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(got[i], expected[i]) << size.width() << "x" << size.height() << " corner " << i;
                EXPECT_FALSE(p.IsDark(p.width / 2, p.height / 2));
            }
        }
    }
}

TEST(ImageToPicture, GreyRampDiffusesFromWhiteAtTheTopToBlackAtTheBottom)
{
    // With 256 rows each grey level appears once, from 255 at the top to 0 at the bottom.
    QImage ramp(160, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 160; ++x)
            ramp.setPixel(x, y, qRgb(255 - y, 255 - y, 255 - y));
    // Brought to the screen's size here, so the conversion has no scaling left to do and the row
    // numbers below hold for the picture too.
    ramp = ramp.scaled(160, 100);
    for (Dither d : {Dither::Auto, Dither::Diffuse}) {
        const auto r = ImageToPicture(ramp, ScreenSize(Model::TI89), d);
        ASSERT_FALSE(r.error.Failed());
        // Over 15 of 100 rows the grey falls by about 38 of 255 levels, so on average some 7 or 8
        // percent of the pixels should be dark.
        EXPECT_LT(DarkShare(r.picture, 0, 15), 0.1);
        EXPECT_GT(DarkShare(r.picture, 85, 100), 0.9);
        const double middle = DarkShare(r.picture, 40, 60);
        EXPECT_GT(middle, 0.35);
        EXPECT_LT(middle, 0.65);
        // Diffusion mixes within each middle row, not whole rows of one colour.
        EXPECT_GT(DarkShare(r.picture, 50, 51), 0.2);
        EXPECT_LT(DarkShare(r.picture, 50, 51), 0.8);
    }
    // A threshold cuts the ramp in two instead.
    const auto cut = ImageToPicture(ramp, ScreenSize(Model::TI89), Dither::Threshold);
    // The exact row of the cut is left open between 45 and 55. Comparing doubles exactly is fine
    // here, as none or all of the pixels are dark.
    EXPECT_EQ(DarkShare(cut.picture, 0, 45), 0.0);
    EXPECT_EQ(DarkShare(cut.picture, 55, 100), 1.0);
}

TEST(ImageToPicture, TransparentPixelsAreWhite)
{
    // The format needs an alpha channel, which the default RGB32 does not have.
    QImage image = Filled(20, 10, Qt::transparent, QImage::Format_ARGB32);
    QPainter(&image).fillRect(0, 0, 10, 10, Qt::black);
    // A transparent "black" pixel is still transparent.
    image.setPixel(15, 5, qRgba(0, 0, 0, 0));
    for (Dither d : {Dither::Auto, Dither::Threshold, Dither::Diffuse}) {
        const auto r = ImageToPicture(image, ScreenSize(Model::TI92Plus), d);
        ASSERT_FALSE(r.error.Failed());
        // 20 x 10 fits the screen and is not scaled, so exactly 100 of 200 pixels are dark.
        EXPECT_EQ(DarkShare(r.picture, 0, 10), 0.5);
        for (int x = 10; x < 20; ++x)
            EXPECT_FALSE(r.picture.IsDark(x, 5)) << x;
    }
}

TEST(ImageToPicture, AutoThresholdsLineArtAndDiffusesPhotographs)
{
    QImage lineArt = Filled(300, 200, Qt::white);
    {
        // The inner block ends the painter before the image is examined.
        QPainter painter(&lineArt);
        // Smoothing puts greys along the edges, so the image has more than two tones and must
        // still count as line art.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawEllipse(20, 20, 260, 160);
        painter.drawLine(0, 199, 299, 0);
    }
    EXPECT_TRUE(gdx::fmt::LooksLikeLineArt(lineArt));
    // The result does not say which way Auto took, so its picture is compared with the one from a
    // plain threshold.
    EXPECT_EQ(ImageToPicture(lineArt, {160, 100}, Dither::Auto).picture,
        ImageToPicture(lineArt, {160, 100}, Dither::Threshold).picture);

    QImage noise(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // 37 is odd, so any 256 neighbouring pixels of a row take each grey once. The values
            // are spread evenly instead of gathering at black and white.
            const int v = (x * 37 + y * 91) % 256;
            noise.setPixel(x, y, qRgb(v, v, v));
        }
    EXPECT_FALSE(gdx::fmt::LooksLikeLineArt(noise));
    // A single flat tone is not enough to be line art: mid grey is refused, while plain white is
    // accepted.
    EXPECT_FALSE(gdx::fmt::LooksLikeLineArt(Filled(10, 10, Qt::gray)));
    EXPECT_TRUE(gdx::fmt::LooksLikeLineArt(Filled(10, 10, Qt::white)));
}

TEST(ImageToPicture, RowsEndWithoutStrayBits)
{
    // 13 pixels a row: the last 3 bits of each row's second byte stay 0 even when black.
    const auto r = ImageToPicture(Filled(13, 4, Qt::black), {160, 100}, Dither::Threshold);
    // 13 x 4 fits the box unscaled, at 2 bytes for each of 4 rows. The loop therefore steps by
    // two, one row at a time.
    ASSERT_EQ(r.picture.bits.size(), 8u);
    for (std::size_t i = 0; i < 8; i += 2) {
        EXPECT_EQ(r.picture.bits[i], 0xFF);
        EXPECT_EQ(r.picture.bits[i + 1], 0xF8);
    }
}

TEST(ImageToPicture, RefusesNothingToConvert)
{
    // A null image and a box with a side of 0 each have to end in an error.
    EXPECT_TRUE(ImageToPicture(QImage(), {160, 100}, Dither::Auto).error.Failed());
    EXPECT_TRUE(ImageToPicture(Filled(5, 5, Qt::black), {0, 100}, Dither::Auto).error.Failed());
}

TEST(PictureToImage, DrawsEachPixelAsABlock)
{
    MonoPicture p = MonoPicture::Blank(3, 2);
    p.SetDark(2, 0);
    p.SetDark(0, 1);
    const QImage image = gdx::fmt::PictureToImage(p, 3);
    ASSERT_EQ(image.size(), QSize(9, 6));
    // Each image pixel is traced back by dividing by the scale: the dark pixel (2, 0) covers x 6
    // to 8 and y 0 to 2. The comparison with 128 asks only for a dark or light shade, not pure
    // black or white.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(qGray(image.pixel(x, y)) < 128, p.IsDark(x / 3, y / 3)) << x << "," << y;
}

TEST(Dither, NamesReadBack)
{
    for (Dither d : {Dither::Auto, Dither::Threshold, Dither::Diffuse}) {
        Dither back = Dither::Auto;
        // The return value tells whether the name was known, and the value itself comes back
        // through the second argument.
        ASSERT_TRUE(gdx::fmt::ParseDither(gdx::fmt::DitherName(d), back));
        EXPECT_EQ(back, d);
    }
    // Left without a value, since only the return value is checked for an unknown name.
    Dither unused;
    EXPECT_FALSE(gdx::fmt::ParseDither(QStringLiteral("floyd"), unused));
}
