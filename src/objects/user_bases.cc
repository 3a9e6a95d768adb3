/*
 * Creates, deletes, copies, exports and reassigns user-defined base objects, tying the base table
 * to the menus, choosers, dialogs and view windows. Each Add function fills a fresh record and
 * passes it to Enter_User_Base, which enters it in the table and counts it; the Delete functions
 * check for instances and open edits, then leave through Remove_User_Base. Modifying a CSG base
 * with instances takes two steps: Delete_CSG_Base remembers it in modify_base, and
 * Modify_Base_Answer later acts on the choice. A change of base likewise remembers its window
 * first and applies the chosen base to that window's selection afterwards.
 */
#include "csg/aggregate.h"
#include "csg/aggregate_window.h"
#include "objects/user_bases.h"

#include <stdlib.h>
#include <string.h>

#include "app/base_dialogs.h"
#include "app/base_select.h"
#include "objects/scene.h"
#include "app/new_object.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree.h"
#include "csg/csg_tree_list.h"
#include "csg/csg_window.h"
#include "objects/constraint_types.h"
#include "edit/edit_session.h"
#include "export/opengl.h"
#include "export/vrml.h"
#include "files/base_file.h"
#include "files/off.h"
#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "objects/density.h"
#include "objects/dependencies.h"
#include "objects/dialog_utils.h"
#include "objects/instances.h"
#include "objects/simplify.h"
#include "objects/triangulate.h"
#include "objects/utils.h"
#include "objects/wireframe.h"
#include "view/redraw.h"
#include "objects/window_info.h"

// Counter_Changed moves these by one as a base enters or leaves the table, and a move to or from
// zero switches the menus of that kind.
int num_csg_bases = 0;
int num_wireframe_bases = 0;
int num_aggregate_bases = 0;

// The CSG base the "Modify" dialog was opened for, and the window whose
// selection a change of base applies to.
static BaseObject *modify_base = NULL;
// Stays set after a choice is applied, so further choices go to the same window until another is
// set or User_Bases_Reset clears it.
static WindowInfo *change_base_window = NULL;

// Writes the counters directly, without Counter_Changed, so no menu changes its sensitivity here.
// Both remembered pointers are dropped too, so a late dialog answer or base choice finds NULL and
// does nothing.
void User_Bases_Reset(void) {
    num_csg_bases = num_wireframe_bases = num_aggregate_bases = 0;
    modify_base = NULL;
    change_base_window = NULL;
}

BaseObject *Modify_Dialog_Base(void) { return modify_base; }
WindowInfo *Change_Base_Window(void) { return change_base_window; }
void Set_Change_Base_Window(WindowInfo *window) { change_base_window = window; }

// A chooser picture names its own base; without one (or when it names none)
// the base argument is used.
static BaseObject *Resolve_Base(Widget picture, BaseObject *base) {
    // The picture wins over the argument: callbacks may pass both, while Delete_User_Base passes
    // NULL for the picture and relies on the argument alone.
    if (picture) {
        BaseObject *shown = Picture_Base(picture);
        if (shown) return shown;
    }
    return base;
}

// Any type other than csg_obj and wireframe_obj is counted as an aggregate, so callers must pass
// one of the three user types. Menus are touched just when the count crosses zero: 0 to 1 gives
// state 1, 1 to 0 gives state 0, and 1 to 2 leaves state at -1 and returns early.
static void Counter_Changed(int type, int delta) {
    int *counter = type == csg_obj ? &num_csg_bases
                 : type == wireframe_obj ? &num_wireframe_bases
                 : &num_aggregate_bases;
    int before = *counter;
    *counter += delta;
    // With the counter at 0, a delta of -1 is put back to 0; before is 0 as well, so neither test
    // below fires and the menus stay as they are.
    if (*counter < 0) *counter = 0;
    int state = -1;
    if (before == 0 && *counter > 0) state = 1;
    if (before > 0 && *counter == 0) state = 0;
    if (state < 0) return;
    if (type == csg_obj)
        Set_CSG_Base_Menus_Sensitive(state);
    else if (type == wireframe_obj)
        Set_Wireframe_Base_Menus_Sensitive(state);
    else
        Set_Aggregate_Base_Menus_Sensitive(state);
}

