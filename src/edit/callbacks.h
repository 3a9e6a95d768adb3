// The drag and update methods of object instances, and the maintenance of
// the objects that depend on a moved one.
//
// A drag method makes the edited instance agree with a change that a feature
// drag made to the edit's drag_transform or to one feature's world position;
// an update method re-satisfies an instance's own features after objects it
// refers to moved. Both keep the feature offsets in step: the origin and the
// features from index 3 on hold their offset from the instance's displacement
// in location (world axes), the two axis features their unit directions.
//
// Headless: redrawing goes through the view's drawing entry points, which do
// nothing for a window without a realized view.
#ifndef KIVO_EDIT_CALLBACKS_H
#define KIVO_EDIT_CALLBACKS_H

#include "objects/constraint_types.h"
#include "edit/edit_types.h"
#include "objects/quaternion.h"
#include "objects/containers.h"
#include "objects/geometry.h"
#include "objects/objects.h"

struct WindowInfo;

// Same type as the toolkit's, so headless code need not include it.
typedef struct _WidgetRec *Widget;

// ---- maintenance of dependent objects ------------------------------------------

// Whether dependents follow at every drag step (the edit window's "Maintain"
// toggle); 1 at start-up.
extern unsigned char maintain_enabled;

// The "Maintain" toggle's callback: reads the toggle's state into
// maintain_enabled and, when it is turned on during an edit, brings the
// dependents up to date at once.
void Maintain_Toggle_Callback(Widget toggle, void *client_data, void *call_data);

// ---- drag methods: shared steps ---------------------------------------------------

// Re-satisfies the axes for the centre's new position (start_centre plus the
// drag displacement) and folds the turn into drag_transform; 1 when they turned.
unsigned char Rotate_Axes_For_Origin(EditInfo *edit, const Vector *start_centre);
// Carries the features from index 3 on with the centre, rebuilds the
// transformation and re-satisfies the scaling point; 1 when that rescaled.
// centre_out may be NULL.
unsigned char Move_Features_With_Centre(EditInfo *edit, const Vector *start_centre,
                                        const Transformation *start_transform, Vector *centre_out);
// Rebuilds the transformation after a rescaling and moves the features from
// index 4 on with the new centre; the origin and scaling point keep their
// world positions. centre_out may be NULL.
void Recentre_After_Scale(EditInfo *edit, const Transformation *start_transform,
                          Vector *centre_out);
// World vertices (and normals when the matrix changed), the origin's
// constraints, then Redraw_Edited_Object.
void Finish_Instance_Drag(EditInfo *edit, unsigned char matrix_changed);
// Maintains the dependents while maintain_enabled is set; when none moved,
// redraws the edited object's overlay in place by XOR.
void Redraw_Edited_Object(EditInfo *edit);

// ---- update methods: shared steps --------------------------------------------------

// Each gives 1 when it moved the instance.
unsigned char Update_Origin_Feature(ObjectInstance *instance, Vector *origin_out);
unsigned char Update_Axis_Features(ObjectInstance *instance);
// origin: the origin feature's world position after Update_Origin_Feature.
unsigned char Update_Scaling_Feature(ObjectInstance *instance, const Vector *origin,
                                     unsigned char force);
unsigned char Update_Control_Feature(ObjectInstance *instance, int feature, unsigned char force);
// The radius step of the torus's update method; moved: whether the steps
// before it moved the torus. Gives moved or whether this step moved it.
unsigned char Update_Radius_Feature(ObjectInstance *instance, unsigned char moved);
// Each gives 1 when it turned the instance about its origin feature.
unsigned char Align_Major_Axis(ObjectInstance *instance, Vector direction);
unsigned char Align_Minor_Axis(ObjectInstance *instance, Vector direction,
                               unsigned char major_fixed, Vector other_axis);
// Turns the instance by q about its origin feature's world position, with the
// offsets and axis directions of its features.
void Rotate_About_Origin(ObjectInstance *instance, Quaternion q);

// Back to the start-up state (no dependents list, Maintain on), for tests.
void Callbacks_Reset(void);

// ---- dependent objects ------------------------------------------------------------

// The objects that depend on the one being moved, built by
// Maintain_Dependencies (the moved object first).
extern InstanceList dependents_list;

// Builds dependents_list for the instance when it is empty and runs the
// update method of each listed instance (from the first when include_first
// is set, else from the second); redraws the window with that list when any
// moved. 1 when any moved.
int Maintain_Dependencies(ObjectInstance *instance, WindowInfo *window,
                          unsigned char include_first);
// Clears DEPENDS_ON_EDIT of every instance of dependents_list and empties it.
void Free_Dependencies(void);

// ---- drag and update methods of the object types ----------------------------------

// Generic objects, user-defined bases and the camera object.
void Generic_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                           const Transformation *start_transform);
int Generic_Update_Callback(ObjectInstance *instance);

// Triangles and Bezier patches.
void Control_Points_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                                  const Transformation *start_transform);
int Control_Points_Update_Callback(ObjectInstance *instance);

// Tori.
void Torus_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                         const Transformation *start_transform);
int Torus_Update_Callback(ObjectInstance *instance);

// Point lights (origin only) and directional lights (origin and two axes).
void Light_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                         const Transformation *start_transform);
int Light_Update_Callback(ObjectInstance *instance);
void Dirlight_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                            const Transformation *start_transform);
int Dirlight_Update_Callback(ObjectInstance *instance);

// Gives the model's instance creation these methods (Set_Instance_Method_Hooks).
void Register_Instance_Method_Hooks(void);

#endif
