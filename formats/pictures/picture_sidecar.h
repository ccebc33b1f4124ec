// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/files/failure.h"
#include "formats/pictures/picture_settings.h"
#include "formats/pictures/picture_source.h"

#include <QSize>
#include <QString>
#include <optional>

namespace gdx::fmt {

// One picture's own choices, kept beside its file in NAME.gdxpic so that the next session
// and the batch tool make the picture as the author last set it. The file is a few
// "key=value" lines: width, height, dither (as DitherName spells it).
struct PictureChoice {
    QSize box;  // the largest picture
    Dither dither = Dither::Auto;
};

// Larger files are not read: a sidecar holds three short lines.
inline constexpr qint64 kMaxSidecarBytes = 1024;

// The sidecar of picture `name` in `folder`.
QString SidecarPath(const QString& folder, const QString& name);

struct SidecarRead {
    std::optional<PictureChoice> choice;  // none when there is no sidecar or it is refused
    Failure error;  // why a sidecar that is there was refused, naming it once it is read from a file
};
// Reads the sidecar of picture `name`; `screen` is the largest box it may give.
SidecarRead ReadSidecar(const QString& folder, const QString& name, QSize screen);

// Parses the sidecar's content; refused (with a reason) when it is not three valid settings.
SidecarRead ParseSidecar(QByteArrayView content, QSize screen);
QByteArray FormatSidecar(const PictureChoice& choice);

// The settings picture `name` is made with: `settings` with the box and dithering of its
// sidecar when it has one; a sidecar refused leaves `settings` and says why in `note`.
PictureSettings SettingsWithSidecar(
    const QString& folder, const QString& name, PictureSettings settings, QString& note);

// Writes the sidecar through the checked writer; the message when it could not be written.
Failure WriteSidecar(const QString& folder, const QString& name, const PictureChoice& choice);

}  // namespace gdx::fmt