// Fields not set here start as zero or NULL, and the callers fill in wireframes, max_level and
// tree. The name is duplicated, so the caller keeps its own string. The feature methods are the
// same for all three kinds, which is why Change_Instance_Base can swap one user base for another
// without rebuilding features.
static BaseObject *New_User_Base(ObjectType type, const char *name, int reference_vertex) {
    BaseObject *base = New(BaseObject, 1);
    memset(base, 0, sizeof(*base));
    base->name = Strdup_Or_Exit(name ? name : "");
    base->type = type;
    base->reference_vertex = reference_vertex;
    base->create_features = Create_Generic_Features;
    base->destroy_features = Generic_Destroy_Attributes;
    return base;
}

// What every kind does after its own fields are set.
static BaseObject *Enter_User_Base(BaseObject *base) {
    // max_level is the highest index, not a count: a base with max_level 2 has three display
    // wireframes, 0 to 2. Edge tables that already exist are kept.
    for (int level = 0; level <= base->max_level; level++) {
        Wireframe *w = base->display_wireframes[level];
        if (w && !w->edges) Wireframe_Build_Edges(w);
    }
    // The type must be tested before the cast, because an aggregate keeps an AggregateData in the
    // same tree field.
    if (base->type == csg_obj && base->tree) CSG_Tree_Bounds((CSGNode *)base->tree);
    base->instances = New(ObjectInstance *, 1);
    base->num_instances = 0;
    base->max_instances = 1;
    Add_Base_To_Table(base);
    // Counted after the table entry is made; Remove_User_Base mirrors this, taking the base out of
    // the table before counting it down.
    Counter_Changed(base->type, 1);
    scene_changed = 1;
    return base;
}

// The base stores root and both wireframe arrays themselves, not copies, so the caller must not
// free them after success. Each array needs max_level + 1 entries. When NULL is returned nothing
// has been taken over.
BaseObject *Add_CSG_Base(CSGNode *root, const char *name, int max_level, Wireframe **triangulated,
                         Wireframe **display, int reference_vertex, unsigned char full) {
    if (!triangulated || max_level < 0) return NULL;
    BaseObject *base = New_User_Base(csg_obj, name, reference_vertex);
    base->tree = root;
    base->max_level = (int16_t)max_level;
    base->triangulated_wireframes = triangulated;
    if (display) {
        base->display_wireframes = display;
    } else {
        // Without display wireframes, one is derived for each level from the triangulated mesh.
        // Both branches yield a separate wireframe, so the display and triangulated arrays never
        // share one.
        base->display_wireframes = New(Wireframe *, max_level + 1);
        for (int level = 0; level <= max_level; level++) {
            Wireframe *simple = Simplify_Wireframe(triangulated[level]);
            // An inconsistent mesh cannot be simplified; show it as it is.
            base->display_wireframes[level] = simple ? simple : Copy_Wireframe(triangulated[level]);
        }
    }
    base->full_wireframe = full;
    return Enter_User_Base(base);
}

// Takes over wireframe, and triangulated when given; otherwise the triangulation is made from
// wireframe. There is a single level, so both arrays have one entry.
BaseObject *Add_Wireframe_Base(const char *name, Wireframe *wireframe, Wireframe *triangulated,
                               int reference_vertex) {
    if (!wireframe) return NULL;
    BaseObject *base = New_User_Base(wireframe_obj, name, reference_vertex);
    base->max_level = 0;
    base->display_wireframes = New(Wireframe *, 1);
    base->display_wireframes[0] = wireframe;
    base->triangulated_wireframes = New(Wireframe *, 1);
    base->triangulated_wireframes[0] = triangulated ? triangulated : Triangulate_Wireframe(wireframe);
    return Enter_User_Base(base);
}

