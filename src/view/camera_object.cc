// The camera object and the camera menu.
#include "view/camera_object.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <math.h>
#include <string.h>

#include "objects/scene.h"
#include "objects/quaternion.h"
#include "objects/bounds.h"
#include "objects/containers.h"
#include "objects/instances.h"
#include "objects/unit_wireframes.h"
#include "objects/wireframe.h"
#include "view/redraw.h"
#include "view/view_hooks.h"
#include "objects/window_info.h"

// Keeps the camera object in the main window in step with the scene camera and runs the menu that
// shows, hides and edits it. Camera_Object_Update reads the camera the object currently stands
// for, then scales, turns and moves the object by the difference. The DISPLAYED flag links the
// parts: it decides whether an update redraws, what the menu entry says and whether the object can
// be edited. Calls into the editor go through View_Hooks, whose entries may be null.
Widget camera_menu;
Widget camera_show_entry;

void Camera_Object_Reset(void) {
    Camera_Object_Free();
    camera_menu = NULL;
    camera_show_entry = NULL;
}

// The rotation about a unit axis whose angle has the given cosine.
static Matrix Axis_Cos_Rotation(Vector axis, double cosine) {
    return Quaternion_To_Matrix(Axis_Cos_To_Quaternion(axis, cosine));
}

// The rotation that turns unit vector from onto unit vector to. Opposite
// vectors need a half turn about an axis square to from: half_turn_axis when
// it is, else any such axis.
static Matrix Turn_Onto(Vector from, Vector to, Vector half_turn_axis) {
    Vector axis = VCross(from, to);
    double cosine = VDot(from, to);
    // Both inputs are unit vectors, so a zero cross product means they are parallel or opposite,
    // and the sign of the cosine tells which.
    if (!VZero(axis)) return Axis_Cos_Rotation(VUnit(axis), cosine);
    if (cosine > 0) return MIdentity();
    // Removes the part that lies along from: with from (0, 0, 1) and half_turn_axis (0, 1, 1), the
    // axis becomes (0, 1, 0).
    axis = VSub(half_turn_axis, VScale(VDot(half_turn_axis, from), from));
    if (VZero(axis)) axis = VCross(from, Vec(1, 0, 0));
    // Reached when from lies along x; its cross product with y cannot vanish as well.
    if (VZero(axis)) axis = VCross(from, Vec(0, 1, 0));
    return Axis_Cos_Rotation(VUnit(axis), -1.0);
}

// Ratio of two lengths; a zero denominator (a degenerate object) leaves that
// axis unscaled rather than making the matrix infinite.
static double Ratio(double numerator, double denominator) {
    if (DZero(denominator)) return 1.0;
    double r = numerator / denominator;
    return isfinite(r) ? r : 1.0;
}

void Camera_Object_Update(unsigned char redraw) {
    ObjectInstance *c = &current_scene.camera_object;
    // Nothing to do until the object has its vertices and the four features used below.
    if (!c->world_vertices || c->num_features < 4) return;
    const Camera &k = current_scene.camera;
    Camera o = current_scene.camera;
    Camera_From_Object(&o);

    // Feature locations sit relative to the displacement: only matrices act on them.
    Vector q0 = MVMul(c->inverse, c->features[0].location);
    // Both points go back to object space through the old inverse, before the scaling below
    // changes the transformation.
    Vector q3 = MVMul(c->inverse, c->features[3].location);

    // Scale first, from what the object shows now.
    double half_v = M_PI / 360.0;
    Matrix s = MIdentity();
    // Each ratio compares half plane sizes, wanted over shown; x follows the vertical angle and y
    // the horizontal. At 90 degrees both, eye distances of 10 and 5 give a scale of 2.
    s.x.x = Ratio(k.eye_distance * tan(k.vfov * half_v), o.eye_distance * tan(o.vfov * half_v));
    s.y.y = Ratio(k.eye_distance * tan(k.hfov * half_v), o.eye_distance * tan(o.hfov * half_v));
    s.z.z = Ratio(k.eye_distance, o.eye_distance);
    Transformation t = c->transform;
    // Multiplying on the right scales along the object's own axes, before its present rotation
    // acts.
    t.matrix = Matrix_Multiply(t.matrix, s);
    Transform_Instance(c, t, 1);
    c->features[0].location = MVMul(c->transform.matrix, q0);
    c->features[3].location = MVMul(c->transform.matrix, q3);

    // Turn the line of sight onto the camera's, then roll the up side onto its.
    Vector d = VUnit(VSub(k.look_at, k.location));
    Vector d0 = VUnit(VSub(o.look_at, o.location));
    // If the sight has to reverse, the half turn goes about the up vector, which keeps the object
    // upright.
    Matrix r1 = Turn_Onto(d0, d, o.up);
    Vector n = VUnit(MVMul(r1, VCross(d0, o.up)));
    Vector m = VUnit(VCross(d, k.up));
    // Both side vectors are square to d, so this turn is about the line of sight and leaves the
    // aim of r1 intact. Passing d covers the case of opposite sides.
    Matrix r2 = Turn_Onto(n, m, d);
    Matrix r = Matrix_Multiply(r2, r1);

    t = c->transform;
    t.matrix = Matrix_Multiply(r, t.matrix);
    // Puts the object's point (0, 0, 1) on the camera's location: if the matrix takes it to (0, 0,
    // 2) and the location is (5, 0, 0), the displacement is (5, 0, -2).
    t.displacement = VSub(k.location, MVMul(t.matrix, Vec(0, 0, 1)));
    Transform_Instance(c, t, 1);
    // Only the rotation is applied, as the scaling of features 0 and 3 is already in their
    // locations.
    for (int i = 0; i < 4; i++) c->features[i].location = MVMul(r, c->features[i].location);

    const ViewHooks *hooks = View_Hooks();
    // When the hook reports dependents, their bounds are updated and the redraw below is skipped.
    if (hooks->maintain_dependencies && hooks->maintain_dependencies(c, &main_window, 1)) {
        Update_Screen_Bounds(*hooks->dependents);
    } else if (redraw && (c->flags & DISPLAYED)) {
        Redraw_View(&main_window, NULL, REDRAW_PROJECT);
        // The box is taken after the redraw, which projects the view vertices it is measured from.
        c->screen_box = Screen_Bounds(c->view_vertices, c->num_real_vertices);
    }
    if (hooks->free_dependencies) hooks->free_dependencies();
}

