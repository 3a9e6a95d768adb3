// A fresh layer table (World and Construction) and eight blank objects to
// put on layers, for the tests of the table and of the Layers menu's side.
#ifndef KIVO_TESTS_OBJECTS_LAYERS_FIXTURE_H
#define KIVO_TESTS_OBJECTS_LAYERS_FIXTURE_H

#include <gtest/gtest.h>

#include <string.h>

#include "objects/layers.h"
#include "objects/objects.h"
#include "objects/scene.h"

class LayersFixture : public ::testing::Test {
protected:
    ObjectInstance objects[8];
    void SetUp() override {
        Layers_Reset(&current_scene);
        memset(objects, 0, sizeof(objects));
        Init_Layers(&current_scene);
        current_scene.scene_changed = 0;
    }
    void TearDown() override {
        Layers_Reset(&current_scene);
        current_scene.scene_changed = 0;
    }
};

#endif
