// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pictures/decoder_messages.h"

#include <QByteArray>

#include <atomic>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace gdx::fmt {

// Collects the messages logged on a thread while a DecoderMessages lives, then searches them for
// signs of damage. The constructor points the thread's line list at its own; Handler, installed
// for the whole process, appends there or passes the message on. Standard error, if asked for,
// goes to a memory file whose lines join the list at the first question or at destruction.
// Captures nest, so they must end in reverse order on the thread that made them.
Q_LOGGING_CATEGORY(lcPictures, "glimmerdex.pictures", QtWarningMsg)

namespace {

thread_local DecoderMessages* tCapture = nullptr;
thread_local QStringList* tLines = nullptr;
std::atomic<QtMessageHandler> gBefore {nullptr};

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (tLines) {
        tLines->append(message);
        return;
    }
    if (const QtMessageHandler before = gBefore.load())
        before(type, context, message);
    else  // another thread's line in the moment before the handler in place is known
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

}  // namespace

DecoderMessages::DecoderMessages(bool standardError)
{
    if (standardError) {
        heldError_ = ::memfd_create("decoder-messages", MFD_CLOEXEC);
        // The copy is numbered 3 or higher, so it cannot land on a standard descriptor that
        // happens to be closed.
        savedError_ = heldError_ < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (savedError_ < 0 || ::dup2(heldError_, STDERR_FILENO) < 0) {
            if (savedError_ >= 0)
                ::close(savedError_);
            if (heldError_ >= 0)
                ::close(heldError_);
            // Without standard error the capture still works for Qt's messages; -1 makes
            // TakeStandardError do nothing.
            savedError_ = heldError_ = -1;
        }
    }
    // Installed once and left in place: taking it out again could drop another's handler.
    static std::once_flag installed;
    std::call_once(installed, [] { gBefore = qInstallMessageHandler(Handler); });
    outer_ = tCapture;
    tCapture = this;
    tLines = &lines_;
}

void DecoderMessages::TakeStandardError()
{
    // Also makes repeated calls harmless: the first one ends the redirection, and later output
    // goes to the real standard error.
    if (heldError_ < 0)
        return;
    ::dup2(savedError_, STDERR_FILENO);
    ::close(savedError_);
    QByteArray held;
    char buffer[4096];
    for (off_t at = 0;;) {
        // Reads from an explicit offset, since the descriptor shares its file position with the
        // writes, which left it at the end.
        const ssize_t n = ::pread(heldError_, buffer, sizeof buffer, at);
        if (n <= 0 || held.size() > 65536)
            break;
        held.append(buffer, n);
        at += n;
    }
    ::close(heldError_);
    savedError_ = heldError_ = -1;
    for (const QByteArray& line : held.split('\n'))
        if (!line.trimmed().isEmpty())
            lines_.append(QString::fromLocal8Bit(line.trimmed()));
}

DecoderMessages::~DecoderMessages()
{
    TakeStandardError();
    tCapture = outer_;
    // Must come before the logging below: a line logged while tLines still pointed at lines_ would
    // be appended to the list being walked.
    tLines = outer_ ? &outer_->lines_ : nullptr;
    for (const QString& line : lines_)
        qCDebug(lcPictures, "%s", qUtf8Printable(line));
}

QString DecoderMessages::Damage()
{
    TakeStandardError();
    // libjpeg's warnings about missing or wrong data, libpng's and Qt's about cut or bad
    // chunks. Bytes between segments ("extraneous bytes") leave the picture whole.
    static const char* const kDamage[] = {"premature end", "corrupt", "bad ", "crc error", "truncat",
        "invalid", "too many idat", "extra compressed data", "not enough image data", "incomplete"};
    for (const QString& line : lines_) {
        // Tested first because libjpeg's "Corrupt JPEG data: 3 extraneous bytes before marker
        // 0xd9" would otherwise match "corrupt".
        if (line.contains(QLatin1String("extraneous bytes"), Qt::CaseInsensitive))
            continue;
        for (const char* word : kDamage)
            if (line.contains(QLatin1String(word), Qt::CaseInsensitive))
                return QString(line)
                    .remove(QStringLiteral("libpng error: "))
                    .remove(QStringLiteral("libpng warning: "))
                    .trimmed();
    }
    return {};
}

bool DecoderMessages::Said(QLatin1StringView words)
{
    TakeStandardError();
    for (const QString& line : lines_)
        if (line.contains(words, Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace gdx::fmt