// ---- the camera menu ----

static void Set_Show_Label(const char *label) {
    if (camera_show_entry) XtVaSetValues(camera_show_entry, XtNlabel, label, NULL);
}

void Update_Camera_Show_Label(void) {
    // The label names what a click will do, not the present state.
    Set_Show_Label((current_scene.camera_object.flags & DISPLAYED) ? "Hide" : "Show");
}

void Camera_Show_Callback(Widget, XtPointer, XtPointer) {
    ObjectInstance *c = &current_scene.camera_object;
    if (c->flags & DISPLAYED) {
        // A hidden object must not stay selected or open for editing, so it also leaves both lists
        // below.
        c->flags &= ~(unsigned)(DISPLAYED | SELECTED);
        InstanceList node = Find_Element(c, main_window.edit_list);
        if (node && View_Hooks()->remove_edit_instance)
            View_Hooks()->remove_edit_instance(&main_window, node);
        node = Find_Element(c, main_window.selected);
        if (node) {
            // The head has to move on before its node is deleted, or the window would keep a
            // pointer to a removed node.
            if (node == main_window.selected) main_window.selected = node->next;
            Delete_Element(node);
        }
        Redraw_View(&main_window, NULL, 0);
        Set_Show_Label("Show");
    } else {
        c->flags |= DISPLAYED;
        Redraw_View(&main_window, NULL, REDRAW_PROJECT);
        c->screen_box = Screen_Bounds(c->view_vertices, c->num_real_vertices);
        Set_Show_Label("Hide");
    }
}

void Camera_Edit_Object_Callback(Widget, XtPointer, XtPointer) {
    if (!(current_scene.camera_object.flags & DISPLAYED)) return;
    InstanceList list = NULL;
    Append_Element(&list, &current_scene.camera_object);
    // The list is only a carrier for this call and is freed here whether or not the hook exists.
    if (View_Hooks()->add_edit_instances) View_Hooks()->add_edit_instances(&main_window, list, 1);
    Free_List(list);
}

void Create_Camera_Menu(void) {
    camera_menu =
        XtCreatePopupShell("cameraMenu", simpleMenuWidgetClass, main_window.shell, NULL, 0);
    Widget entry = XtCreateManagedWidget("Edit Values", smeBSBObjectClass, camera_menu, NULL, 0);
    XtAddCallback(entry, XtNcallback, Edit_Camera_Callback, NULL);
    // Kept in a global because its label changes later, unlike those of the other entries.
    camera_show_entry = XtCreateManagedWidget("Show", smeBSBObjectClass, camera_menu, NULL, 0);
    XtAddCallback(camera_show_entry, XtNcallback, Camera_Show_Callback, NULL);
    entry = XtCreateManagedWidget("Edit Object", smeBSBObjectClass, camera_menu, NULL, 0);
    XtAddCallback(entry, XtNcallback, Camera_Edit_Object_Callback, NULL);
}
