// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/picture_sidecar.h"

#include "formats/files/file_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace gdx::fmt {

QString SidecarPath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".gdxpic"));
}

SidecarRead ParseSidecar(QByteArrayView content, QSize screen)
{
    SidecarRead read;
    if (content.size() > kMaxSidecarBytes) {
        read.error = QStringLiteral("larger than %1 bytes").arg(kMaxSidecarBytes);
        return read;
    }
    int width = 0, height = 0;
    std::optional<Dither> dither;
    for (QByteArray line : QByteArray(content.data(), content.size()).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) {
            read.error = QStringLiteral("a line that is no \"key=value\"");
            return read;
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
            read.error = QStringLiteral("an unknown setting \"%1\"").arg(QString::fromLatin1(key.left(32)));
            return read;
        }
        if (!ok) {
            read.error = QStringLiteral("a wrong value for \"%1\"").arg(QString::fromLatin1(key));
            return read;
        }
    }
    if (width < 1 || height < 1 || width > screen.width() || height > screen.height() || !dither) {
        read.error = QStringLiteral("no picture size within the screen, or no dithering");
        return read;
    }
    read.choice = PictureChoice {QSize(width, height), *dither};
    return read;
}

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
    SidecarRead read;
    if (!info.exists())
        return read;
    if (!info.isFile()) {
        read.error = QStringLiteral("%1 is not a plain file").arg(QDir::toNativeSeparators(path));
        return read;
    }
    if (info.size() > kMaxSidecarBytes) {
        read.error = QStringLiteral("%1 is larger than %2 bytes")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(kMaxSidecarBytes);
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error =
            QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return read;
    }
    const QByteArray content = file.read(kMaxSidecarBytes + 1);
    read = ParseSidecar(content, screen);
    if (!read.error.isEmpty())
        read.error = QStringLiteral("%1 is ignored: %2").arg(QDir::toNativeSeparators(path), read.error);
    return read;
}

PictureSettings SettingsWithSidecar(
    const QString& folder, const QString& name, PictureSettings settings, QString& note)
{
    const SidecarRead read = ReadSidecar(folder, name, ScreenSize(settings.model));
    note = read.error;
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
        return Failure::Because(
            Failure::Kind::Invalid, QCoreApplication::translate("Pictures", "it is not a plain file"))
            .At(Failure::Action::Write, QDir::toNativeSeparators(path));
    const QByteArray bytes = FormatSidecar(choice);
    return WriteWholeFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace gdx::fmt
