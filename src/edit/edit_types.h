// Records of an open edit: the session, its per-feature working data, the
// resolved constraints, reference-point markers, undo records, and the
// program-wide edit stack and point-selection request. Needs Xlib's XArc and
// XPoint only as value types; nothing here talks to a display.
#ifndef KIVO_EDIT_EDIT_TYPES_H
#define KIVO_EDIT_EDIT_TYPES_H

#include <X11/Xlib.h>
#include <stdint.h>

#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/geometry.h"
#include "objects/objects.h"
#include "objects/viewport.h"

struct WindowInfo;

// One reference-point marker: the ReferenceKind (chooses the colour) and the
// screen position.
struct SpecMarker {
    int spec_kind;
    int16_t x, y;
};

// The edit's working record for one feature.
struct FeatureData {
    Vector world;               // the feature's point in world coordinates
    int num_handle_points;      // 0: none allocated (1 point handle, 2 axis handle)
    ViewVertex *handle_points;  // the handle's projected points
    XArc handle_arc;            // the drawn handle
    ResolvedConstraint resolved;
    XPoint *shape_points;  // the drawn resolved-constraint shape
    int num_shape_points;  // 0: none allocated
    XArc shape_extra;      // outline circle of a sphere shape
    SpecMarker *markers;   // markers of the feature's reference points
    int num_markers;       // 0: none allocated
};

enum DragKind {
    DRAG_NONE = 0,
    DRAG_ORIGIN = 1,
    DRAG_SCALE = 2,
    DRAG_ROTATE = 3,
    DRAG_RADIUS = 4,
    DRAG_CONTROL = 5
};

enum UndoKind {
    FEATURE_DRAG = 0,
    CONSTRAINT_ON = 1,
    CONSTRAINT_OFF = 2,
    CONSTRAINT_ADDED = 3,
    CONSTRAINT_DELETED = 4,
    CONSTRAINT_MODIFIED = 5,
    SCALE_POINT_PLACED = 6,
    ORIGIN_PLACED = 7,
    AXIS_PLACED = 8,
    RADIUS_PLACED = 9
};

// One undoable step: a snapshot of the edited object and, for constraint
// steps, the constraint concerned.
struct UndoRecord {
    int kind;     // UndoKind
    int feature;  // FeatureIndex
    Transformation transform;
    Vector *feature_positions;  // owned: each feature's world position
    Matrix axes;
    double torus_radius;        // 0 for other objects
    Vector control_points[16];  // a triangle's 3 or a patch's 16; rest zero
    int constraint_index;
    Constraint *saved_constraint;  // owned, CONSTRAINT_DELETED and _MODIFIED
    UndoRecord *next;              // the record below on its stack
};

// One open edit.
struct EditInfo {
    WindowInfo *window;
    InstanceList element;  // node of the window's edit list
    ObjectInstance *instance;
    InstanceList draw_list;  // instance, then the nodes of others
    InstanceList others;     // every other instance drawn with the edit
    InstanceList self_list;  // one node: the instance
    Transformation drag_transform;
    int feature_capacity;       // records allocated in feature_data
    FeatureData *feature_data;  // one per feature, in feature order
    Matrix axes;                // rows: major, minor, major x minor
    Matrix axes_inverse;
    ResolvedConstraint axis_constraint;
    int drag_kind;  // DragKind
    Vector drag_start_point;
    unsigned char select_point;    // picking points for one of its operations
    unsigned char modify_pending;  // a ConstraintBox's Modify selection is pending
    int active_feature;
    int active_constraint;  // -1 while a new one is being added
    UndoRecord *undo_stack;
    UndoRecord *redo_stack;
};

// The edit stack: the top record (index edit_stack_count - 1) is the current
// edit. Slots keep their feature_data arrays for the next edit pushed there.
extern EditInfo *edit_stack;
extern int edit_stack_count;
extern int edit_stack_capacity;

#endif
