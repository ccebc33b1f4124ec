// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_io.h"

#include "formats/rtf_writer.h"
#include "formats/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace gdx::ui {

static QString Describe(const char* what, const QString& path, const QString& reason)
{
    return QCoreApplication::translate("Form1", what)
        .arg(QDir::toNativeSeparators(path), reason);
}

OpenedText ReadTextFile(const QString& path)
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
        fmt::LoadText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!loaded.error.isEmpty()) {
        result.error = Describe("Cannot read \"%1\":\n%2", path, loaded.error);
        return result;
    }
    result.codes = std::move(loaded.codes);
    result.unmapped = std::move(loaded.unmapped);
    return result;
}

QString WriteTextFile(const QString& path, std::string_view codes)
{
    const std::string rtf = fmt::WriteRtf(codes);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Describe("Cannot save \"%1\":\n%2", path, file.errorString());
    if (file.write(rtf.data(), qint64(rtf.size())) != qint64(rtf.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Describe("Cannot save \"%1\":\n%2", path, reason);
    }
    if (!file.commit())
        return Describe("Cannot save \"%1\":\n%2", path, file.errorString());
    return {};
}

}  // namespace gdx::ui
