// SPDX-License-Identifier: GPL-3.0-or-later
/* Finds a top-level window by its exact caption on the X display, prints its size and asks
 * it to close the way a window manager's close box does (WM_DELETE_WINDOW).
 * Usage: x11_close_window CAPTION SECONDS. Exit 0 when the window was found and asked. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11_find_window.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void AskToClose(Display* display, Window window)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s CAPTION SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    const int tries = atoi(argv[2]) * 10;
    Window window = 0;
    for (int i = 0; i < tries && !window; ++i) {
        window = FindByCaption(display, DefaultRootWindow(display), argv[1]);
        if (!window)
            usleep(100000);
    }
    if (!window) {
        fprintf(stderr, "no window with the caption \"%s\"\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    printf("%dx%d\n", attributes.width, attributes.height);
    AskToClose(display, window);
    XCloseDisplay(display);
    return 0;
}
