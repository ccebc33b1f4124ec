// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "formats/pictures/picture_source.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

namespace gdx::ui {

// What the processed-text window and the fitter's host need from the window that holds the
// book. The main window is one; the processed room knows it only through this.
class ProcessOwner {
public:
    virtual std::string EditorCodes() const = 0;  // the text as calculator codes, lines ending CR LF
    virtual double EditorFontSize() const = 0;    // the editor's font size in points
    virtual bool WordWrapChecked() const = 0;     // the check mark of Settings > Word Wrap
    virtual void FocusEditor() = 0;               // gives the editor the keyboard focus
    virtual QString BookFileName() const = 0;     // the book's file as last opened or saved
    // A number of its own for each book opened, so that a name chosen for one book's output
    // is not offered for another's.
    virtual int BookNumber() const = 0;
    // Where PROCESS and the target choice are on the screen, for windows that should leave
    // them in sight.
    virtual QRect ProcessControlsOnScreen() const = 0;
    // The owner as a window: the parent of the processed-text window, and what tells
    // whether the owner is still there.
    virtual QWidget& OwnerWindow() = 0;
    // Selects line `lineNumber` (1-based, as the text's CR LF lines count) of the book and
    // brings it into the middle of the editor.
    virtual void ShowSourceLine(std::size_t lineNumber) = 0;
    // The book's own images, which its "_PIC" lines name (an EPUB book's, a page's), kept
    // with the text until another book is opened.
    virtual std::vector<fmt::NamedImage> BookImages() const { return {}; }

protected:
    ~ProcessOwner() = default;
};

}  // namespace gdx::ui
