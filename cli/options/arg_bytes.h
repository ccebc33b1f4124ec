// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Command-line arguments are bytes. File names need not be valid in the local encoding, so an
// argument that does not survive decoding keeps each byte above 0x7F as a lone surrogate
// U+DC80 + byte, which turns back into that very byte: the name reaches the system, and the
// messages, exactly as given.
namespace gdx::cli {

QString DecodeArgument(const QByteArray& bytes);
QByteArray EncodeArgument(const QString& text);
QStringList DecodeArguments(int argc, char** argv);

}  // namespace gdx::cli
