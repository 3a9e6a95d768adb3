// Level-of-detail records and per-renderer aliases of objects, without a
// display.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "object_dialogs/alias_dialog.h"
#include "object_dialogs/lod_dialog.h"
#include "objects/model_test_fixture.h"

namespace {

// The tests put objects on `list`, call the LOD and alias functions straight on them, and read the
// result back from the objects' own fields through Levels and Alias. All of them share
// current_scene: its target_renderer picks the alias slot that a call writes, and its
// scene_changed tells whether the call altered anything. Calls that prepare a test can raise that
// flag too, so it is set to 0 directly before the call whose effect is checked.
class LODAliasTest : public ModelTest {
protected:
    // A test that makes a second list must free that one itself, since TearDown knows only this
    // one.
    InstanceList list = NULL;

    void TearDown() override {
        Free_List(list);
        ModelTest::TearDown();
    }
    ObjectInstance *Listed(int type, const char *name = "obj") {
        ObjectInstance *obj = Make(type, name);
        Append_Element(&list, obj);
        return obj;
    }
    // An object without a record reads as an empty vector, so a missing record fails a comparison
    // instead of stopping the run on a null pointer.
    static std::vector<float> Levels(ObjectInstance *obj) {
        if (!obj->lod) return {};
        return std::vector<float>(obj->lod->levels, obj->lod->levels + obj->lod->count);
    }
    // Keeps two empty states apart: no alias array at all, and an array whose entry for this
    // target is NULL.
    static std::string Alias(ObjectInstance *obj, int target) {
        if (!obj->aliases) return "<no array>";
        return obj->aliases[target] ? obj->aliases[target] : "<NULL>";
    }
};

TEST_F(LODAliasTest, SetLODCopiesValuesIntoEveryObjectAndReplacesOlderRecords) {
    ObjectInstance *sphere = Listed(sphere_obj, "s");
    ObjectInstance *light = Listed(light_obj, "l");
    ObjectInstance *cube = Listed(cube_obj, "c");
    // An older record of another length is resized in place.
    float old_values[] = {1, 2, 3};
    // Starting at the second element gives light and cube three values and leaves sphere without a
    // record, so the next call on the whole list meets both kinds.
    Set_LOD(list->next, old_values, 3);
    LOD *kept = light->lod;
    ASSERT_NE(kept, nullptr);

    float values[] = {50, 200};
    current_scene.scene_changed = 0;
    Set_LOD(list, values, 2);
    values[0] = -1;  // the objects hold copies
    for (ObjectInstance *obj : {sphere, light, cube}) {
        SCOPED_TRACE(obj->name);
        EXPECT_EQ(Levels(obj), (std::vector<float>{50, 200}));
    }
    // The same record went from three values to two, so pointers to it stay good across Set_LOD.
    EXPECT_EQ(light->lod, kept);
    // Each object needs its own array; with a shared one, a change to one object would show in the
    // other.
    EXPECT_NE(sphere->lod->levels, light->lod->levels);
    // Saved with the scene, so an unsaved change must be noticed.
    EXPECT_EQ(current_scene.scene_changed, 1);

    // Growing the record again keeps every value.
    float longer[] = {5, 6, 7, 8};
    Set_LOD(list, longer, 4);
    EXPECT_EQ(Levels(cube), (std::vector<float>{5, 6, 7, 8}));
}

TEST_F(LODAliasTest, SetLODWithSameValuesOrNothingLeavesSceneUnchanged) {
    ObjectInstance *sphere = Listed(sphere_obj);
    float values[] = {10, 20};
    Set_LOD(list, values, 2);
    current_scene.scene_changed = 0;
    Set_LOD(list, values, 2);
    EXPECT_EQ(current_scene.scene_changed, 0);
    // A count of 0 or a NULL array is no request to clear: {10, 20} stays, and removing records is
    // left to Clear_LOD.
    Set_LOD(list, values, 0);
    Set_LOD(list, NULL, 2);
    EXPECT_EQ(Levels(sphere), (std::vector<float>{10, 20}));
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(LODAliasTest, ClearLODFreesRecordsOfEveryListedObject) {
    ObjectInstance *a = Listed(sphere_obj, "a");
    ObjectInstance *b = Listed(cube_obj, "b");
    // Carries a record too but sits on another list, which shows that clearing follows the list
    // and not the scene.
    ObjectInstance *outside = Make(cone_obj, "outside");
    float values[] = {3};
    Set_LOD(list, values, 1);
    InstanceList other = NULL;
    Append_Element(&other, outside);
    Set_LOD(other, values, 1);

    current_scene.scene_changed = 0;
    Clear_LOD(list);
    EXPECT_EQ(a->lod, nullptr);
    EXPECT_EQ(b->lod, nullptr);
    EXPECT_EQ(Levels(outside), (std::vector<float>{3}));
    EXPECT_EQ(current_scene.scene_changed, 1);

    current_scene.scene_changed = 0;
    Clear_LOD(list);  // nothing left to clear
    EXPECT_EQ(current_scene.scene_changed, 0);
    Free_List(other);
}

TEST_F(LODAliasTest, SetAliasMakesArrayOnFirstSetAndTouchesOnlyCurrentTarget) {
    ObjectInstance *obj = Listed(cube_obj);
    EXPECT_EQ(obj->aliases, nullptr);
    current_scene.target_renderer = POVray;
    char text[] = "object { Teapot }";
    current_scene.scene_changed = 0;
    Set_Alias(text, obj);
    // Changing the caller's buffer afterwards must not reach the stored alias.
    text[0] = 'X';
    ASSERT_NE(obj->aliases, nullptr);
    EXPECT_EQ(Alias(obj, POVray), "object { Teapot }");
    for (int t : {NoTarget, Rayshade, Radiance, Renderman, VRML})
        EXPECT_EQ(obj->aliases[t], nullptr);
    EXPECT_EQ(current_scene.scene_changed, 1);

    // Rayshade is set between two POVray texts, so the second POVray text proves that replacing
    // one slot leaves its neighbour alone.
    current_scene.target_renderer = Rayshade;
    Set_Alias("teapot", obj);
    current_scene.target_renderer = POVray;
    Set_Alias("object { Kettle }", obj);
    EXPECT_EQ(Alias(obj, POVray), "object { Kettle }");
    EXPECT_EQ(Alias(obj, Rayshade), "teapot");
}

TEST_F(LODAliasTest, EmptyAliasIsNeverStored) {
    struct Case {
        const char *before;  // NULL: the object never had an alias
        const char *text;
        const char *after;
        int changed;
    } cases[] = {
        {NULL, "", "<NULL>", 0},  // the array is made, the entry stays NULL
        {NULL, NULL, "<NULL>", 0}, {"A", "", "<NULL>", 1}, {"A", "A", "A", 0}, {"A", "B", "B", 1},
    };
    // A real renderer has to be current here, or Set_Alias would not even make the array.
    current_scene.target_renderer = VRML;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before ? c.before : "<none>") + " -> " +
                     (c.text ? c.text : "<NULL>"));
        ObjectInstance *obj = Listed(sphere_obj);
        // Without an earlier alias this call is skipped, so the array checked below can only come
        // from the call under test. With "A" before and "" after, the entry falls back to NULL and
        // counts as a change; "A" over "A" does not.
        if (c.before) Set_Alias(c.before, obj);
        current_scene.scene_changed = 0;
        Set_Alias(c.text, obj);
        ASSERT_NE(obj->aliases, nullptr);
        EXPECT_EQ(Alias(obj, VRML), c.after);
        EXPECT_EQ(current_scene.scene_changed, c.changed);
    }
}

