// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/files/failure.h"

#include <QCoreApplication>
#include <QFileDevice>

#include <cstring>

namespace gdx::fmt {

namespace {

// Builds failures and turns them into translated text. A reason is kept as a lower-case fragment
// without a full stop, so that it can follow a colon in Message or become a sentence of its own
// through ReasonSentence. Words from the system or from Qt are brought into that form by AsReason,
// while Because takes its reason as given. System and Memory fill in the action and path through
// At; a failure from Because alone has no path until At names one.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Failure", text);
}

// "No such file" reads as a reason after a colon once its first letter is small; an
// abbreviation ("NFS ...") keeps its capitals.
QString Lowered(QString text)
{
    if (text.size() > 1 && text[0].isUpper() && !text[1].isUpper())
        text[0] = text[0].toLower();
    return text;
}

QString Sentence(QString text)
{
    // Without this, text[0] below would reach into an empty string.
    if (text.isEmpty())
        return text;
    text[0] = text[0].toUpper();
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

}  // namespace

QString SystemReason(int errnum)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return AsReason(QString::fromLocal8Bit(strerror_r(errnum, buffer, sizeof buffer)));
}

QString AsReason(QString words)
{
    while (words.endsWith(u'.'))
        words.chop(1);
    return Lowered(words);
}

QString ReasonOf(const QFileDevice& file)
{
    return AsReason(file.errorString());
}

Failure Failure::At(Action done, const QString& file) const
{
    Failure named = *this;
    named.action = done;
    named.path = file;
    return named;
}

QString Failure::Message() const
{
    if (!Failed())
        return {};
    if (path.isEmpty())
        return ReasonSentence();
    switch (action) {
    case Action::Open:
        // The two-argument arg replaces both markers in one pass, so a "%2" within the path itself
        // stays as it is.
        return Tr("Cannot open %1: %2.").arg(path, reason);
    case Action::Read:
        return Tr("Cannot read %1: %2.").arg(path, reason);
    case Action::Write:
        return Tr("Cannot write %1: %2.").arg(path, reason);
    case Action::Save:
        return Tr("Cannot save %1: %2.").arg(path, reason);
    case Action::Export:
        return Tr("Cannot export %1: %2.").arg(path, reason);
    }
    return {};
}

QString Failure::ReasonSentence() const
{
    return Sentence(reason);
}

Failure Failure::Because(Kind kind, const QString& reason)
{
    Failure failure;
    failure.kind = kind;
    failure.reason = reason;
    return failure;
}

Failure Failure::System(Action action, const QString& path, int errnum)
{
    Failure failure = Because(Kind::System, SystemReason(errnum)).At(action, path);
    failure.errnum = errnum;
    return failure;
}

Failure Failure::Memory(Action action, const QString& path)
{
    return Because(Kind::OutOfMemory, Tr("out of memory")).At(action, path);
}

Failure Failure::NoTempFile(const QString& folder, int errnum)
{
    // The path stays empty here, so Message gives the reason as a sentence: "Cannot make a
    // temporary file in /books: permission denied."
    Failure failure = Because(
        Kind::TempFile, Tr("cannot make a temporary file in %1: %2").arg(folder, SystemReason(errnum)));
    failure.errnum = errnum;
    return failure;
}

}  // namespace gdx::fmt
