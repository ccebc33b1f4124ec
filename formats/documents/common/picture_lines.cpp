// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/documents/common/picture_lines.h"

#include <QCoreApplication>
#include <string_view>

namespace gdx::fmt {
namespace {

// Drops "_PIC" lines from a text whose lines end in CR LF and keeps the recorded places of
// replaced characters in step. LeaveOutImages gathers the names of a text's images and hands them
// to RemovePictureLines, which rebuilds the codes line by line. The names must be gathered before
// the images are cleared.
constexpr std::string_view kPicCommand = "_PIC ";

}  // namespace

void RemovePictureLines(std::string& codes, Unmapped& unmapped, const QSet<QString>& names)
{
    std::string kept;
    kept.reserve(codes.size());
    std::size_t nextMark = 0;  // the first replaced character not yet moved
    std::size_t removed = 0;
    for (std::size_t start = 0; start < codes.size();) {
        std::size_t end = codes.find("\r\n", start);
        const std::size_t next = end == std::string::npos ? codes.size() : end + 2;
        if (end == std::string::npos)
            end = codes.size();
        const std::string_view line = std::string_view(codes).substr(start, end - start);
        const bool picture = line.starts_with(kPicCommand) &&
            names.contains(QString::fromLatin1(line.substr(kPicCommand.size())));
        // Marks up to this line's end move back by what was removed in front of it. With "_PIC
        // map" and its line end (10 bytes) gone, a mark at 12 becomes 2. `unmapped.at` must be in
        // ascending order, since the walk does not go back.
        for (; nextMark < unmapped.at.size() && unmapped.at[nextMark] < next; ++nextMark)
            unmapped.at[nextMark] -= removed;
        if (picture) {
            // The last line has no line end of its own: the one in front of it goes.
            if (next == codes.size() && end == codes.size() && kept.ends_with("\r\n")) {
                kept.resize(kept.size() - 2);
                removed += 2;
            }
            removed += next - start;
        } else {
            kept.append(codes, start, next - start);
        }
        start = next;
    }
    codes = std::move(kept);
}

void LeaveOutImages(LoadedText& loaded, const QString& reason)
{
    if (loaded.images.empty())
        return;
    QSet<QString> names;
    for (const NamedImage& image : loaded.images)
        names.insert(image.name);
    RemovePictureLines(loaded.codes, loaded.unmapped, names);
    loaded.images.clear();
    loaded.notes
        << QCoreApplication::translate("BookImages", "the document's pictures left out: %1").arg(reason);
}

}  // namespace gdx::fmt
