// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/calculator/calc_file.h"
#include "formats/pictures/picture_source.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace gdx::ui {

// Whether Export writes a group file: the text names pictures or needs several text
// variables.
bool ExportsAsGroup(const std::string& codes);

// Everything that keeps the book from being exported, each missing picture (neither in the
// folder nor among the book's own `images`) named with its line; empty when nothing does.
// Looked at before the user is asked anything.
QString GroupProblems(
    const std::string& codes, const QString& pictureFolder, const std::vector<fmt::NamedImage>& images = {});

struct GroupWritten {
    QString error;      // empty on success
    QStringList notes;  // where a chapter too large for one variable was cut
    int texts = 0;      // what the file holds: text variables and pictures
    int pictures = 0;
};

// Builds the group file (the text, split when it must be, and its pictures) and writes it.
GroupWritten WriteGroupFile(const QString& path, const std::string& codes, const QString& baseName,
    const QString& pictureFolder, const fmt::PictureSettings& settings,
    const std::vector<fmt::NamedImage>& images = {});

}  // namespace gdx::ui
