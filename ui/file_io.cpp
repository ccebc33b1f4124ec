// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_io.h"

#include "formats/file_writer.h"
#include "formats/rtf_writer.h"
#include "formats/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <new>

namespace gdx::ui {

static QString Describe(const char* what, const QString& path, const QString& reason)
{
    return QCoreApplication::translate("Form1", what)
        .arg(QDir::toNativeSeparators(path), reason);
}

namespace {

OpenedText ReadWithoutGuard(const QString& path)
{
    OpenedText result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = Describe("Cannot open \"%1\":\n%2", path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = Describe("Cannot read \"%1\":\n%2", path, file.errorString());
        return result;
    }
    fmt::LoadedText loaded =
        fmt::OpenText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!loaded.error.isEmpty()) {
        result.error = Describe("Cannot read \"%1\":\n%2", path, loaded.error);
        return result;
    }
    result.codes = std::move(loaded.codes);
    result.unmapped = std::move(loaded.unmapped);
    return result;
}

}  // namespace

OpenedText ReadTextFile(const QString& path)
{
    try {
        return ReadWithoutGuard(path);
    } catch (const std::bad_alloc&) {
        OpenedText result;
        result.error = Describe("Cannot read \"%1\":\n%2", path, fmt::FileError::Memory(path).Reason());
        return result;
    }
}

QString WriteTextFile(const QString& path, std::string_view codes)
{
    try {
        const fmt::FileError error = fmt::WriteWholeFile(path, fmt::WriteRtf(codes));
        return error.Failed() ? Describe("Cannot save \"%1\":\n%2", path, error.Reason()) : QString();
    } catch (const std::bad_alloc&) {
        return Describe("Cannot save \"%1\":\n%2", path, fmt::FileError::Memory(path).Reason());
    }
}

}  // namespace gdx::ui
