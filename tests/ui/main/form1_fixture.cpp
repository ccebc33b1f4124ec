// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1_fixture.h"

#include "formats/charset/charset.h"

#include <QApplication>
#include <QKeyEvent>

namespace gdx::ui::test {

int Window::DisplayPosition(const std::string& codes, std::size_t offset)
{
    // Converts the codes in front of the offset and counts UTF-16 units: for "ab\r\ncd" and offset
    // 4 that is "ab\n", so 3.
    return int(fmt::CodesToDisplay(std::string_view(codes).substr(0, offset)).size());
}

std::string Codes(std::initializer_list<int> codes)
{
    std::string text;
    for (int code : codes)
        text += char(code);
    return text;
}

void TypeText(QWidget* widget, const QString& text)
{
    // Going by UCS-4 keeps a character outside the 16-bit range in one key press, where QChar
    // steps would send two halves.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace gdx::ui::test
