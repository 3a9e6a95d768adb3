// The editor's routines in the feature-class table, as start-up registers them.
#include <gtest/gtest.h>

#include "edit/constraints.h"
#include "edit/features.h"

namespace {

// Looks each class up by its kind and compares all three drag slots with one flag, so a class must
// have the whole set or none of it. The minor axis is the row without dragging; the other routines
// have to be present in every row.
TEST(FeatureClassRoutinesTest, SlotsPerClass) {
    struct Row {
        int kind;
        bool drags;
    } rows[] = {
        {ORIGIN_KIND, true},  {MAJOR_AXIS_KIND, true}, {MINOR_AXIS_KIND, false},
        {SCALING_KIND, true}, {RADIUS_KIND, true},     {CONTROL_POINT_KIND, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kind);
        FeatureClass *cls = Get_Feature_Class(r.kind);
        // Ends the test on a missing class, since the lines below read through the pointer.
        ASSERT_NE(nullptr, cls);
        EXPECT_EQ(r.drags, cls->drag_start != NULL);
        EXPECT_EQ(r.drags, cls->drag_motion != NULL);
        EXPECT_EQ(r.drags, cls->drag_end != NULL);
        EXPECT_NE(nullptr, cls->init_gcs);
        EXPECT_NE(nullptr, cls->draw_handle);
        EXPECT_NE(nullptr, cls->draw_constraints);
        EXPECT_NE(nullptr, cls->combine);
        EXPECT_NE(nullptr, cls->constraints_changed);
        EXPECT_NE(nullptr, cls->hit_motion);
        EXPECT_NE(nullptr, cls->hit_button);
        EXPECT_NE(nullptr, cls->available);
    }
    // The point classes resolve with the plain combination, the axes their own way.
    EXPECT_EQ(Constraint_Combine, Get_Feature_Class(ORIGIN_KIND)->combine);
    EXPECT_EQ(Constraint_Combine, Get_Feature_Class(CONTROL_POINT_KIND)->combine);
    EXPECT_NE(Constraint_Combine, Get_Feature_Class(MAJOR_AXIS_KIND)->combine);
    // The major axis can be grabbed anywhere; the minor axis never highlights.
    EXPECT_EQ(Always_True, Get_Feature_Class(MAJOR_AXIS_KIND)->hit_motion);
    EXPECT_EQ(Always_False, Get_Feature_Class(MINOR_AXIS_KIND)->hit_motion);
    // Called directly with a negative and a very large position and a null last argument, so both
    // must give their answer without reading through that pointer.
    EXPECT_EQ(1, Always_True(-5, 99999, 0, NULL));
    EXPECT_EQ(0, Always_False(0, 0, 0, NULL));
}

TEST(FeatureClassRoutinesTest, RegisteringAgainChangesNothing) {
    // Copies the entries by value, so the second registration, which writes to the table itself,
    // can't alter what it is compared with.
    FeatureClass before[NUM_FEATURE_KINDS];
    for (int i = 0; i < NUM_FEATURE_KINDS; i++) before[i] = feature_class_table[i];
    Register_Feature_Classes();
    for (int i = 0; i < NUM_FEATURE_KINDS; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before[i].drag_start, feature_class_table[i].drag_start);
        EXPECT_EQ(before[i].combine, feature_class_table[i].combine);
        EXPECT_EQ(before[i].priority, feature_class_table[i].priority);
        EXPECT_EQ(before[i].cursor, feature_class_table[i].cursor);
    }
}

}  // namespace