BaseObject *Add_Aggregate_Base(InstanceList members, const char *name, Wireframe *wireframe,
                               Wireframe *triangulated, int reference_vertex) {
    if (!wireframe) return NULL;
    BaseObject *base = New_User_Base(aggregate_obj, name, reference_vertex);
    base->max_level = 0;
    base->display_wireframes = New(Wireframe *, 1);
    base->display_wireframes[0] = wireframe;
    // The members' own meshes are preferred for the triangulation, and the display wireframe is
    // triangulated when combining them yields nothing. Both fallbacks must come before the bounds
    // are computed, since those are read from the triangulated vertices.
    if (!triangulated) triangulated = Combine_Wireframes(members, 0, 3);
    if (!triangulated) triangulated = Triangulate_Wireframe(wireframe);
    base->triangulated_wireframes = New(Wireframe *, 1);
    base->triangulated_wireframes[0] = triangulated;
    AggregateData *data = New(AggregateData, 1);
    data->members = members;
    // The bounds cover just the first num_real_vertices entries; vertices stored after those do
    // not widen the box.
    data->bounds = Bounds_From_Vertices(triangulated->vertices, triangulated->num_real_vertices);
    base->tree = data;
    return Enter_User_Base(base);
}

// ---- selection and marks ----

void Select_Base_Instances(BaseObject *base, int on) {
    // Sets or clears SELECTED on the instances of the base whichever window they are in, then
    // redraws once per window rather than once per instance. The CSG and aggregate windows are
    // skipped while they have no view widget.
    if (!base) return;
    for (int i = 0; i < base->num_instances; i++) {
        if (on)
            base->instances[i]->flags |= SELECTED;
        else
            base->instances[i]->flags &= ~(unsigned)SELECTED;
    }
    Redraw_View(&main_window, NULL, 0);
    if (csg_window.view_widget) Redraw_View(&csg_window, NULL, 0);
    if (aggregate_window.view_widget) Redraw_View(&aggregate_window, NULL, 0);
}

// Marks the instances found in the main, CSG or aggregate window and returns 1 if there was at
// least one. Instances in none of the three lists stay unmarked; Delete_CSG_Base passes the result
// to the Modify dialog as its sensitivity.
int Mark_Base_Instances(BaseObject *base) {
    if (!base) return 0;
    int marked = 0;
    WindowInfo *windows[3] = {&main_window, &csg_window, &aggregate_window};
    for (int i = 0; i < base->num_instances; i++) {
        ObjectInstance *instance = base->instances[i];
        for (int w = 0; w < 3; w++) {
            if (Find_Element(instance, windows[w]->all_instances)) {
                instance->flags |= MARKED;
                marked = 1;
                break;
            }
        }
    }
    return marked;
}

// ---- deleting ----

static int Tree_Being_Edited(CSGNode *node) {
    // Objects hang on the leaves, so inner nodes just combine the answers of their two subtrees.
    // An empty subtree or a leaf without an instance counts as not being edited.
    if (!node) return 0;
    if (node->op == LEAF) return node->instance && Is_Being_Edited(node->instance);
    return Tree_Being_Edited(node->left) || Tree_Being_Edited(node->right);
}

static int Members_Being_Edited(AggregateData *data) {
    if (!data) return 0;
    for (InstanceList node = data->members; node; node = node->next)
        if (Is_Being_Edited(node->instance)) return 1;
    return 0;
}

// The base leaves the table and the program; its tree or members are the caller's.
static void Remove_User_Base(BaseObject *base) {
    // The type is read first because the record is gone by the time the count is lowered.
    // modify_base is cleared for the same reason: a later dialog answer must not reach a freed
    // base.
    int type = base->type;
    if (modify_base == base) modify_base = NULL;
    Remove_Base_From_Table(base);
    base->tree = NULL;
    Free_Base_Wireframes_And_Record(base);
    Counter_Changed(type, -1);
    scene_changed = 1;
}

