// SPDX-License-Identifier: GPL-3.0-or-later
/* Drops a file on a window the way a file manager does, through the X drag-and-drop
 * protocol (XDND): the window is found by its exact caption, the drop lands at X,Y inside it,
 * and the file's address is handed over as text/uri-list when the window asks for it.
 * Usage: x11_drop_file CAPTION X Y URI. Exit 0 when the window took the drop and said it
 * had finished with it; 1 when it refused it or gave no answer. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "x11_find_window.h"

enum { kXdndVersion = 5, kWaitSeconds = 20 };

typedef struct {
    Display* display;
    Window source, target;
    Time time;
    const char* uri;
    Atom aware, selection, enter, position, status, drop, finished, actionCopy, uriList;
} Drag;

/* The server's time now: the selection and the drop must carry a real timestamp, which an
 * empty append to a property of our own brings back in its PropertyNotify. */
static Time ServerTime(Display* display, Window window)
{
    XSelectInput(display, window, PropertyChangeMask);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, NULL, 0);
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != PropertyNotify);
    return event.xproperty.time;
}

static void Send(Drag* drag, Atom type, long l1, long l2, long l3, long l4)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = drag->target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)drag->source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(drag->display, drag->target, False, NoEventMask, &event);
    XFlush(drag->display);
}

/* The window asks for the dragged data: the address goes into the property it names. */
static void Answer(Drag* drag, const XSelectionRequestEvent* request)
{
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request->requestor;
    reply.xselection.selection = request->selection;
    reply.xselection.target = request->target;
    reply.xselection.time = request->time;
    reply.xselection.property = None;
    if (request->target == drag->uriList && request->property != None) {
        XChangeProperty(drag->display, request->requestor, request->property, drag->uriList, 8,
                        PropModeReplace, (const unsigned char*)drag->uri, (int)strlen(drag->uri));
        reply.xselection.property = request->property;
    }
    XSendEvent(drag->display, request->requestor, False, NoEventMask, &reply);
    XFlush(drag->display);
}

/* Waits for a message of `type` from the window, answering its data requests meanwhile. */
static int Await(Drag* drag, Atom type, XClientMessageEvent* out)
{
    const time_t end = time(NULL) + kWaitSeconds;
    while (time(NULL) < end) {
        if (!XPending(drag->display)) {
            usleep(10000);
            continue;
        }
        XEvent event;
        XNextEvent(drag->display, &event);
        if (event.type == SelectionRequest)
            Answer(drag, &event.xselectionrequest);
        else if (event.type == ClientMessage && event.xclient.message_type == type) {
            *out = event.xclient;
            return 1;
        }
    }
    return 0;
}

static int DropAt(Drag* drag, int x, int y)
{
    Window child;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(drag->display, drag->target, DefaultRootWindow(drag->display), x, y, &rootX,
                          &rootY, &child);
    XSetSelectionOwner(drag->display, drag->selection, drag->source, drag->time);
    Send(drag, drag->enter, (long)kXdndVersion << 24, (long)drag->uriList, None, None);
    XClientMessageEvent reply;
    /* A window that is still settling may answer the first position with a refusal. */
    int accepted = 0;
    for (int attempt = 0; attempt < 50 && !accepted; ++attempt) {
        Send(drag, drag->position, 0, ((long)rootX << 16) | rootY, (long)drag->time, (long)drag->actionCopy);
        if (!Await(drag, drag->status, &reply))
            break;
        accepted = reply.data.l[1] & 1;
        if (!accepted)
            usleep(100000);
    }
    if (!accepted) {
        fprintf(stderr, "the window does not take the drop at %d,%d\n", x, y);
        return 1;
    }
    Send(drag, drag->drop, 0, (long)drag->time, None, None);
    if (!Await(drag, drag->finished, &reply)) {
        fprintf(stderr, "the window did not finish the drop\n");
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s CAPTION X Y URI\n", argv[0]);
        return 2;
    }
    Drag drag;
    memset(&drag, 0, sizeof drag);
    drag.display = XOpenDisplay(NULL);
    if (!drag.display) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    Display* display = drag.display;
    for (int i = 0; i < kWaitSeconds * 10 && !drag.target; ++i) {
        drag.target = FindByCaption(display, DefaultRootWindow(display), argv[1]);
        if (!drag.target)
            usleep(100000);
    }
    if (!drag.target) {
        fprintf(stderr, "no window with the caption \"%s\"\n", argv[1]);
        return 1;
    }
    drag.uri = argv[4];
    drag.aware = XInternAtom(display, "XdndAware", False);
    drag.selection = XInternAtom(display, "XdndSelection", False);
    drag.enter = XInternAtom(display, "XdndEnter", False);
    drag.position = XInternAtom(display, "XdndPosition", False);
    drag.status = XInternAtom(display, "XdndStatus", False);
    drag.drop = XInternAtom(display, "XdndDrop", False);
    drag.finished = XInternAtom(display, "XdndFinished", False);
    drag.actionCopy = XInternAtom(display, "XdndActionCopy", False);
    drag.uriList = XInternAtom(display, "text/uri-list", False);
    drag.source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    drag.time = ServerTime(display, drag.source);
    const int status = DropAt(&drag, atoi(argv[2]), atoi(argv[3]));
    XCloseDisplay(display);
    return status;
}
