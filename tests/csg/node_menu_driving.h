// Choosing a command from a CSG node button's menu as a user does: scroll
// the button into sight when the tree area shows another part of the tree,
// press on the button (the press itself picks the menu), move onto the
// entry, release; and a plain click on a node button while a mode is on.
#ifndef KIVO_TESTS_CSG_NODE_MENU_DRIVING_H
#define KIVO_TESTS_CSG_NODE_MENU_DRIVING_H

#include "support/menu_driving.h"
#include "support/modal_driver.h"
#include "support/window_placement.h"
#include "support/xfixture.h"

#include <X11/StringDefs.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "objects/window_info.h"

namespace node_menu_driving {

using kivo_test::Viewable;

using menu_driving::Dispatch_Until;
using menu_driving::Note_Done;

inline void Dispatch_For(XtAppContext app, int rounds) {
    for (int i = 0; i < rounds; i++) {
        while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
        usleep(5000);
    }
}

// Presses on the node button, releases on the named entry of the menu that
// popped up; release runs the release and waits (it may wrap it in a modal
// driver for the dialogs the entry opens). The name of the menu that popped
// up goes to *menu_name; false when no menu or no such entry came.
inline bool Choose_Node_Entry(XtAppContext app, Widget button, const char *entry_name,
                              std::string *menu_name,
                              const std::function<void(const std::function<void()> &)> &release) {
    if (!button || !csg_window.shell) return false;
    // A button scrolled out of the tree area is scrolled back first.
    if (!kivo_test::ScrollIntoView(app, button)) return false;
    Display *dpy = XtDisplay(button);
    Dimension width = 0, height = 0;
    XtVaGetValues(button, XtNwidth, &width, XtNheight, &height, NULL);
    kivo_test::MoveTo(dpy, XtWindow(button), width / 2, height / 2);
    Dispatch_For(app, 4);
    kivo_test::Press(dpy, 1);
    Widget menu = NULL;
    const char *names[] = {"InternalRootMenu", "InternalMenu", "ExternalRootMenu", "ExternalMenu",
                           "AttachMenu"};
    for (int i = 0; i < 400 && !menu; i++) {
        while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
        for (const char *n : names) {
            Widget m = XtNameToWidget(csg_window.shell, n);
            if (Viewable(m)) menu = m;
        }
        if (!menu) usleep(5000);
    }
    Widget entry = menu ? XtNameToWidget(menu, entry_name) : NULL;
    if (!entry) {
        kivo_test::Release(dpy, 1);
        Dispatch_For(app, 4);
        return false;
    }
    if (menu_name) *menu_name = XtName(menu);
    Position ex = 0, ey = 0;
    Dimension ew = 0, eh = 0;
    XtVaGetValues(entry, XtNx, &ex, XtNy, &ey, XtNwidth, &ew, XtNheight, &eh, NULL);
    bool done = false;
    XtAddCallback(entry, XtNcallback, Note_Done, &done);
    kivo_test::MoveTo(dpy, XtWindow(menu), ex + ew / 2, ey + eh / 2 - 1);
    kivo_test::MoveTo(dpy, XtWindow(menu), ex + ew / 2, ey + eh / 2);
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
    bool ran = false;
    release([&] {
        kivo_test::Release(dpy, 1);
        ran = Dispatch_Until(app, done);
    });
    XtRemoveCallback(entry, XtNcallback, Note_Done, &done);
    Dispatch_For(app, 4);
    return ran;
}

}  // namespace node_menu_driving

#endif
