// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/image_damage.h"

#include <cctype>
#include <cstdint>

namespace gdx::fmt {

namespace {

const QString kCutShort = QStringLiteral("the file is cut short");

std::uint32_t Big32(std::string_view b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
        std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

std::uint32_t Little(std::string_view b, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(b[at + static_cast<std::size_t>(i)]);
    return value;
}

// Chunks: length, type, data, CRC; the last is IEND. The CRC is libpng's to check.
QString PngDamage(std::string_view b)
{
    for (std::size_t at = 8;;) {
        if (b.size() - at < 12)
            return kCutShort;
        const std::uint64_t length = Big32(b, at);
        const std::string_view type = b.substr(at + 4, 4);
        if (length > 0x7FFFFFFFu || length > b.size() - at - 12)
            return QStringLiteral("a chunk is longer than the rest of the file");
        at += 12 + length;
        if (type == "IEND")
            return {};
    }
}

// Data sub-blocks: a length byte, that many bytes, up to a zero length.
bool SkipSubBlocks(std::string_view b, std::size_t& at)
{
    while (at < b.size()) {
        const std::size_t length = std::uint8_t(b[at]);
        ++at;
        if (length == 0)
            return true;
        if (length > b.size() - at)
            return false;
        at += length;
    }
    return false;
}

std::size_t ColourTable(std::uint8_t flags)
{
    return (flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u;
}

// Header, screen, extensions and images, each complete, then the trailer. A file that ends
// right after a complete image without its trailer is taken as whole, as viewers do.
QString GifDamage(std::string_view b)
{
    if (b.size() < 13)
        return kCutShort;
    std::size_t at = 13 + ColourTable(std::uint8_t(b[10]));
    bool image = false;
    while (true) {
        if (at >= b.size())
            return image && at == b.size() ? QString() : kCutShort;
        const std::uint8_t introducer = std::uint8_t(b[at]);
        if (introducer == 0x3B)
            return {};
        if (introducer == 0x21) {
            at += 2;
        } else if (introducer == 0x2C) {
            if (b.size() - at < 11)
                return kCutShort;
            at += 10 + ColourTable(std::uint8_t(b[at + 9])) + 1;  // descriptor, table, code size
            image = true;
        } else {
            return QStringLiteral("an unknown block 0x%1 where an image or extension should be")
                .arg(introducer, 2, 16, QLatin1Char('0'));
        }
        if (at > b.size() || !SkipSubBlocks(b, at))
            return kCutShort;
    }
}

// Uncompressed rows (and bit fields) have a size known from the header; compressed ones
// at least the file size the header states.
QString BmpDamage(std::string_view b)
{
    if (b.size() < 26)
        return kCutShort;
    const std::uint32_t offset = Little(b, 10, 4), header = Little(b, 14, 4);
    std::uint64_t width = 0, height = 0, bits = 0, compression = 0;
    if (header == 12) {
        width = Little(b, 18, 2);
        height = Little(b, 20, 2);
        bits = Little(b, 24, 2);
    } else if (header >= 40 && b.size() >= 34) {
        width = Little(b, 18, 4);
        const auto signedHeight = static_cast<std::int32_t>(Little(b, 22, 4));
        height = signedHeight < 0 ? std::uint64_t(-std::int64_t(signedHeight)) : std::uint64_t(signedHeight);
        bits = Little(b, 28, 2);
        compression = Little(b, 30, 4);
    } else {
        return {};  // the reader refuses what it does not know
    }
    if (compression != 0 && compression != 3)  // run lengths: at least the stated file size
        return Little(b, 2, 4) > b.size() ? kCutShort : QString();
    const std::uint64_t row = (width * bits + 31) / 32 * 4;
    return offset + row * height > b.size() ? kCutShort : QString();
}

// The header of a binary PBM, PGM or PPM: numbers separated by white space and comments.
bool PnmNumber(std::string_view b, std::size_t& at, std::uint64_t& value)
{
    while (at < b.size() && (std::isspace(std::uint8_t(b[at])) || b[at] == '#')) {
        if (b[at] == '#')
            while (at < b.size() && b[at] != '\n' && b[at] != '\r')
                ++at;
        else
            ++at;
    }
    if (at >= b.size() || !std::isdigit(std::uint8_t(b[at])))
        return false;
    value = 0;
    while (at < b.size() && std::isdigit(std::uint8_t(b[at])) && value < (std::uint64_t(1) << 40))
        value = value * 10 + std::uint64_t(b[at++] - '0');
    return true;
}

QString PnmDamage(std::string_view b)
{
    const char kind = b[1];
    std::size_t at = 2;
    std::uint64_t width = 0, height = 0, maximum = 1;
    const bool bits = kind == '1' || kind == '4';
    if (!PnmNumber(b, at, width) || !PnmNumber(b, at, height) || (!bits && !PnmNumber(b, at, maximum)))
        return at >= b.size() ? kCutShort : QString();  // else the reader says what is wrong
    if (kind <= '3') {
        // Text: one number a sample (a pixel of a PBM is one digit, spaces or not).
        const std::uint64_t samples = width * height * (kind == '3' ? 3 : 1);
        std::uint64_t found = 0, value = 0;
        while (found < samples) {
            if (bits) {
                while (at < b.size() && b[at] != '0' && b[at] != '1')
                    at = b[at] == '#' ? b.find_first_of("\r\n", at) : at + 1;
                if (at >= b.size())
                    break;
                ++at;
            } else if (!PnmNumber(b, at, value)) {
                break;
            }
            ++found;
        }
        return found < samples ? kCutShort : QString();
    }
    ++at;  // the one white-space character before the samples
    const std::uint64_t sample = maximum > 255 ? 2 : 1;
    const std::uint64_t row = kind == '4' ? (width + 7) / 8 : width * sample * (kind == '6' ? 3 : 1);
    return at > b.size() || row * height > b.size() - at ? kCutShort : QString();
}

}  // namespace

QString ImageDamage(std::string_view b)
{
    if (b.starts_with("\x89PNG\r\n\x1A\n"))
        return PngDamage(b);
    if (b.starts_with("GIF87a") || b.starts_with("GIF89a"))
        return GifDamage(b);
    if (b.starts_with("BM"))
        return BmpDamage(b);
    if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && std::isspace(std::uint8_t(b[2])))
        return PnmDamage(b);
    return {};
}

}  // namespace gdx::fmt
