// SPDX-License-Identifier: GPL-3.0-or-later
/* The real-window helpers find the editor's windows by their exact caption. */
#pragma once
#include <X11/Xlib.h>
#include <string.h>

/* The window below `window` (itself included) whose caption is `caption`; 0 when none is. */
static Window FindByCaption(Display* display, Window window, const char* caption)
{
    char* name = NULL;
    if (XFetchName(display, window, &name) && name) {
        const int same = strcmp(name, caption) == 0;
        XFree(name);
        if (same)
            return window;
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = FindByCaption(display, children[i], caption);
        if (children)
            XFree(children);
    }
    return found;
}
