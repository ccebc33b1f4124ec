// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/calculator/pic_var.h"

#include <QCoreApplication>

namespace gdx::fmt {

namespace {

// Packs a monochrome picture into the data of a calculator picture variable and unpacks it again.
// Both directions share one layout: big-endian words for size, height and width, then the rows,
// then a tag byte. PicVarSize is the single formula for the total length, and both PicVarData and
// ParsePicVarData rely on it. Packing signals refusal with an empty string, parsing with a
// Failure.
constexpr char kPicTag = static_cast<char>(0xDF);
constexpr std::size_t kHeaderSize = 6;  // size, height, width

void PutWord(std::string& out, std::size_t value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// The caller must make sure that at + 1 lies within the data.
std::size_t GetWord(std::string_view data, std::size_t at)
{
    return std::size_t(std::uint8_t(data[at])) << 8 | std::uint8_t(data[at + 1]);
}

Failure Damaged(const QString& detail)
{
    return Failure::Because(Failure::Kind::Damaged,
        QCoreApplication::translate("PicVar", "the picture variable is damaged (%1)").arg(detail));
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("PicVar", text);
}

std::size_t RowsSize(int width, int height)
{
    return static_cast<std::size_t>(MonoPicture::BytesPerRow(width)) * static_cast<std::size_t>(height);
}

}  // namespace

MonoPicture MonoPicture::Blank(int width, int height)
{
    MonoPicture p;
    p.width = width;
    p.height = height;
    p.bits.assign(RowsSize(width, height), 0);
    return p;
}

// Rows of 100 bytes in all make 6 + 100 + 1 = 107, and the size word then holds 105, as it does
// not count itself.
std::size_t PicVarSize(int width, int height)
{
    return kHeaderSize + RowsSize(width, height) + 1;
}

std::string PicVarData(const MonoPicture& picture)
{
    // Each side has to fit a 16-bit word, and negative values must be stopped before RowsSize
    // converts them to an unsigned type.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 0xFFFF || picture.height > 0xFFFF)
        return {};
    const std::size_t total = PicVarSize(picture.width, picture.height);
    if (total - 2 > kMaxPicVarSize || picture.bits.size() != RowsSize(picture.width, picture.height))
        return {};
    std::string out;
    out.reserve(total);
    PutWord(out, total - 2);
    PutWord(out, static_cast<std::size_t>(picture.height));
    PutWord(out, static_cast<std::size_t>(picture.width));
    out.append(reinterpret_cast<const char*>(picture.bits.data()), picture.bits.size());
    out += kPicTag;
    return out;
}

PicParse ParsePicVarData(std::string_view data)
{
    PicParse r;
    // Seven bytes cover the three words and the tag, which keeps the reads below in range.
    if (data.size() < kHeaderSize + 1) {
        r.error = Damaged(Tr("it is too short"));
        return r;
    }
    const std::size_t size = GetWord(data, 0);
    const int height = static_cast<int>(GetWord(data, 2));
    const int width = static_cast<int>(GetWord(data, 4));
    if (width == 0 || height == 0) {
        r.error = Damaged(Tr("the picture has no pixels"));
        return r;
    }
    // Both the stored size and the size worked out from the dimensions must agree with the real
    // length; this is what lets the copy below take everything between header and tag as rows.
    if (size + 2 != data.size() || PicVarSize(width, height) != data.size()) {
        r.error = Damaged(Tr("the picture's size (%1 x %2 pixels) does not match its %3 bytes")
                              .arg(width)
                              .arg(height)
                              .arg(data.size()));
        return r;
    }
    if (data.back() != kPicTag) {
        r.error = Damaged(Tr("it does not end with the picture tag"));
        return r;
    }
    r.picture.width = width;
    r.picture.height = height;
    r.picture.bits.assign(data.begin() + kHeaderSize, data.end() - 1);
    return r;
}

}  // namespace gdx::fmt
