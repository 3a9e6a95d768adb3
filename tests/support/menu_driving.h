// Real pointer driving of the program's buttons and menus: a press on a
// Command button, an entry chosen from a MenuButton's menu by pressing on
// the button, moving onto the entry and releasing, both waiting until the
// callbacks have returned (the modal loops they run included); a rubber
// band dragged over a view; and steps for the file selector.
#ifndef KIVO_TESTS_SUPPORT_MENU_DRIVING_H
#define KIVO_TESTS_SUPPORT_MENU_DRIVING_H

#include "support/modal_driver.h"
#include "support/xfixture.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace menu_driving {

using kivo_test::Step;
using kivo_test::Viewable;

inline void Note_Done(Widget, XtPointer flag, XtPointer) { *(bool *)flag = true; }

// Dispatches until the flag is set or about five seconds have passed.
inline bool Dispatch_Until(XtAppContext app, const bool &flag) {
    for (int i = 0; i < 1000 && !flag; i++) {
        while (!flag && XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
        if (!flag) usleep(5000);
    }
    return flag;
}

// A user brings a window forward before pressing in it.
inline void Raise_Shell_Of(XtAppContext app, Widget w) {
    Widget shell = w;
    while (shell && !XtIsShell(shell)) shell = XtParent(shell);
    if (!shell || !XtIsRealized(shell)) return;
    XRaiseWindow(XtDisplay(shell), XtWindow(shell));
    XSync(XtDisplay(shell), False);
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
}

inline void Center_Of(Widget w, int *x, int *y) {
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, NULL);
    *x = width / 2;
    *y = height / 2;
}

// Clicks the Command button and returns once its callbacks have run.
inline bool Press_Button(XtAppContext app, Widget button) {
    if (!button || !Viewable(button)) return false;
    bool done = false;
    XtAddCallback(button, XtNcallback, Note_Done, &done);
    Raise_Shell_Of(app, button);
    int x, y;
    Center_Of(button, &x, &y);
    kivo_test::Click(XtDisplay(button), XtWindow(button), x, y);
    bool ok = Dispatch_Until(app, done);
    XtRemoveCallback(button, XtNcallback, Note_Done, &done);
    return ok;
}

// The popup menu a MenuButton shows (looked up as the button does).
inline Widget Menu_Of(Widget button) {
    String name = NULL;
    XtVaGetValues(button, XtNmenuName, &name, NULL);
    if (!name) return NULL;
    for (Widget w = button; w; w = XtParent(w)) {
        Widget menu = XtNameToWidget(w, name);
        if (menu) return menu;
    }
    return NULL;
}

// Chooses the entry of the button's menu with the pointer; returns once
// the entry's callbacks have run.
inline bool Choose_Entry(XtAppContext app, Widget button, const char *entry_name) {
    if (!button || !Viewable(button)) return false;
    Widget menu = Menu_Of(button);
    Widget entry = menu ? XtNameToWidget(menu, entry_name) : NULL;
    if (!entry || !XtIsSensitive(entry)) return false;
    Display *dpy = XtDisplay(button);
    Raise_Shell_Of(app, button);
    int x, y;
    Center_Of(button, &x, &y);
    kivo_test::MoveTo(dpy, XtWindow(button), x, y);
    kivo_test::Press(dpy, 1);
    for (int i = 0; i < 400 && !Viewable(menu); i++) {
        while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
        usleep(5000);
    }
    if (!Viewable(menu)) {
        kivo_test::Release(dpy, 1);
        return false;
    }
    Position ex = 0, ey = 0;
    Dimension ew = 0, eh = 0;
    XtVaGetValues(entry, XtNx, &ex, XtNy, &ey, XtNwidth, &ew, XtNheight, &eh, NULL);
    bool done = false;
    XtAddCallback(entry, XtNcallback, Note_Done, &done);
    kivo_test::MoveTo(dpy, XtWindow(menu), ex + ew / 2, ey + eh / 2 - 1);
    kivo_test::MoveTo(dpy, XtWindow(menu), ex + ew / 2, ey + eh / 2);
    // The release chooses the entry the menu has lit, so the motion must
    // have reached it first: on a loaded server (or under a window manager)
    // it may come later than the events already pending.
    for (int i = 0; i < 400 && XawSimpleMenuGetActiveEntry(menu) != entry; i++) {
        while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
        if (XawSimpleMenuGetActiveEntry(menu) == entry) break;
        usleep(5000);
        if (i % 20 == 19) kivo_test::MoveTo(dpy, XtWindow(menu), ex + ew / 2, ey + eh / 2 + 1);
    }
    kivo_test::Release(dpy, 1);
    bool ok = Dispatch_Until(app, done);
    XtRemoveCallback(entry, XtNcallback, Note_Done, &done);
    return ok;
}

// A rubber band from corner to corner of the view, then dispatched.
inline void Band_Over(XtAppContext app, Widget view, int margin = 3) {
    Dimension width = 0, height = 0;
    XtVaGetValues(view, XtNwidth, &width, XtNheight, &height, NULL);
    Raise_Shell_Of(app, view);
    kivo_test::Drag(XtDisplay(view), XtWindow(view), margin, margin, width - margin,
                    height - margin);
    for (int i = 0; i < 20; i++) {
        while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
        usleep(5000);
    }
}

// The file selector: types the path over the proposal (noted first) and
// presses the button ("fileDone" or "fileCancel").
inline Widget File_Widget(Widget top, const char *name) {
    return XtNameToWidget(top, (std::string("fileShell.fileForm.") + name).c_str());
}
inline std::string Text_Of(Widget w) {
    String s = NULL;
    if (w) XtVaGetValues(w, XtNstring, &s, NULL);
    return s ? s : "";
}
inline std::vector<Step> File_Steps(Widget top, std::string path, std::string *proposed = NULL,
                                    const char *button = "fileDone") {
    std::vector<Step> steps;
    steps.push_back([=]() {
        Widget text = File_Widget(top, "fileText");
        if (!Viewable(text)) return false;
        if (proposed) *proposed = Text_Of(text);
        Display *dpy = XtDisplay(text);
        kivo_test::Click(dpy, XtWindow(text), 5, 5);
        kivo_test::PressKeyWith(dpy, XK_Control_L, XK_a);
        kivo_test::PressKeyWith(dpy, XK_Control_L, XK_k);
        kivo_test::TypeText(dpy, path.c_str());
        return true;
    });
    steps.push_back([=]() {
        Widget text = File_Widget(top, "fileText");
        if (!Viewable(text) || Text_Of(text) != path) return false;
        Widget b = File_Widget(top, button);
        int x, y;
        Center_Of(b, &x, &y);
        kivo_test::Click(XtDisplay(b), XtWindow(b), x, y);
        return true;
    });
    return steps;
}

// Clicks a widget found by a path under top once it is viewable.
inline Step Click_Step(Widget top, std::string path) {
    return [=]() {
        Widget w = XtNameToWidget(top, path.c_str());
        if (!Viewable(w)) return false;
        int x, y;
        Center_Of(w, &x, &y);
        kivo_test::Click(XtDisplay(w), XtWindow(w), x, y);
        return true;
    };
}

}  // namespace menu_driving

#endif
