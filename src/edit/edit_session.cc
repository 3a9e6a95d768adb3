// Open edits on the edit stack: pushing, resuming, closing and popping them,
// their draw lists, point picking within an edit, and the edited object's
// world vertices and face normals under a transformation.
#include "edit/edit_session.h"

#include <X11/Intrinsic.h>
#include <stdlib.h>
#include <string.h>

#include "objects/scene.h"
#include "edit/callbacks.h"
#include "edit/edit_window.h"
#include "view/point_select.h"
#include "edit/undo.h"
#include "objects/dependencies.h"
#include "objects/object_types.h"
#include "objects/torus.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"
#include "view/camera_object.h"
#include "edit/draw_edit.h"
#include "view/redraw.h"
#include "objects/window_info.h"
#include "view/window_input.h"

#define EDIT_STACK_GROWTH 5

EditInfo *edit_stack = NULL;
int edit_stack_count = 0;
int edit_stack_capacity = 0;

// Points into the stack array, so the result should not be kept across an Edit_Push, which can
// reallocate that array.
EditInfo *Current_Edit(void) {
    return edit_stack_count > 0 ? &edit_stack[edit_stack_count - 1] : NULL;
}

ObjectInstance *Edited_Instance(void) {
    EditInfo *edit = Current_Edit();
    return edit ? edit->instance : NULL;
}

// Searches the whole stack, so an edit that was closed but still waits below the top counts as
// open.
int Is_Being_Edited(ObjectInstance *instance) {
    if (!instance) return 0;
    for (int i = 0; i < edit_stack_count; i++)
        if (edit_stack[i].instance == instance) return 1;
    return 0;
}

void Edit_Ring_Bell(EditInfo *edit) {
    WindowInfo *window = edit ? edit->window : NULL;
    Widget widget = window && window->view_widget ? window->view_widget : main_window.shell;
    // A percent of 0 rings at the keyboard's base volume. With neither a view nor a main shell,
    // nothing happens.
    if (widget) XBell(XtDisplay(widget), 0);
}

void Edit_Instance(WindowInfo *window, InstanceList element) {
    if (!window || !element || !element->instance) return;
    // Two records for one object would both work on the same instance, so a second request at
    // whatever depth only rings the bell.
    if (Is_Being_Edited(element->instance)) {
        Edit_Ring_Bell(NULL);
        return;
    }
    // Only the first edit enters edit mode. A later one closes the current edit before the push,
    // while Current_Edit still returns the older record.
    if (edit_stack_count == 0)
        Enter_Edit_Mode(window);
    else
        Edit_Close(Current_Edit());
    Edit_Push(window, element);
    Edit_Resume();
}

EditInfo *Edit_Push(WindowInfo *window, InstanceList element) {
    // Capacity goes from 0 to 5 on the first push and to 10 on the sixth.
    if (edit_stack_count == edit_stack_capacity) {
        int capacity = edit_stack_capacity + EDIT_STACK_GROWTH;
        edit_stack = More(edit_stack, EditInfo, capacity);
        // New slots must start zeroed: the code below reads feature_capacity and feature_data
        // before writing them, and Edit_Stack_Reset frees feature_data in each slot, used or not.
        for (int i = edit_stack_capacity; i < capacity; i++) {
            memset(&edit_stack[i], 0, sizeof(EditInfo));
            edit_stack[i].feature_capacity = 0;
            edit_stack[i].undo_stack = edit_stack[i].redo_stack = NULL;
        }
        edit_stack_capacity = capacity;
    }
    EditInfo *edit = &edit_stack[edit_stack_count++];
    ObjectInstance *instance = element->instance;
    edit->window = window;
    edit->element = element;
    edit->instance = instance;
    // The old pointers are overwritten, not freed, so a reused slot must have had its lists
    // released, by Edit_Close or Edit_Stack_Reset, before it was popped.
    edit->draw_list = edit->others = edit->self_list = NULL;
    edit->drag_transform = TIdentity();

    // Features 1 and 2 give the major and minor axes and the third is their cross product; reading
    // them needs at least three features.
    if (instance->num_features > 2) {
        edit->axes.x = instance->features[1].location;
        edit->axes.y = instance->features[2].location;
        edit->axes.z = VCross(edit->axes.x, edit->axes.y);
    } else {
        edit->axes = MIdentity();
    }
    edit->axes_inverse = Matrix_Invert(edit->axes);

    int n = instance->num_features;
    // The array only grows: a slot that held 7 records keeps them when the next object needs 3.
    if (n > edit->feature_capacity) {
        edit->feature_data = More(edit->feature_data, FeatureData, n);
        edit->feature_capacity = n;
    }
    for (int i = 0; i < n; i++) {
        FeatureData *d = &edit->feature_data[i];
        // Clears leftovers and freshly grown memory alike. Edit_Pop must already have freed the
        // drawing arrays, as their pointers are lost here.
        memset(d, 0, sizeof(*d));
        // Only the displacement is added, not the transform's matrix: location (1,0,0) with
        // displacement (5,0,0) gives (6,0,0).
        d->world = VAdd(instance->features[i].location, instance->transform.displacement);
    }

    edit->select_point = 0;
    edit->modify_pending = 0;
    edit->drag_kind = DRAG_NONE;
    edit->active_feature = 0;
    edit->active_constraint = 0;
    return edit;
}

