// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/picture_sidecar.h"

#include "formats/files/file_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace gdx::fmt {

// Keeps the box and dithering chosen for one picture in a small key=value text file, found by
// folder and picture name. Reading goes from the file through ParseSidecar, which checks the size
// against a screen, to SettingsWithSidecar, which lays the choice over the caller's settings or
// explains in a note why it was ignored. Writing goes through FormatSidecar, whose text
// ParseSidecar reads back. Failures arise without a path, and the functions that touch the file
// add it.
QString SidecarPath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".gdxpic"));
}

namespace {

QString Tr(const char* words)
{
    return QCoreApplication::translate("Pictures", words);
}

SidecarRead Refused(Failure::Kind kind, const QString& reason)
{
    SidecarRead read;
    read.error = Failure::Because(kind, reason);
    return read;
}

}  // namespace

// All or nothing: one bad line refuses the whole content, so a choice is set only when width,
// height and dithering all passed. A key given twice keeps its last value.
SidecarRead ParseSidecar(QByteArrayView content, QSize screen)
{
    SidecarRead read;
    if (content.size() > kMaxSidecarBytes) {
        return Refused(Failure::Kind::TooLarge, Tr("larger than %1 bytes").arg(kMaxSidecarBytes));
    }
    // Zero stands for "not given": a missing width or height then fails the same range check as a
    // wrong one.
    int width = 0, height = 0;
    std::optional<Dither> dither;
    for (QByteArray line : QByteArray(content.data(), content.size()).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        // -1 means no "=" at all, 0 an empty key as in "=160".
        if (eq <= 0) {
            return Refused(Failure::Kind::Damaged, Tr("a line that is no \"key=value\""));
        }
        const QByteArray key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        bool ok = true;
        if (key == "width")
            width = value.toInt(&ok);
        else if (key == "height")
            height = value.toInt(&ok);
        else if (key == "dither") {
            Dither d;
            ok = ParseDither(QString::fromLatin1(value), d);
            dither = d;
        } else {
            return Refused(Failure::Kind::Damaged,
                Tr("an unknown setting \"%1\"").arg(QString::fromLatin1(key.left(32))));
        }
        if (!ok) {
            return Refused(Failure::Kind::Damaged,
                Tr("a wrong value for \"%1\"").arg(QString::fromLatin1(key.left(32))));
        }
    }
    // For a 160 x 100 screen, 160 x 100 passes and 160 x 101 is refused.
    if (width < 1 || height < 1 || width > screen.width() || height > screen.height() || !dither) {
        return Refused(Failure::Kind::Damaged, Tr("no picture size within the screen, or no dithering"));
    }
    read.choice = PictureChoice {QSize(width, height), *dither};
    return read;
}

// The first line starts with "#", so ParseSidecar skips it.
QByteArray FormatSidecar(const PictureChoice& choice)
{
    return QStringLiteral("# Glimmerdex picture settings\nwidth=%1\nheight=%2\ndither=%3\n")
        .arg(choice.box.width())
        .arg(choice.box.height())
        .arg(DitherName(choice.dither))
        .toLatin1();
}

// Only a plain file is read, and only its first bytes past the budget: a FIFO or a device of
// that name could wait for ever or never end.
SidecarRead ReadSidecar(const QString& folder, const QString& name, QSize screen)
{
    const QString path = SidecarPath(folder, name);
    const QFileInfo info(path);
    const auto named = [&path](SidecarRead read) {
        read.error = read.error.AtIfUnnamed(Failure::Action::Read, QDir::toNativeSeparators(path));
        return read;
    };
    // No file is no failure: with neither choice nor error, SettingsWithSidecar keeps the caller's
    // settings and leaves the note empty.
    if (!info.exists())
        return {};
    if (!info.isFile())
        return named(Refused(Failure::Kind::NotReadable, Tr("it is not a plain file")));
    if (info.size() > kMaxSidecarBytes)
        return named(Refused(Failure::Kind::TooLarge, Tr("larger than %1 bytes").arg(kMaxSidecarBytes)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return named(Refused(Failure::Kind::System, ReasonOf(file)));
    // One byte past the limit, so that a file that grew after the size check is refused by
    // ParseSidecar instead of being cut short unnoticed.
    const QByteArray content = file.read(kMaxSidecarBytes + 1);
    return named(ParseSidecar(content, screen));
}

// Only box and dithering are replaced, the model stays. Its screen bounds the box: a 240 x 128
// choice is ignored, with a note, for a TI-89.
PictureSettings SettingsWithSidecar(
    const QString& folder, const QString& name, PictureSettings settings, QString& note)
{
    const SidecarRead read = ReadSidecar(folder, name, ScreenSize(settings.model));
    // Both texts go into one arg call, so a "%2" within the path is not taken for a placeholder.
    note = read.error.Failed() ? Tr("%1 is ignored: %2").arg(read.error.path, read.error.reason) : QString();
    if (read.choice) {
        settings.box = read.choice->box;
        settings.dither = read.choice->dither;
    }
    return settings;
}

Failure WriteSidecar(const QString& folder, const QString& name, const PictureChoice& choice)
{
    const QString path = SidecarPath(folder, name);
    // Written only as a plain file: opening a FIFO of its name would wait for a reader.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Failure::Because(Failure::Kind::Invalid, Tr("it is not a plain file"))
            .At(Failure::Action::Write, QDir::toNativeSeparators(path));
    const QByteArray bytes = FormatSidecar(choice);
    return WriteWholeFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace gdx::fmt
