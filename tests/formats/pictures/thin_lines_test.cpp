// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing made smaller keeps its thin lines with the thin-lines method; the other methods
// lose or break them, which is why it is offered.
#include "formats/pictures/picture_convert.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using gdx::fmt::Dither;
using gdx::fmt::ImageToPicture;
using gdx::fmt::MonoPicture;

namespace {

// A 400x300 white drawing with a black frame `line` pixels wide whose outer edge is `inset`
// pixels in from the border.
QImage FrameDrawing(int line, int inset)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(inset, inset, 400 - 2 * inset, line, Qt::black);
    painter.fillRect(inset, 300 - inset - line, 400 - 2 * inset, line, Qt::black);
    painter.fillRect(inset, inset, line, 300 - 2 * inset, Qt::black);
    painter.fillRect(400 - inset - line, inset, line, 300 - 2 * inset, Qt::black);
    return image;
}

// True when the dark pixels include a closed ring: no light pixel outside the ring reaches
// a light pixel inside it. Counted by filling the light pixels from the border: the picture
// centre must stay unreached, and the ring itself must be there.
bool HasClosedOutline(const MonoPicture& p)
{
    const int w = p.width, h = p.height;
    std::vector<char> reached(std::size_t(w) * h, 0);
    std::vector<std::pair<int, int>> todo;
    const auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || p.IsDark(x, y) || reached[std::size_t(y) * w + x])
            return;
        reached[std::size_t(y) * w + x] = 1;
        todo.emplace_back(x, y);
    };
    for (int x = 0; x < w; ++x)
        visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y)
        visit(0, y), visit(w - 1, y);
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
    }
    return !p.IsDark(w / 2, h / 2) && !reached[std::size_t(h / 2) * w + w / 2];
}

int DarkCount(const MonoPicture& p)
{
    int dark = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            dark += p.IsDark(x, y);
    return dark;
}

// 400x300 at 80 pixels wide: every target pixel covers 5x5 source pixels. Frames of one and
// three pixels, on and off the 5-pixel grid, all come out as a closed outline of thin lines,
// the inside left light.
TEST(ThinLines, FrameSurvivesAsClosedOutline)
{
    struct Case {
        int line, inset;
    };
    for (const Case c : {Case {3, 0}, Case {3, 11}, Case {3, 13}, Case {1, 7}, Case {1, 10}}) {
        const auto r = ImageToPicture(FrameDrawing(c.line, c.inset), QSize(80, 100), Dither::ThinLines);
        ASSERT_FALSE(r.error.Failed()) << r.error.Message().toStdString();
        ASSERT_EQ(r.picture.width, 80);
        ASSERT_EQ(r.picture.height, 60);
        EXPECT_TRUE(HasClosedOutline(r.picture)) << "line " << c.line << " inset " << c.inset;
        // Thin: at most two pixels of the smaller picture across each side, so the count of
        // dark pixels stays near the ring's length (2 * (80 + 60)).
        EXPECT_LE(DarkCount(r.picture), 2 * 2 * (80 + 60)) << "line " << c.line << " inset " << c.inset;
    }
}

// The fault the method is for: the usual methods break the same one-pixel frame.
TEST(ThinLines, UsualMethodsBreakTheFrame)
{
    const QImage drawing = FrameDrawing(1, 7);
    for (Dither d : {Dither::Auto, Dither::Threshold, Dither::Diffuse})
        EXPECT_FALSE(HasClosedOutline(ImageToPicture(drawing, QSize(80, 100), d).picture)) << int(d);
}

// Not made smaller, it is a plain threshold: middle grey and lighter is light.
TEST(ThinLines, AtItsSizeIsAThreshold)
{
    QImage image(16, 2, QImage::Format_RGB32);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 2; ++y)
            image.setPixel(x, y, qRgb(x * 17, x * 17, x * 17));
    const auto r = ImageToPicture(image, QSize(160, 100), Dither::ThinLines);
    ASSERT_FALSE(r.error.Failed());
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(r.picture.IsDark(x, 0), x * 17 < 128) << x;
}

TEST(ThinLines, NamedForTheBatchTool)
{
    Dither d = Dither::Auto;
    ASSERT_TRUE(gdx::fmt::ParseDither(QStringLiteral("thin-lines"), d));
    EXPECT_EQ(d, Dither::ThinLines);
    EXPECT_EQ(gdx::fmt::DitherName(d), QStringLiteral("thin-lines"));
}

}  // namespace
