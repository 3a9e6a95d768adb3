// A fresh scene model for each test: empty windows, the built-in bases, layers
// 0 and 1, start-up preferences; and helpers to hang constraints on features.
#ifndef KIVO_TESTS_OBJECTS_MODEL_TEST_FIXTURE_H
#define KIVO_TESTS_OBJECTS_MODEL_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <string.h>

#include <utility>
#include <vector>

#include "objects/scene.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/base_objects.h"
#include "objects/clear.h"
#include "objects/containers.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "object_dialogs/user_bases.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

inline void Reset_Model_State() {
    Scene_Reset();
    Init_Preferences();
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { Reset_Model_State(); }
    void TearDown() override { Reset_Model_State(); }

    // A new instance of built-in type t, listed in the main window so the
    // fixture frees it.
    ObjectInstance *Make(int type, const char *name = "obj") {
        ObjectInstance *instance =
            Create_Instance(&current_scene, current_scene.base_objects[type], name);
        Append_Element(main_window.all_instances, instance);
        return instance;
    }
    ObjectInstance *Own(ObjectInstance *instance) {
        Append_Element(main_window.all_instances, instance);
        return instance;
    }
};

// Appends a plane constraint to the owner's feature whose reference points are
// (kind, target) pairs, registering the links as an edit session would.
inline Constraint *Add_Test_Constraint(ObjectInstance *owner, int feature_index,
                                       std::vector<std::pair<int, ObjectInstance *>> specs,
                                       const char *name = "Test") {
    Feature *feature = owner->features + feature_index;
    Grow_Feature_Constraints(feature, feature->num_constraints + 1);
    Constraint *c = feature->constraints + feature->num_constraints++;
    memset(c, 0, sizeof(*c));
    c->kind = PLANE;
    c->name = Strdup_Or_Exit(name);
    c->num_specs = (int)specs.size();
    c->specs = New(ReferenceSpec, specs.size());
    for (size_t i = 0; i < specs.size(); i++) {
        c->specs[i].kind = specs[i].first;
        c->specs[i].target.instance = specs[i].second;
        c->specs[i].value = Vec(0.5, 0.25, 0.125);
        if (specs[i].second && specs[i].second != owner) Add_Dependency(specs[i].second, owner);
    }
    return c;
}

inline int Dependent_Count(ObjectInstance *target, ObjectInstance *referrer) {
    for (int i = 0; i < target->num_dependents; i++)
        if (target->dependents[i].instance == referrer) return target->dependents[i].count;
    return 0;
}

#endif
