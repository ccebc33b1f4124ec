// SPDX-License-Identifier: GPL-3.0-or-later
// Reduction that keeps thin lines: each pixel of the smaller picture is dark when enough of
// the area it covers is dark. "Enough" is half for a picture kept at its size and falls with
// the reduction, to one source pixel's width: a one-pixel line reduced k times covers 1/k of
// each pixel it crosses, which smooth scaling and a middle threshold would lose.
#include "formats/pictures/thin_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gdx::fmt {

namespace {

// How dark a pixel shows on a white page: 0 white, 255 black.
int DarknessOnWhite(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    return 255 - (qGray(pixel) * alpha + 255 * (255 - alpha)) / 255;
}

// Where the source pixels of target pixel i of `to` begin, out of `from`; the last one ends
// at `from`. Every target pixel gets at least one source pixel as long as from >= to.
int Edge(int i, int from, int to)
{
    return static_cast<int>(qint64(i) * from / to);
}

}  // namespace

MonoPicture ThinLinesPicture(const QImage& image, QSize size)
{
    const int w = image.width(), h = image.height(), dw = size.width(), dh = size.height();
    if (image.isNull() || size.isEmpty() || dw > w || dh > h)
        return {};
    // One row of sums at a time: the image is read once, row by row, in linear time.
    std::vector<qint64> darkness(static_cast<std::size_t>(dw));
    MonoPicture picture = MonoPicture::Blank(dw, dh);
    const double reduction = std::max(double(w) / dw, double(h) / dh);
    const double threshold = std::min(0.5, 1.0 / reduction) - 1e-9;
    for (int ty = 0; ty < dh; ++ty) {
        std::fill(darkness.begin(), darkness.end(), 0);
        const int top = Edge(ty, h, dh), bottom = Edge(ty + 1, h, dh);
        for (int y = top; y < bottom; ++y)
            for (int tx = 0, x = 0; tx < dw; ++tx)
                for (const int right = Edge(tx + 1, w, dw); x < right; ++x)
                    darkness[std::size_t(tx)] += DarknessOnWhite(image.pixel(x, y));
        for (int tx = 0; tx < dw; ++tx) {
            const qint64 area = qint64(Edge(tx + 1, w, dw) - Edge(tx, w, dw)) * (bottom - top);
            if (double(darkness[std::size_t(tx)]) >= threshold * 255.0 * double(area))
                picture.SetDark(tx, ty);
        }
    }
    return picture;
}

}  // namespace gdx::fmt
