// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Equations read from a word processor's XML (Office Math in .docx, MathML in an .odt's
// formula objects) in the calculator's own notation.
#include "formats/documents/math/office_math.h"
#include "formats/documents/zip/zip_container.h"

#include <QString>

namespace gdx::fmt::detail {

// The equation whose start tag (m:oMath, or m:oMathPara with its equations one a line, joined
// by '\n') the stream has just read, read to its end tag.
QString ReadOfficeMath(ZipContainer::XmlStream& stream);

// An OpenDocument formula (MathML, the content of an embedded formula object) in the same
// notation; `display` tells whether it is a display equation.
QString ReadMathMl(ZipContainer::XmlStream& stream, bool& display);

}  // namespace gdx::fmt::detail
