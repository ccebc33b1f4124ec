// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// The names files are saved and exported under: what a Save dialog offers and what is
// really written after the user typed a name.
namespace gdx::ui {

// A name chosen in a Save dialog: the path as typed and the suffix that the chosen filter
// shows ("txt" for "Text (*.txt)"), empty for a filter that shows no one suffix.
struct SaveChoice {
    QString path;
    QString filterSuffix;
};

// The suffix a filter entry shows: "txt" of "Text (*.txt)" and of "*.txt"; empty for "*".
QString FilterSuffix(const QString& filter);

// The name a file is written under when the user typed `typed` and what is written takes
// `suffix`: a name without a suffix gets it; one ending in `suffix` or in one of `alsoRight`
// stays as typed; the suffix of another kind of file (a document, a calculator file, a
// picture) is replaced by it; anything else after the last dot is part of the name, and the
// suffix is added behind it. Letter case of suffixes does not matter.
QString WrittenName(const QString& typed, const QString& suffix, const QStringList& alsoRight = {});

// The same folder and base name with `suffix` in place of the last suffix.
QString WithSuffix(const QString& path, const QString& suffix);

// "book.89t", else "book2.89t", "book3.89t"...: the first that names no file in `folder`.
QString FreshName(const QString& folder, const QString& base, const QString& suffix);

// Qt's Save dialog, which asks nothing about an existing file: the caller asks about the
// name it really writes. The filter entry whose suffix the offered name has comes selected.
SaveChoice AskSaveFileName(
    QWidget* parent, const QString& caption, const QString& offered, const QStringList& filters);

// "… already exists. Do you want to replace it?"; true for Yes.
bool AskReplace(QWidget* parent, const QString& path);

}  // namespace gdx::ui
