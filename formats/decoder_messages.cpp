// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/decoder_messages.h"

#include <mutex>

namespace gdx::fmt {

Q_LOGGING_CATEGORY(lcPictures, "glimmerdex.pictures", QtWarningMsg)

namespace {

thread_local DecoderMessages* tCapture = nullptr;
thread_local QStringList* tLines = nullptr;
QtMessageHandler gBefore = nullptr;

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (tLines) {
        tLines->append(message);
        return;
    }
    gBefore(type, context, message);
}

}  // namespace

DecoderMessages::DecoderMessages()
{
    // Installed once and left in place: taking it out again could drop another's handler.
    static std::once_flag installed;
    std::call_once(installed, [] { gBefore = qInstallMessageHandler(Handler); });
    outer_ = tCapture;
    tCapture = this;
    tLines = &lines_;
}

DecoderMessages::~DecoderMessages()
{
    tCapture = outer_;
    tLines = outer_ ? &outer_->lines_ : nullptr;
    for (const QString& line : lines_)
        qCDebug(lcPictures, "%s", qUtf8Printable(line));
}

QString DecoderMessages::Damage() const
{
    // libjpeg's warnings about missing or wrong data, libpng's and Qt's about cut or bad
    // chunks. Bytes between segments ("extraneous bytes") leave the picture whole.
    static const char* const kDamage[] = {"premature end", "corrupt", "bad ", "crc error", "truncat",
                                          "invalid", "too many idat", "extra compressed data",
                                          "not enough image data", "incomplete"};
    for (const QString& line : lines_) {
        if (line.contains(QLatin1String("extraneous bytes"), Qt::CaseInsensitive))
            continue;
        for (const char* word : kDamage)
            if (line.contains(QLatin1String(word), Qt::CaseInsensitive))
                return line.trimmed();
    }
    return {};
}

bool DecoderMessages::SaidTooLarge() const
{
    for (const QString& line : lines_)
        if (line.contains(QLatin1String("allocation limit")))
            return true;
    return false;
}

}  // namespace gdx::fmt
