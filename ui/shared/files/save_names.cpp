// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/files/save_names.h"

#include "formats/pictures/picture_source.h"
#include "ui/shared/files/app_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace gdx::ui {

namespace {

// Suffixes of files that are something else than what a save writes: word processors'
// documents, text in other forms, archives, calculator files, pictures.
bool NamesAnotherKind(const QString& suffix)
{
    // clang-format off
    static const QStringList documents = {
        QStringLiteral("txt"),  QStringLiteral("text"), QStringLiteral("rtf"),  QStringLiteral("doc"),
        QStringLiteral("docx"), QStringLiteral("docm"), QStringLiteral("dot"),  QStringLiteral("dotx"),
        QStringLiteral("dotm"), QStringLiteral("odt"),  QStringLiteral("ott"),  QStringLiteral("fodt"),
        QStringLiteral("pdf"),  QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("md"),
        QStringLiteral("xml"),  QStringLiteral("zip"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("webp"), QStringLiteral("svg"),
    };
    // clang-format on
    // The TI-89, TI-92, TI-92+ and Voyage 200 files: text, group, picture, program...
    static const QRegularExpression calculator(
        QStringLiteral("^(89|92|9x|v2)[a-z]$"), QRegularExpression::CaseInsensitiveOption);
    // The list is compared letter for letter and is in lower case, so "TXT" has to be lowered to
    // match.
    const QString lower = suffix.toLower();
    // The pattern takes one of the four prefixes and exactly one letter: "89t" and "v2p" match,
    // "89" and "89text" do not.
    return documents.contains(lower) || fmt::PictureFileSuffixes().contains(lower) ||
        calculator.match(lower).hasMatch();
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("SaveNames", text);
}

}  // namespace

QString FilterSuffix(const QString& filter)
{
    // Takes the first pattern alone: "Pictures (*.png *.bmp)" gives "png". "*.*" gives nothing, as
    // a letter or digit must follow the dot.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The order of the tests matters, as each one takes for granted that those before it did not
// apply. With the suffix "89t", "book" and "book.txt" both become "book.89t", "book.89T" stays,
// and "vol.2" becomes "vol.2.89t".
QString WrittenName(const QString& typed, const QString& suffix, const QStringList& alsoRight)
{
    // Without this, an empty name would come out as a bare ".89t".
    if (suffix.isEmpty() || typed.isEmpty())
        return typed;
    const QFileInfo info(typed);
    // QFileInfo looks at the last part of the path, so a dot in a folder's name is not taken for a
    // suffix.
    const QString typedSuffix = info.suffix();
    // "book." has no suffix yet; its dot serves.
    if (typed.endsWith(u'.'))
        return typed + suffix;
    // A name that starts with its only dot (".89t") is a hidden file's name, not a suffix.
    if (typedSuffix.isEmpty() || info.completeBaseName().isEmpty())
        return typed + u'.' + suffix;
    // Has to come before the test for other kinds: with "9xt" in alsoRight, "book.9xt" would
    // otherwise match the calculator pattern and be renamed.
    if (typedSuffix.compare(suffix, Qt::CaseInsensitive) == 0 ||
        alsoRight.contains(typedSuffix, Qt::CaseInsensitive))
        return typed;
    // Cuts the suffix but keeps the dot: "book.txt" has 8 characters, less 3 leaves "book.".
    if (NamesAnotherKind(typedSuffix))
        return typed.left(typed.size() - typedSuffix.size()) + suffix;
    return typed + u'.' + suffix;
}

// Replaces whatever follows the last dot, known suffix or not: "vol.2" becomes "vol.89t", where
// WrittenName would keep the 2.
QString WithSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    if (info.suffix().isEmpty())
        return path + u'.' + suffix;
    return path.left(path.size() - info.suffix().size()) + suffix;
}

// Counts up until a name is free; the first try has no number, so the second is "book2". A folder
// of that name counts as taken too. Nothing is created here, so the answer holds for the moment of
// the check.
QString FreshName(const QString& folder, const QString& base, const QString& suffix)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString name = (n == 1 ? base : base + QString::number(n)) + u'.' + suffix;
        if (!QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
    }
}

SaveChoice AskSaveFileName(
    QWidget* parent, const QString& caption, const QString& offered, const QStringList& filters)
{
    QFileDialog dialog(parent, caption, offered);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The filters must be set before selectNameFilter can find one among them.
    dialog.setNameFilters(filters);
    const QString offeredSuffix = QFileInfo(offered).suffix();
    // The loop does not stop at a match, so of several filters with the offered suffix the last is
    // selected.
    for (const QString& filter : filters)
        if (!offeredSuffix.isEmpty() && FilterSuffix(filter).compare(offeredSuffix, Qt::CaseInsensitive) == 0)
            dialog.selectNameFilter(filter);
    // A cancelled dialog gives a choice with both strings empty, so callers can tell it by the
    // empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), FilterSuffix(dialog.selectedNameFilter())};
}

bool AskReplace(QWidget* parent, const QString& path)
{
    // No is the default button, so pressing Return without reading keeps the existing file.
    const auto answer = QMessageBox::warning(parent, MessageCaption(),
        Tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

}  // namespace gdx::ui