TEST_F(LODAliasTest, SetAliasesGivesEveryObjectItsOwnCopy) {
    ObjectInstance *a = Listed(cube_obj, "a");
    ObjectInstance *b = Listed(light_obj, "b");
    current_scene.target_renderer = Renderman;
    Set_Aliases("ReadArchive \"chair.rib\"", list);
    EXPECT_EQ(Alias(a, Renderman), "ReadArchive \"chair.rib\"");
    EXPECT_EQ(Alias(b, Renderman), "ReadArchive \"chair.rib\"");
    // Equal text in separate memory, so one object's alias can be replaced or dropped without
    // touching the other's.
    EXPECT_NE(a->aliases[Renderman], b->aliases[Renderman]);
    Set_Aliases("", list);
    EXPECT_EQ(Alias(a, Renderman), "<NULL>");
    EXPECT_EQ(Alias(b, Renderman), "<NULL>");
}

TEST_F(LODAliasTest, WithoutTargetRendererAliasesStayAsTheyAre) {
    ObjectInstance *obj = Listed(cube_obj);
    current_scene.scene_changed = 0;
    current_scene.target_renderer = NoTarget;
    Set_Alias("text", obj);
    EXPECT_EQ(obj->aliases, nullptr);
    // LastTarget marks the end of the renderers and is refused like NoTarget: no array is made and
    // the scene stays unchanged.
    current_scene.target_renderer = LastTarget;
    Set_Alias("text", obj);
    EXPECT_EQ(obj->aliases, nullptr);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

}  // namespace