// With delete_flag the base and its tree are destroyed, and instances or an open edit refuse that.
// Without it the tree goes back to the CSG window for editing, or, if there are instances, the
// Modify dialog opens and the base stays. So a return of 1 can mean that the dialog was opened,
// not that the base is gone.
int Delete_CSG_Base(Widget picture, BaseObject *base, int delete_flag) {
    base = Resolve_Base(picture, base);
    if (!base || base->type != csg_obj || Base_Table_Index(base) < 0) return 0;
    int position = Base_Type_Position(base);

    if (base->num_instances > 0) {
        // Selecting the instances shows the user which objects stand in the way. In the dialog
        // case they stay selected until Modify_Base_Answer unselects them.
        Select_Base_Instances(base, 1);
        if (delete_flag) {
            Popup_Error("Object has instances!", NULL, "Error");
            Select_Base_Instances(base, 0);
            return 0;
        }
        int sensitive = Mark_Base_Instances(base);
        modify_base = base;
        Popup_Modify_Dialog(base, sensitive);
        return 1;
    }
    // Freeing the tree would pull its objects from under an open edit session.
    if (delete_flag && Tree_Being_Edited((CSGNode *)base->tree)) {
        Popup_Error("Object is being edited!", NULL, "Error");
        return 0;
    }

    // The edited-base state and the chooser entry are dealt with while the base still exists. The
    // position was taken earlier, when the base was still in the table.
    Forget_Edited_Base(base);
    Base_Select_Remove(csg_obj, position);
    // The tree pointer must be saved here, since Remove_User_Base clears the field and frees the
    // record.
    CSGNode *tree = (CSGNode *)base->tree;
    Remove_User_Base(base);
    if (tree) {
        if (delete_flag) {
            Free_CSG_Tree(tree, 1);
        } else {
            // The tree itself moves to the CSG window, not a copy, as the base that held it no
            // longer exists.
            Add_CSG_Tree_With_Widgets(tree, 1, NULL);
            Layout_CSG_Tree_Widget();
        }
    }
    return 1;
}

// Instances always refuse the deletion; unlike a CSG base there is no Modify path. There is no
// tree to release either.
int Delete_Wireframe_Base(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!base || base->type != wireframe_obj || Base_Table_Index(base) < 0) return 0;
    int position = Base_Type_Position(base);
    if (base->num_instances > 0) {
        Popup_Error("Object has instances!", NULL, "Error");
        return 0;
    }
    Base_Select_Remove(wireframe_obj, position);
    Remove_User_Base(base);
    return 1;
}

int Delete_Aggregate_Base(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!base || base->type != aggregate_obj || Base_Table_Index(base) < 0) return 0;
    int position = Base_Type_Position(base);
    if (base->num_instances > 0) {
        Popup_Error("Object has instances!", NULL, "Error");
        return 0;
    }
    // Fetched before the removal, which clears base->tree, and freed after it. The check on the
    // members comes first because freeing the data under an open edit is to be refused.
    AggregateData *data = (AggregateData *)base->tree;
    if (Members_Being_Edited(data)) {
        Popup_Error("Object is being edited!", NULL, "Error");
        return 0;
    }
    Base_Select_Remove(aggregate_obj, position);
    Remove_User_Base(base);
    if (data) Free_Aggregate_Data(data);
    return 1;
}

// Passes delete_flag 1 for CSG bases, so this path never opens the Modify dialog. Types other than
// the three user kinds return 0 and are left alone.
int Delete_User_Base(BaseObject *base) {
    if (!base) return 0;
    switch (base->type) {
    case csg_obj: return Delete_CSG_Base(NULL, base, 1);
    case wireframe_obj: return Delete_Wireframe_Base(NULL, base);
    case aggregate_obj: return Delete_Aggregate_Base(NULL, base);
    default: return 0;
    }
}

// The base keeps its tree and the CSG window gets a copy, so edits to the copy leave the base as
// it is.
void Copy_CSG_Base(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!base || base->type != csg_obj || !base->tree) return;
    CSGNode *copy = Copy_CSG_Tree((CSGNode *)base->tree, NULL);
    if (copy) Add_CSG_Tree(copy, 1, NULL);
    scene_changed = 1;
    Layout_CSG_Tree_Widget();
}

