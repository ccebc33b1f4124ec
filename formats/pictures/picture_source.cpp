// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/picture_source.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>

namespace gdx::fmt {

namespace {

constexpr std::string_view kPicCommand = "_PIC ";

}  // namespace

PictureRefs FindPictureRefs(std::string_view codes)
{
    PictureRefs out;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < codes.size();) {
        ++lineNumber;
        std::size_t end = codes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = codes.size();
        const std::string_view line = codes.substr(start, end - start);
        start = end + (codes.substr(end, 2) == "\r\n" ? 2 : 1);
        if (!line.starts_with(kPicCommand))
            continue;
        const QString name = QString::fromLatin1(line.substr(kPicCommand.size())).toLower();
        if (!IsValidVarName(name)) {
            if (!out.error.Failed())
                out.error = Failure::Because(Failure::Kind::Invalid,
                    QCoreApplication::translate("Pictures", "line %1: %2")
                        .arg(lineNumber)
                        .arg(InvalidName(
                            QString::fromLatin1(line.substr(kPicCommand.size())), NameKind::Picture)
                                 .reason));
            continue;
        }
        bool seen = false;
        for (const PictureRef& ref : out.refs)
            seen = seen || ref.name == name;
        if (!seen)
            out.refs.push_back({name, lineNumber});
    }
    return out;
}

QString FreePictureName(const QString& name, const QSet<QString>& taken)
{
    QString free = name.left(8);
    for (int n = 1; taken.contains(free); ++n) {
        const QString number = QString::number(n);
        free = name.left(8 - number.size()) + number;
    }
    return free;
}

std::string RenamePictureLines(std::string_view codes, const QHash<QString, QString>& renamed)
{
    std::string out;
    out.reserve(codes.size() + 2 * static_cast<std::size_t>(renamed.size()));
    for (std::size_t start = 0; start < codes.size();) {
        std::size_t end = codes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = codes.size();
        const std::string_view line = codes.substr(start, end - start);
        const auto name = line.starts_with(kPicCommand)
            ? renamed.constFind(QString::fromLatin1(line.substr(kPicCommand.size())).toLower())
            : renamed.constEnd();
        if (name != renamed.constEnd()) {
            out.append(kPicCommand);
            out.append(name->toLatin1().toStdString());
        } else {
            out.append(line);
        }
        // The line end goes over as it is.
        start = end == codes.size() ? end : end + (codes.substr(end, 2) == "\r\n" ? 2 : 1);
        out.append(codes.substr(end, start - end));
    }
    return out;
}

const QStringList& PictureFileSuffixes()
{
    // clang-format off
    static const QStringList suffixes = {
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("pbm"), QStringLiteral("pgm"), QStringLiteral("ppm"),
        QStringLiteral("89i"), QStringLiteral("9xi"),
    };
    // clang-format on
    return suffixes;
}

QString FindPictureFile(const QString& folder, const QString& name)
{
    return LookUpPicture(folder, name).path;
}

PictureLookup LookUpPicture(const QString& folder, const QString& name)
{
    PictureLookup out;
    const QDir dir(folder);
    // Unreadable files are found too, so that the reader can say why it cannot read them;
    // System lists what is not a file, to be named when it is passed over.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& suffix : PictureFileSuffixes()) {
        const QString wanted = name + u'.' + suffix;
        for (const QFileInfo& entry : entries) {
            if (entry.fileName().compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            if (entry.isFile()) {  // after following a link
                out.path = entry.filePath();
                return out;
            }
            const QString kind = entry.isDir() ? QStringLiteral("a folder")
                : entry.isSymLink() && !entry.exists()
                ? QStringLiteral("a broken link")
                : QStringLiteral("not a file: a FIFO, device or socket");
            out.skipped << QStringLiteral("%1 (%2)").arg(entry.fileName(), kind);
        }
    }
    return out;
}

bool IsCalcPictureFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"89i" || suffix == u"9xi";
}

}  // namespace gdx::fmt
