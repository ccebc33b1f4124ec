// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options/arg_bytes.h"

namespace gdx::cli {

namespace {

// Carries arguments between raw bytes and QString without loss: DecodeArgument falls back to
// escapes when plain decoding would change the bytes, and EncodeArgument turns them back.
constexpr char16_t kEscapeBase = 0xDC00;  // + a byte of 0x80 or more: U+DC80 to U+DCFF

bool IsEscape(QChar c)
{
    return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF;
}

}  // namespace

QString DecodeArgument(const QByteArray& bytes)
{
    QString text = QString::fromLocal8Bit(bytes);
    // Decoding replaces invalid bytes silently, so encoding back and comparing is what reveals a
    // loss.
    if (text.toLocal8Bit() == bytes)
        return text;
    text.clear();
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Byte 0xE9 becomes U+DCE9; EncodeArgument subtracts the base and gets 0xE9 again.
        text += b < 0x80 ? QChar(char16_t(b)) : QChar(char16_t(kEscapeBase + b));
    }
    return text;
}

QByteArray EncodeArgument(const QString& text)
{
    QByteArray bytes;
    qsizetype start = 0;  // of the run of ordinary characters not yet encoded
    // Goes one step past the end so that the last ordinary run is encoded too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsEscape(text[i]))
            continue;
        bytes += QStringView(text).mid(start, i - start).toLocal8Bit();
        if (i < text.size())
            bytes += static_cast<char>(text[i].unicode() - kEscapeBase);
        start = i + 1;
    }
    return bytes;
}

QStringList DecodeArguments(int argc, char** argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << DecodeArgument(QByteArray(argv[i]));
    return arguments;
}

}  // namespace gdx::cli