// The remembered base is cleared before anything else, so a second answer has no effect. The table
// lookup covers a base that left the table while the dialog was open. Just MODIFY_INSTANCES passes
// the base along with the copied tree; MODIFY_COPY passes NULL, and any other answer merely
// unselects the instances.
void Modify_Base_Answer(int answer) {
    BaseObject *base = modify_base;
    modify_base = NULL;
    if (!base || Base_Table_Index(base) < 0) return;
    if (answer == MODIFY_COPY || answer == MODIFY_INSTANCES) {
        CSGNode *copy = base->tree ? Copy_CSG_Tree((CSGNode *)base->tree, NULL) : NULL;
        Select_Base_Instances(base, 0);
        if (copy) Add_CSG_Tree(copy, 1, answer == MODIFY_INSTANCES ? base : NULL);
        scene_changed = 1;
        Layout_CSG_Tree_Widget();
    } else {
        Select_Base_Instances(base, 0);
    }
}

// ---- change of base ----

static void Free_Type_Data(ObjectInstance *instance, int type) {
    // The control points are a block of their own and must go before the record that points to
    // them. For types other than torus, triangle and bezier the pointer is cleared without freeing
    // anything.
    if (!instance->species) return;
    if (type == triangle_obj || type == bezier_obj) {
        SpeciesPatch *patch = (SpeciesPatch *)instance->species;
        free(patch->control_points);
    }
    if (type == torus_obj || type == triangle_obj || type == bezier_obj) free(instance->species);
    instance->species = NULL;
}

// References of other objects whose meaning depends on this object's type
// (control points, parameters, points on a torus of its own radius) are
// turned into points where they are now.
struct TypeBoundRefs {
    ObjectInstance *target;
    int old_type;
};

static void Cut_Type_Bound_Reference(ReferenceSpec *spec, ObjectInstance *referrer, void *a, void *,
                                     int origin) {
    TypeBoundRefs *refs = (TypeBoundRefs *)a;
    // The walk visits the referrer's specs whatever they point at, so those aimed at other objects
    // are passed over here.
    if (spec->target.instance != refs->target) return;
    if (spec->kind == VERTEX || spec->kind == PARAMETER ||
        (spec->kind == REFERENCE && refs->old_type == torus_obj))
        Convert_Reference(spec, referrer, Same_Instance, refs->target, origin);
}

// Dependencies are removed before the specs are freed, because Remove_Dependency is given a
// pointer into that array. The feature ends up empty and can take over another constraint list, as
// Rebuild_For_Type has it do.
static void Release_Constraints(ObjectInstance *instance, Feature *feature) {
    for (int c = 0; c < feature->num_constraints; c++) {
        Constraint *constraint = feature->constraints + c;
        for (int s = 0; s < constraint->num_specs; s++) Remove_Dependency(constraint->specs + s, instance);
        free(constraint->name);
        free(constraint->specs);
    }
    free(feature->constraints);
    feature->constraints = NULL;
    feature->num_constraints = 0;
}

// The features and type data of the new base's type replace the old ones;
// the origin and axis features keep their constraints where both types have
// them. Name, transformation, attributes, layer and flags stay.
static void Rebuild_For_Type(ObjectInstance *instance, int old_type) {
    // Others' references that only made sense for the old type.
    TypeBoundRefs refs = {instance, old_type};
    // Converting references can remove entries from the list being walked. If the entry at 0 goes,
    // i drops to -1 and the loop returns it to 0, so the entry now in that slot is not skipped.
    for (int i = 0; i < instance->num_dependents; i++) {
        ObjectInstance *dependent = instance->dependents[i].instance;
        int before = instance->num_dependents;
        For_Each_Instance_Spec(dependent, &refs, NULL, Cut_Type_Bound_Reference);
        if (instance->num_dependents < before) i--;  // its entry went
    }

    // The old features and attributes are set aside so that create_features starts on an instance
    // without any. It is the new base's method that runs, so the instance must already have been
    // moved to that base.
    Attributes *attributes = instance->attributes;
    Feature *old_features = instance->features;
    int old_count = instance->num_features;
    instance->attributes = NULL;
    instance->features = NULL;
    instance->num_features = 0;

    instance->base->create_features(instance);
    // The object keeps its own surface.
    if (attributes) {
        // create_features may have given the instance new attributes; these are released before
        // the saved pointer goes back, as it would otherwise overwrite them. An instance that had
        // none keeps the new ones.
        Generic_Destroy_Attributes(instance);
        instance->attributes = attributes;
    }

    for (int f = 0; f < old_count; f++) {
        Feature *old = old_features + f;
        // A feature is carried over when its index is at most MINOR_FEATURE and both arrays have
        // the same class there. For the rest, the old constraints are released along with their
        // dependencies.
        if (f <= MINOR_FEATURE && f < instance->num_features && old->cls &&
            old->cls == instance->features[f].cls) {
            Feature *fresh = instance->features + f;
            Release_Constraints(instance, fresh);
            fresh->location = old->location;
            fresh->state = old->state;
            fresh->constraints = old->constraints;
            fresh->num_constraints = old->num_constraints;
            // The constraint list has moved, not been copied, so the old feature lets go of it and
            // fresh is the sole owner.
            old->constraints = NULL;
            old->num_constraints = 0;
        } else {
            Release_Constraints(instance, old);
        }
    }
    free(old_features);
}

