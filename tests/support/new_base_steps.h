// Steps for the modal dialogs that make a new base: the "Object Name:"
// dialog (type a name, press Complete or Return, or Cancel) and the
// reference-point shell (pick a shown vertex with real pointer events,
// switch to the full wireframe, or Cancel); and an end_dialogs function
// that ends whichever of them (or an error popup) is up.
#ifndef KIVO_TESTS_SUPPORT_NEW_BASE_STEPS_H
#define KIVO_TESTS_SUPPORT_NEW_BASE_STEPS_H

#include "support/modal_driver.h"
#include "support/xfixture.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Label.h>
#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "csg_windows/object_name_dialog.h"
#include "csg_windows/reference_point.h"
#include "objects/geometry.h"

namespace new_base_steps {

using kivo_test::Step;
using kivo_test::Viewable;

inline Widget Name_Widget(const char *name) {
    Widget shell = Object_Name_Shell();
    return shell ? XtNameToWidget(shell, (std::string("completeDialog.") + name).c_str()) : NULL;
}
inline Widget Reference_Widget(const char *name) {
    Widget shell = Reference_Shell();
    return shell ? XtNameToWidget(shell, (std::string("csgReferenceForm.") + name).c_str()) : NULL;
}
inline bool Name_Dialog_Up() {
    return Object_Name_Dialog_Running() && Viewable(Name_Widget("value"));
}
inline bool Reference_Up() {
    return Reference_Selection_Running() && Viewable(Reference_Widget("csgReferenceView"));
}

inline std::string Name_Text() {
    Widget value = Name_Widget("value");
    String s = NULL;
    if (value) XtVaGetValues(value, XtNstring, &s, NULL);
    return s ? s : "";
}

// Notes the proposal, replaces it by the name (unless NULL) and answers
// with Return (or the button of that name).
inline std::vector<Step> Name_Steps(std::string *proposed, const char *name,
                                    const char *button = NULL) {
    std::vector<Step> steps;
    steps.push_back([=]() {
        if (!Name_Dialog_Up()) return false;
        if (proposed) *proposed = Name_Text();
        Widget value = Name_Widget("value");
        Display *dpy = XtDisplay(value);
        if (name) {
            kivo_test::Click(dpy, XtWindow(value), 5, 5);
            kivo_test::PressKeyWith(dpy, XK_Control_L, XK_a);
            kivo_test::PressKeyWith(dpy, XK_Control_L, XK_k);
            kivo_test::TypeText(dpy, name);
        }
        return true;
    });
    steps.push_back([=]() {
        if (!Name_Dialog_Up()) return false;
        if (name && Name_Text() != name) return false;  // typing not dispatched yet
        Widget value = Name_Widget("value");
        Display *dpy = XtDisplay(value);
        if (button)
            kivo_test::Click(dpy, XtWindow(Name_Widget(button)), 4, 4);
        else
            kivo_test::PressKey(dpy, XK_Return);
        return true;
    });
    return steps;
}

// Acknowledges the error popup of that title, noting its message.
inline Step Acknowledge_Step(Widget top, std::string *message, const char *title = "Error") {
    return [=]() {
        std::string path = std::string(title) + ".errDialog.";
        Widget button = XtNameToWidget(top, (path + "Acknowledge").c_str());
        Widget label = XtNameToWidget(top, (path + "label").c_str());
        if (!button || !label || !Viewable(button)) return false;
        String text = NULL;
        XtVaGetValues(label, XtNlabel, &text, NULL);
        if (message) *message = text ? text : "";
        kivo_test::Click(XtDisplay(button), XtWindow(button), 4, 4);
        return true;
    };
}

// The index of the shown vertex at the point, -1 when none is shown there.
inline int Shown_Vertex(Vector point) {
    ObjectInstance *shown = Reference_Instance();
    for (int i = 0; shown && i < shown->num_vertices; i++)
        if (VEqual(shown->world_vertices[i], point)) return i;
    return -1;
}

// Moves the pointer onto the shown vertex at the point and clicks it with
// the button; *index gets the vertex's index in the shown wireframe.
inline std::vector<Step> Pick_Steps(Vector point, int button = 1, int *index = NULL) {
    std::vector<Step> steps;
    auto target = std::make_shared<int>(-1);
    steps.push_back([=]() {
        if (!Reference_Up()) return false;
        int i = Shown_Vertex(point);
        ObjectInstance *shown = Reference_Instance();
        EXPECT_GE(i, 0) << "no shown vertex at the point";
        if (i < 0) return true;
        *target = i;
        if (index) *index = i;
        Widget view = Reference_Widget("csgReferenceView");
        const ScreenVertex &v = shown->view_vertices[i];
        kivo_test::MoveTo(XtDisplay(view), XtWindow(view), v.sx + 3, v.sy + 3);
        kivo_test::MoveTo(XtDisplay(view), XtWindow(view), v.sx, v.sy);
        return true;
    });
    steps.push_back([=]() {
        if (*target < 0) return true;
        if (!Reference_Up()) return false;
        Widget view = Reference_Widget("csgReferenceView");
        const ScreenVertex &v = Reference_Instance()->view_vertices[*target];
        kivo_test::Click(XtDisplay(view), XtWindow(view), v.sx, v.sy, button);
        return true;
    });
    return steps;
}

// Presses a button of the reference shell ("csgRefButton", "csgRefCancelButton").
inline Step Reference_Button_Step(const char *name) {
    return [=]() {
        if (!Reference_Up()) return false;
        Widget button = Reference_Widget(name);
        kivo_test::Click(XtDisplay(button), XtWindow(button), 4, 4);
        return true;
    };
}

// Ends whatever these dialogs show, by their own callbacks.
inline void End_New_Base_Dialogs(Widget top) {
    const char *popups[] = {"Error.errDialog.Acknowledge", "Sorry.errDialog.Acknowledge",
                            "Warning.errDialog.Acknowledge"};
    for (const char *name : popups) {
        Widget w = XtNameToWidget(top, name);
        if (Viewable(w)) {
            XtCallCallbacks(w, XtNcallback, NULL);
            return;
        }
    }
    if (Object_Name_Dialog_Running() && Name_Widget("Cancel")) {
        XtCallCallbacks(Name_Widget("Cancel"), XtNcallback, NULL);
        return;
    }
    if (Reference_Selection_Running()) Reference_Cancel_Callback(NULL, NULL, NULL);
}

}  // namespace new_base_steps

#endif
