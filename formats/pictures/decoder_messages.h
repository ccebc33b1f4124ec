// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLoggingCategory>
#include <QStringList>

namespace gdx::fmt {

// Where the image decoders' own lines go once they have been looked at: hidden unless
// asked for (QT_LOGGING_RULES="glimmerdex.pictures.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcPictures)

// Holds back what Qt's image readers, libpng and libjpeg log on this thread while it lives,
// so that a warning becomes the reason a picture is refused rather than a stray line on
// standard error. Other threads' messages pass on to the handler that was there before.
class DecoderMessages {
public:
    // libpng reports its errors on standard error itself, past Qt: with `standardError`,
    // what is written there while this lives is held back too. It is the process's
    // standard error, so only for the short read of one image.
    explicit DecoderMessages(bool standardError = false);
    ~DecoderMessages();
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

    // The first line that says the image is damaged (data missing or wrong); empty when none.
    QString Damage();
    // Whether a line says `words` (the allocation limit, memory running out).
    bool Said(QLatin1StringView words);

private:
    void TakeStandardError();

    QStringList lines_;
    DecoderMessages* outer_ = nullptr;
    int savedError_ = -1, heldError_ = -1;
};

}  // namespace gdx::fmt