static void Free_Edit_Lists(EditInfo *edit) {
    Free_List(edit->self_list);
    // others is the tail of draw_list: freeing draw_list frees both.
    Free_List(edit->draw_list);
    // Clearing the pointers lets this run again on the same record, as when Edit_Stack_Reset
    // follows Edit_Close.
    edit->self_list = edit->draw_list = edit->others = NULL;
}

void Edit_Build_Lists(EditInfo *edit) {
    if (!edit || !edit->window) return;
    Free_Edit_Lists(edit);
    WindowInfo *window = edit->window;
    Insert_Element(&edit->self_list, edit->instance);

    InstanceList scratch = NULL;
    Insert_Element(&scratch, &window->axes);
    if (window == &main_window && (current_scene.camera_object.flags & DISPLAYED))
        Insert_Element(&scratch, &current_scene.camera_object);
    // The union has to own its nodes, since scratch is freed right after it.
    edit->others = List_Union(scratch, *window->all_instances);
    Free_List(scratch);

    // The edited instance is taken out of others because it heads draw_list itself; left in, it
    // would be listed twice. The head moves on before its node is deleted.
    InstanceList self = Find_Element(edit->instance, edit->others);
    if (self) {
        if (edit->others == self) edit->others = self->next;
        Delete_Element(self);
    }

    Insert_Element(&edit->draw_list, edit->instance);
    Merge_Lists(&edit->draw_list, edit->others);
}

int Edit_Resume(void) {
    EditInfo *edit = Current_Edit();
    if (!edit) return 0;
    // The lists come first because the redraw below uses draw_list.
    Edit_Build_Lists(edit);
    Collect_Dependents(edit->instance, NULL, 0, 1, &dependents_list, 1, 1);
    Show_Edit_Shell(edit);
    Redraw_View(edit->window, edit->draw_list, REDRAW_PROJECT);
    return 1;
}

// The record stays on the stack with its instance and features, so Edit_Resume can set it up again
// once it is back on top; its undo history does not survive.
void Edit_Close(EditInfo *edit) {
    if (!edit) return;
    if (edit->modify_pending) End_Feature_List_Select(edit);
    ObjectInstance *instance = edit->instance;
    instance->flags |= DISPLAYED;
    // Done before Free_Dependencies, while the dependents list still exists.
    if (!maintain_enabled) Maintain_Dependencies(instance, edit->window, 0);
    Free_Dependencies();
    if (instance == &current_scene.camera_object) Camera_From_Object(&current_scene.camera);
    Free_Edit_Lists(edit);
    Free_Undo_Stacks(edit);
}

// Must be given the top record: the arrays freed are those of the argument, but the slot dropped
// is the last one. The instance must still be alive, as its feature count is read.
void Edit_Pop(EditInfo *edit) {
    if (!edit || edit_stack_count == 0) return;
    int n = edit->instance ? edit->instance->num_features : 0;
    // Keeps the loop inside the allocated records if the instance has more features than it had at
    // the push.
    if (n > edit->feature_capacity) n = edit->feature_capacity;
    for (int i = 0; i < n; i++) {
        FeatureData *d = &edit->feature_data[i];
        if (d->num_handle_points) free(d->handle_points);
        if (d->num_shape_points) free(d->shape_points);
        if (d->num_markers) free(d->markers);
        d->handle_points = NULL;
        d->shape_points = NULL;
        d->markers = NULL;
        d->num_handle_points = d->num_shape_points = d->num_markers = 0;
    }
    edit_stack_count--;
}

void Edit_Stack_Reset(void) {
    while (edit_stack_count > 0) {
        EditInfo *edit = Current_Edit();
        // Edit_Pop releases neither lists nor undo records, so both go first.
        Free_Edit_Lists(edit);
        Free_Undo_Stacks(edit);
        Edit_Pop(edit);
    }
    Free_Dependencies();
    // Runs to the capacity, not the count, because popped slots keep their feature_data.
    for (int i = 0; i < edit_stack_capacity; i++) free(edit_stack[i].feature_data);
    free(edit_stack);
    edit_stack = NULL;
    edit_stack_count = edit_stack_capacity = 0;
    highlighted_feature = NO_FEATURE;
    current_edit_cursor = 0;
    default_edit_cursor = 0;
}

// ---- point picking within the edit ----

