// A fresh scene model with no edit open and Maintain on, and helpers that
// hang built constraints on an instance's features the way the add dialogs
// leave them.
#ifndef KIVO_TESTS_EDIT_CALLBACKS_FIXTURE_H
#define KIVO_TESTS_EDIT_CALLBACKS_FIXTURE_H

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "edit/callbacks.h"
#include "edit/constraints.h"
#include "edit/edit_session.h"
#include "edit/undo.h"
#include "objects/instances.h"
#include "objects/model_test_fixture.h"

class CallbacksTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Callbacks_Reset();
    }
    void TearDown() override {
        while (EditInfo *edit = Current_Edit()) {
            Free_Undo_Stacks(edit);
            Edit_Pop(edit);
        }
        Edit_Stack_Reset();
        Free_List(edit_elements);
        edit_elements = NULL;
        Callbacks_Reset();
        ModelTest::TearDown();
    }

    // A new instance of built-in type t whose centre is at p.
    ObjectInstance *Place(int type, Vector p, const char *name = "obj") {
        ObjectInstance *o = Make(type, name);
        Transformation t = TIdentity();
        t.displacement = p;
        Transform_Instance(o, t, 1);
        return o;
    }

    // Opens an edit of the instance in the main window (no widgets).
    EditInfo *Open_Edit(ObjectInstance *o) {
        InstanceList node = Append_Element(&edit_elements, o);
        return Edit_Push(&main_window, node);
    }

    // Every feature's resolved constraint, as the edit window does when it
    // shows the edit.
    void Resolve_All(EditInfo *edit) {
        ObjectInstance *o = edit->instance;
        for (int i = 0; i < o->num_features; i++) {
            Feature *f = o->features + i;
            if (f->cls && f->cls->combine)
                f->cls->combine(o, f->constraints, f->num_constraints,
                                &edit->feature_data[i].resolved);
        }
    }

    InstanceList edit_elements = NULL;
};

inline void Expect_Near(Vector expected, Vector actual, double tolerance = 1e-9) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

inline ReferenceSpec Spec(int kind, ObjectInstance *target, Vector value) {
    ReferenceSpec s;
    memset(&s, 0, sizeof s);
    s.kind = kind;
    s.target.instance = target;
    s.value = value;
    return s;
}

inline ReferenceSpec Feature_Point(int feature, Vector value = Vec(0, 0, 0)) {
    ReferenceSpec s;
    memset(&s, 0, sizeof s);
    s.kind = FEATURE;
    s.target.feature = feature;
    s.value = value;
    return s;
}

// Appends a constraint to the owner's feature and builds it from its specs
// (evaluated from the owner's displacement, with its other axis as the
// current vector). A fixed-normal plane takes `normal`.
inline int Add_Built_Constraint(ObjectInstance *owner, int feature, int kind, int flags,
                                std::vector<ReferenceSpec> specs, unsigned char active,
                                Vector normal = Vec(0, 0, 0), const char *name = "Test") {
    Feature *f = owner->features + feature;
    Grow_Feature_Constraints(f, f->num_constraints + 1);
    Constraint *c = f->constraints + f->num_constraints;
    Constraint_Create(c, kind, name, flags, (int)specs.size(), specs.data(), 0, 0, owner);
    c->normal = normal;
    c->active = active;
    Vector origin = owner->transform.displacement;
    Vector current = Vec(0, 0, 1);
    if (owner->num_features > MINOR_FEATURE)
        current = VCross(owner->features[MAJOR_FEATURE].location,
                         owner->features[MINOR_FEATURE].location);
    Constraint_Evaluate(c, &origin, owner->features, &current);
    return f->num_constraints++;
}

// A point constraint that holds the feature at a point of `target`.
inline int Pin_To(ObjectInstance *owner, int feature, ObjectInstance *target, Vector local,
                  unsigned char active = 1) {
    return Add_Built_Constraint(owner, feature, POINT, HAS_POINT_0,
                                {Spec(REFERENCE, target, local)}, active);
}

// A plane with a fixed normal through a point of `target`.
inline int Plane_Through(ObjectInstance *owner, int feature, ObjectInstance *target, Vector local,
                         Vector normal, unsigned char active = 1) {
    return Add_Built_Constraint(owner, feature, PLANE, FIXED_NORMAL | HAS_POINT_0,
                                {Spec(REFERENCE, target, local)}, active, normal);
}

inline Vector Feature_World(ObjectInstance *o, int feature) {
    return VAdd(o->features[feature].location, o->transform.displacement);
}

inline void Move_By(ObjectInstance *o, Vector v) {
    Transformation t = TIdentity();
    t.displacement = v;
    Transform_Instance(o, t, 0);
}

#endif
