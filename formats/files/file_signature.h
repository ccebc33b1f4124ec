// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file that is not text seems to be, from the bytes it starts with.
#include "formats/files/failure.h"

#include <QString>
#include <string_view>

namespace gdx::fmt {

// "a PDF document", "a PNG image"...; empty when the bytes may be text. ZIP containers are
// named as such: callers look inside them first.
QString BinaryKind(std::string_view bytes);

// "binary data" (or "a Windows program") when runs of NUL bytes come early in the bytes, as
// in most binary formats; empty otherwise. A text may hold a stray NUL.
QString NulBinaryKind(std::string_view bytes);

// The refusal of a file that is not text, `kind` being what it seems to be ("a PDF document").
Failure NotText(const QString& kind);

// Whether the bytes are a Word, Excel or PowerPoint document of today with a password, which
// the Office programs keep inside an old-style compound file as its "EncryptedPackage".
bool IsEncryptedOfficeDocument(std::string_view bytes);

// The refusal of a document whose parts are protected by a password.
Failure PasswordProtected();

}  // namespace gdx::fmt