static Window View_Window(WindowInfo *window) {
    // An unrealized widget has no X window yet; 0 tells the caller to skip drawing.
    if (!window || !window->view_widget || !XtIsRealized(window->view_widget)) return 0;
    return XtWindow(window->view_widget);
}

void Edit_Begin_Select_Mode(EditInfo *edit) {
    if (!edit) return;
    WindowInfo *window = edit->window;
    // XOR drawings: drawing them again takes them off.
    Draw_Feature_Constraints(window, 0, edit, 0);
    Draw_Features(window, 0, edit, 1);
    Start_Select_Point();
    Window view = View_Window(window);
    if (view) {
        Highlight_Pointer_Position(view);
        Draw_Selection_Markers(view);
    }
}

void Edit_End_Select_Mode(EditInfo *edit, int redraw) {
    if (!edit) return;
    WindowInfo *window = edit->window;
    // With redraw 0 the overlays taken off by Edit_Begin_Select_Mode stay off the screen.
    edit->select_point = 0;
    Leave_Select_Point_Mode(window);
    Set_Edit_Shell_Sensitive(1, -1);
    if (redraw) {
        Draw_Features(window, 0, edit, 0);
        Draw_Feature_Constraints(window, 0, edit, 1);
    }
}

// ---- world vertices and normals ----

void Edit_World_Vertices(Transformation t, EditInfo *edit) {
    if (!edit || !edit->instance) return;
    ObjectInstance *o = edit->instance;
    int n = o->num_vertices;
    Vector *world = o->world_vertices;
    if (!world || n <= 0) return;
    const ObjectTypeRow *row = o->base ? Object_Type_Row(o->base->type) : NULL;
    TypeData data = row ? row->type_data : NO_TYPE_DATA;
    if (data == MAJOR_RADIUS) {
        double radius = o->species ? *(double *)o->species : 2.0;
        // Vertices are rebuilt untransformed on each call because the next loop overwrites them in
        // place; otherwise successive transformations would pile up.
        Torus_Compute_Vertices(world, n, radius);
        for (int i = 0; i < n; i++) world[i] = TPoint(t, world[i]);
    } else if (SpeciesPatch *patch = Instance_Control_Points(o)) {
        if (patch->compute_vertices) patch->compute_vertices(o, world, o->num_real_vertices, n);
        for (int i = 0; i < n; i++) world[i] = TPoint(t, world[i]);
    } else if (o->wireframe) {
        // With 10 vertices in the instance and 8 in the wireframe, 8 are written and the last 2
        // keep their values.
        int m = n < o->wireframe->num_vertices ? n : o->wireframe->num_vertices;
        for (int i = 0; i < m; i++) world[i] = TPoint(t, o->wireframe->vertices[i]);
    }
}

// Divided by its length, except a normal that is zero within the tolerance.
static Vector Normalised(Vector v) {
    // Returning early avoids a division by zero. Otherwise (0,3,4) has length 5 and becomes
    // (0,0.6,0.8).
    if (VZero(v)) return v;
    return VScale(1.0 / VMod(v), v);
}

void Edit_Update_Normals(Matrix m, EditInfo *edit) {
    if (!edit || !edit->instance) return;
    ObjectInstance *o = edit->instance;
    o->inverse = Matrix_Invert(m);
    // Normals need the inverse transpose to stay perpendicular under uneven scaling. Doubling x
    // turns normal (1,1,0) into (0.5,1,0), still at right angles to the edge (1,-1,0), which
    // becomes (2,-1,0). So m must be invertible.
    Matrix normal_matrix = MTrans(o->inverse);
    // With no base the type is -1, which leads to the wireframe branch.
    int type = o->base ? (int)o->base->type : -1;
    if (type == triangle_obj && o->species) {
        SpeciesPatch *patch = (SpeciesPatch *)o->species;
        if (!patch->face_normals || !o->face_normals || o->num_faces < 1) return;
        Vector normal = Vec(0, 0, 0);
        patch->face_normals(o, &normal);
        // A triangle has one face; its normal is computed from the patch, then transformed and
        // scaled to unit length.
        o->face_normals[0] = Normalised(MVMul(normal_matrix, normal));
        return;
    }
    if (type == bezier_obj && o->species) {
        SpeciesPatch *patch = (SpeciesPatch *)o->species;
        // The patch's function fills the array itself, and its values are kept as they come,
        // without normal_matrix or Normalised.
        if (patch->face_normals && o->face_normals) patch->face_normals(o, o->face_normals);
        return;
    }
    if (!o->wireframe || !o->face_normals) return;
    // The smaller count keeps both arrays in bounds.
    int faces = o->num_faces < o->wireframe->num_faces ? o->num_faces : o->wireframe->num_faces;
    for (int i = 0; i < faces; i++)
        o->face_normals[i] = Normalised(MVMul(normal_matrix, o->wireframe->faces[i].normal));
}
