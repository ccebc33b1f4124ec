// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/files/file_io.h"

#include "formats/calculator/calc_text_read.h"
#include "formats/files/file_signature.h"
#include "formats/files/file_writer.h"
#include "formats/documents/office/rtf_writer.h"
#include "formats/documents/document_readers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <new>

namespace gdx::ui {

// Reads files into calculator codes and writes codes as RTF, reporting failures as messages in the
// result. ReadTextFile runs ReadWithoutGuard, which loads the whole file, sends calculator files
// to ReadCalcFile and the rest to fmt::OpenText, and settles the kind that a later save depends
// on. ReadTextFile and WriteTextFile both turn std::bad_alloc into a message; other exceptions
// pass through. Describe fills the message templates, with the path as %1 and the reason as %2.
static QString Describe(const char* what, const QString& path, const QString& reason)
{
    // Both values go in by one arg call, so a path that itself contains "%2" is not filled in a
    // second time.
    return QCoreApplication::translate("Form1", what).arg(QDir::toNativeSeparators(path), reason);
}

namespace {

// The labels keep the order of the texts, so the index chosen among them also picks the text.
QStringList TextLabels(const std::vector<fmt::CalcText>& texts)
{
    QStringList labels;
    for (const fmt::CalcText& text : texts)
        labels << QCoreApplication::translate("Form1", "%1 (%2 bytes)")
                      .arg(text.FullName(), QLocale().toString(qulonglong(text.codes.size())));
    return labels;
}

// A calculator file gives one of its text variables; the user picks it when there are several.
OpenedText ReadCalcFile(const QString& path, std::string_view bytes, const TextChooser& choose)
{
    OpenedText result;
    fmt::CalcTextRead read = fmt::ReadCalcText(bytes);
    if (read.error.Failed()) {
        result.error = Describe("Cannot read \"%1\":\n%2", path, read.error.ReasonSentence());
        return result;
    }
    std::size_t index = 0;
    if (read.texts.size() > 1 && choose) {
        const std::optional<std::size_t> chosen = choose(TextLabels(read.texts));
        // An index out of range counts as a cancel, which keeps the access to texts below within
        // bounds.
        if (!chosen || *chosen >= read.texts.size()) {
            result.cancelled = true;
            return result;
        }
        index = *chosen;
    }
    // The kind stays at its default, Other, which marks the file as one that Save Text must not
    // replace.
    result.codes = std::move(read.texts[index].codes);
    return result;
}

OpenedText ReadWithoutGuard(const QString& path, const TextChooser& choose)
{
    OpenedText result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = Describe("Cannot open \"%1\":\n%2", path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails midway, so without this check a cut file
    // would open as if whole.
    if (file.error() != QFileDevice::NoError) {
        result.error = Describe("Cannot read \"%1\":\n%2", path, file.errorString());
        return result;
    }
    // The view borrows the array's memory, so bytes must live until the last use of view below.
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    if (fmt::IsCalcFile(view))
        return ReadCalcFile(path, view, choose);
    fmt::LoadedText loaded = fmt::OpenText(view, fmt::LibraryDocumentReaders(), path);
    if (loaded.error.Failed()) {
        result.error = Describe("Cannot read \"%1\":\n%2", path, loaded.error.ReasonSentence());
        return result;
    }
    result.codes = std::move(loaded.codes);
    result.unmapped = std::move(loaded.unmapped);
    result.chapters = loaded.chapters;
    result.plainText = loaded.plainText;
    result.images = std::move(loaded.images);
    result.imageNotes = std::move(loaded.notes);
    // The word processors' documents and EPUB books are ZIP containers, HTML and Markdown
    // books are read into their words; everything else read is text.
    const bool book = fmt::IsHtml(view) || fmt::FormatByName(view, path) != fmt::InputFormat::Auto;
    // Plain text needs both an empty BinaryKind and no book. An HTML page is text by its bytes,
    // yet book makes it Other, so a save does not put RTF in its place.
    result.kind = fmt::IsRtf(view)                 ? OpenedKind::Rtf
        : fmt::BinaryKind(view).isEmpty() && !book ? OpenedKind::PlainText
                                                   : OpenedKind::Other;
    return result;
}

}  // namespace

OpenedText ReadTextFile(const QString& path, const TextChooser& choose)
{
    try {
        return ReadWithoutGuard(path, choose);
    } catch (const std::bad_alloc&) {
        // A fresh result, since what was read before memory ran out is lost with the exception.
        OpenedText result;
        result.error = Describe("Cannot read \"%1\":\n%2", path, fmt::Failure::Memory().ReasonSentence());
        return result;
    }
}

QString WriteTextFile(const QString& path, std::string_view codes)
{
    try {
        // WriteRtf builds the whole document before WriteWholeFile is entered, so running out of
        // memory while converting does not touch the file.
        const fmt::Failure error = fmt::WriteWholeFile(path, fmt::WriteRtf(codes));
        return error.Failed() ? Describe("Cannot save \"%1\":\n%2", path, error.ReasonSentence()) : QString();
    } catch (const std::bad_alloc&) {
        return Describe("Cannot save \"%1\":\n%2", path, fmt::Failure::Memory().ReasonSentence());
    }
}

}  // namespace gdx::ui