// For example, going from a CSG base to a wireframe base keeps features and type data, as both use
// Create_Generic_Features. With different create methods the order matters: type data is freed
// according to the old type, the instance moves to the new base, and then Rebuild_For_Type calls
// that base's method. An instance being edited is silently left on its old base in that case.
void Change_Instance_Base(ObjectInstance *instance, BaseObject *base, int redraw, WindowInfo *window) {
    if (!instance || !instance->base || !base) return;
    BaseObject *old_base = instance->base;
    int old_type = old_base->type;
    // Bases with the same create method (all generic ones among them) share
    // features and type data; others need both rebuilt.
    bool same_kind = old_base->create_features == base->create_features;
    // Rebuilding features under an open edit session would leave it with stale slots.
    if (!same_kind && Is_Being_Edited(instance)) return;

    if (!same_kind) Free_Type_Data(instance, old_type);
    Remove_Instance_From_Base(instance);
    Add_Instance_To_Base(instance, base);
    instance->wireframe = base->display_wireframes[0];
    Object_Update_Vertices(instance);
    if (!same_kind && base->create_features) {
        Rebuild_For_Type(instance, old_type);
        // Type data (radius, control points) may give other vertices than the base wireframe.
        Object_Update_Vertices(instance);
    }
    instance->flags &= ~(unsigned)MARKED;

    if (redraw && window) {
        InstanceList one = NULL;
        Append_Element(&one, instance);
        Redraw_View(window, one, 1);
        Update_Screen_Bounds(one);
        Free_List(one);
    }
}

// Passes redraw 0 for each instance so that the window is redrawn once for the whole list.
// Instances that refuse the change are skipped without stopping the others.
void Change_Base_Of_List(WindowInfo *window, InstanceList list, BaseObject *base) {
    for (InstanceList node = list; node; node = node->next)
        Change_Instance_Base(node->instance, base, 0, window);
    if (window) Redraw_View(window, list, 1);
    Update_Screen_Bounds(list);
}

void Change_Base_Callback(Widget, XtPointer client_data, XtPointer) {
    change_base_window = (WindowInfo *)client_data;
    Popup_New_Object(change_base_window, 2);
}

// Works on the selection as it is when the base is chosen, not as it was when the chooser was
// opened.
void Change_Base_Chosen(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!change_base_window || !base) return;
    Change_Base_Of_List(change_base_window, change_base_window->selected, base);
}

// ---- export ----

void Export_Base_As(BaseObject *base, int format) {
    // An unknown format exports nothing, so Export_Base can pass on whatever Choose_Export_Format
    // returns.
    if (!base) return;
    switch (format) {
    case FORMAT_KIVO: Export_Base_File(base, NULL); break;
    case FORMAT_VRML: Export_VRML_Base(base, NULL); break;
    case FORMAT_OPENGL: Export_OpenGL_Base(base, NULL); break;
    case FORMAT_OFF: Export_OFF_Base(base, NULL); break;
    default: break;
    }
}

void Export_Base(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!base) return;
    Export_Base_As(base, Choose_Export_Format(base));
}
