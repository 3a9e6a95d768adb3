// The declarations table, its "Declare" block and the target texts of objects.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "object_dialogs/specific_dialog.h"
#include "files/declarations_writer.h"
#include "objects/model_test_fixture.h"

namespace {

// The fixture checks the table of current_scene from two sides: Entry reads one slot directly, and
// Written shows what Write_Declarations makes of all of them. A test changes slots through
// Set_Declarations and Clear_Declarations and then compares with either.
class DeclarationsTest : public ModelTest {
protected:
    // The base comes first here and last in TearDown, so both dialog resets run while the state
    // set up by ModelTest is in place.
    void SetUp() override {
        ModelTest::SetUp();
        Specific_Dialog_Reset();
    }
    void TearDown() override {
        Specific_Dialog_Reset();
        ModelTest::TearDown();
    }

    // A NULL slot becomes "<NULL>" because a std::string can't be built from a null pointer; this
    // also keeps a missing entry apart from an empty one. The index isn't checked, so pass only
    // targets that have a slot.
    static std::string Entry(int target) {
        return current_scene.Declarations[target] ? current_scene.Declarations[target] : "<NULL>";
    }

    // What Write_Declarations writes, and its result.
    static std::string Written(int *result) {
        char *data = NULL;
        size_t size = 0;
        // The stream sets data and size reliably only on a flush or close, so the text is built
        // after fclose. The buffer then belongs to the caller and is freed once it has been
        // copied.
        FILE *file = open_memstream(&data, &size);
        *result = Write_Declarations(file, &current_scene);
        fclose(file);
        std::string text(data, size);
        free(data);
        return text;
    }
};

TEST_F(DeclarationsTest, SetDeclarationsReplacesAppendsAndClears) {
    struct Case {
        const char *before;  // NULL: no entry
        const char *text;
        int append;
        const char *after;  // NULL: no entry
    } cases[] = {
        {NULL, "#declare A = 1;", 0, "#declare A = 1;"},
        {"old", "new", 0, "new"},
        {"abcde", "fgh", 1, "abcdefgh"},  // back to back, no separator
        {NULL, "fgh", 1, "fgh"},
        {"keep", NULL, 1, "keep"},
        {"gone", NULL, 0, NULL},
        {"old", "", 0, ""},  // an empty entry, not a missing one
        {NULL, "", 0, ""},
        {"a\nb", "\\c\"", 1, "a\nb\\c\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before ? c.before : "<NULL>") + " + " +
                     (c.text ? c.text : "<NULL>") + (c.append ? " (append)" : ""));
        // Clearing first keeps one row's result out of the next. In the third row "abcde" is
        // stored with append 0, then "fgh" with append 1, which gives "abcdefgh".
        Clear_Declarations(&current_scene, POVray);
        if (c.before) Set_Declarations(&current_scene, POVray, c.before, 0);
        Set_Declarations(&current_scene, POVray, c.text, c.append);
        EXPECT_EQ(Entry(POVray), c.after ? c.after : "<NULL>");
    }
}

TEST_F(DeclarationsTest, EntriesAreOwnCopiesAndTargetsAreSeparate) {
    // A writable array, so that it can be changed after the call. If the table kept the pointer,
    // the entry would later read "Xlobal_settings { }".
    char text[] = "global_settings { }";
    Set_Declarations(&current_scene, POVray, text, 0);
    Set_Declarations(&current_scene, Rayshade, "surface s", 0);
    Set_Declarations(&current_scene, VRML, "PROTO P [] {}", 0);
    text[0] = 'X';
    EXPECT_EQ(Entry(POVray), "global_settings { }");
    EXPECT_EQ(Entry(Rayshade), "surface s");
    EXPECT_EQ(Entry(VRML), "PROTO P [] {}");

    // An entry appended to itself, and replaced by itself.
    Set_Declarations(&current_scene, Rayshade, current_scene.Declarations[Rayshade], 1);
    // The source is the slot's own storage here, so Set_Declarations must finish reading it before
    // that storage is freed or moved. Appending "surface s" to itself doubles it without a
    // separator.
    EXPECT_EQ(Entry(Rayshade), "surface ssurface s");
    Set_Declarations(&current_scene, Rayshade, current_scene.Declarations[Rayshade], 0);
    EXPECT_EQ(Entry(Rayshade), "surface ssurface s");

    Clear_Declarations(&current_scene, POVray);
    EXPECT_EQ(current_scene.Declarations[POVray], nullptr);
    EXPECT_EQ(Entry(Rayshade), "surface ssurface s");

    // Targets outside the table change nothing.
    Set_Declarations(&current_scene, NoTarget, "x", 0);
    Set_Declarations(&current_scene, LastTarget, "x", 0);
    Set_Declarations(&current_scene, -1, "x", 0);
    Clear_Declarations(&current_scene, LastTarget);
    // NoTarget does have a slot that can be read, but it must stay NULL.
    EXPECT_EQ(current_scene.Declarations[NoTarget], nullptr);
}

TEST_F(DeclarationsTest, WriteDeclarationsQuotesTheFileTargets) {
    int result = 0;
    // Ten quotes are five empty strings, one for each target written, with nothing between them.
    EXPECT_EQ(Written(&result), "Declare\n\"\"\"\"\"\"\"\"\"\"\n");
    // Success gives the closing newline character, a positive value, while failure gives a
    // negative one.
    EXPECT_EQ(result, '\n');

    // Renderman is written fourth: three empty pairs and its opening quote make seven quotes, then
    // come the escaped quote, the closing quote and the pair for VRML.
    Set_Declarations(&current_scene, Renderman, "\"", 0);
    EXPECT_EQ(Written(&result), std::string("Declare\n") + R"("""""""\"""")" + "\n");

    // Line ends and backslashes are escaped; the VRML entry comes last.
    Set_Declarations(&current_scene, POVray, "#declare R = \"r\";\nC:\\x", 0);
    Set_Declarations(&current_scene, Radiance, "void plastic p", 0);
    Set_Declarations(&current_scene, VRML, "PROTO", 0);
    // In the raw string \n is a backslash and an n, so the line end in the entry must reach the
    // file as two characters. The empty pair after the first text is a target with no entry, and
    // the lone escaped quote is the Renderman entry set above.
    EXPECT_EQ(Written(&result), std::string("Declare\n") +
                                    R"("#declare R = \"r\";\nC:\\x""""void plastic p""\"""PROTO")" +
                                    "\n");
    EXPECT_EQ(Entry(VRML), "PROTO");
}

TEST_F(DeclarationsTest, WriteDeclarationsReportsAFailedWrite) {
    // A stream opened for reading refuses a write at once instead of at the flush, so the result
    // can already show the failure.
    FILE *file = fopen("/dev/null", "r");  // every write fails
    // Without this check a failed fopen would turn the next case into the NULL case below.
    ASSERT_NE(file, nullptr);
    Set_Declarations(&current_scene, POVray, "x", 0);
    EXPECT_LT(Write_Declarations(file, &current_scene), 0);
    fclose(file);
    EXPECT_LT(Write_Declarations(NULL, &current_scene), 0);
}

// The list mixes two cubes, a light and an instance with no attributes. That last one stands
// second, so code that stops at it or follows its null pointers never reaches the light and the
// second cube.
class TargetTextTest : public DeclarationsTest {
protected:
    void SetUp() override {
        DeclarationsTest::SetUp();
        cube1 = Make(cube_obj, "c1");
        cube2 = Make(cube_obj, "c2");
        light = Make(light_obj, "l");
        // The member has no initializer, so its pointers are null only after this.
        memset(&baseless, 0, sizeof(baseless));
        Append_Element(&list, cube1);
        Append_Element(&list, &baseless);
        Append_Element(&list, light);
        Append_Element(&list, cube2);
        // The text is on the heap because the attributes own it. It belongs to a target the tests
        // don't select, to show that other targets' texts survive.
        cube1->attributes->target_text[Rayshade] = Strdup_Or_Exit("rayshade one");
        // Cleared last, so that a later 1 can come only from the call under test.
        current_scene.scene_changed = 0;
    }
    void TearDown() override {
        // Only the nodes may go here: baseless is part of the fixture and was never allocated by
        // itself.
        Free_List(list);
        list = NULL;
        DeclarationsTest::TearDown();
    }
    ObjectInstance *cube1 = NULL, *cube2 = NULL, *light = NULL;
    ObjectInstance baseless;
    InstanceList list = NULL;
};

TEST_F(TargetTextTest, EachObjectGetsItsOwnCopyForTheCurrentTarget) {
    current_scene.target_renderer = POVray;
    cube1->attributes->target_text[POVray] = Strdup_Or_Exit("old");  // replaced, not leaked
    char text[] = "texture { T }";
    // The 1 ends up in transform_texture and the 0 in open.
    Set_Target_Text(list, text, 1, 0);
    text[0] = 'X';

    for (ObjectInstance *cube : {cube1, cube2}) {
        Attributes *a = cube->attributes;
        ASSERT_NE(a->target_text[POVray], nullptr);
        EXPECT_STREQ(a->target_text[POVray], "texture { T }");
        EXPECT_EQ(a->defined, 1);
        EXPECT_EQ(a->use_target_text, 1);
        EXPECT_EQ(a->transform_texture, 1);
        EXPECT_EQ(a->open, 0);
    }
    // Equal text at different addresses: each object frees its own, so a shared pointer would be
    // freed twice.
    EXPECT_NE(cube1->attributes->target_text[POVray], cube2->attributes->target_text[POVray]);
    EXPECT_STREQ(cube1->attributes->target_text[Rayshade], "rayshade one");
    EXPECT_EQ(cube2->attributes->target_text[Rayshade], nullptr);
    // The light has attributes, yet it gets neither a text nor the flag.
    EXPECT_EQ(light->attributes->target_text[POVray], nullptr);
    EXPECT_EQ(light->attributes->use_target_text, 0);
    EXPECT_EQ(current_scene.scene_changed, 1);

    // Freeing one cube leaves the other's text intact.
    InstanceList next = list->next;  // cube1 heads both lists
    // The node is gone after this call, so its successor was read before. The cube must leave both
    // lists before Free_Instance, or TearDown would walk over a freed object.
    Delete_Element(list);
    list = next;
    next = (*main_window.all_instances)->next;
    Delete_Element(*main_window.all_instances);
    *main_window.all_instances = next;
    Free_Instance(cube1);
    cube1 = NULL;
    EXPECT_STREQ(cube2->attributes->target_text[POVray], "texture { T }");
}

TEST_F(TargetTextTest, EmptyTextsAndVRMLTextsAreKept) {
    current_scene.target_renderer = VRML;
    Set_Target_Text(list, "", 0, 1);
    // An empty text is stored as a real string, not turned into NULL, and still switches
    // use_target_text on.
    ASSERT_NE(cube2->attributes->target_text[VRML], nullptr);
    EXPECT_STREQ(cube2->attributes->target_text[VRML], "");
    EXPECT_EQ(cube2->attributes->open, 1);
    EXPECT_EQ(cube2->attributes->use_target_text, 1);
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(TargetTextTest, NothingChangesWithoutATarget) {
    // With no target there is no slot to fill, so the flags, the texts and scene_changed must all
    // stay as SetUp left them.
    current_scene.target_renderer = NoTarget;
    Set_Target_Text(list, "text", 1, 1);
    for (ObjectInstance *cube : {cube1, cube2}) {
        EXPECT_EQ(cube->attributes->use_target_text, 0);
        EXPECT_EQ(cube->attributes->target_text[NoTarget], nullptr);
    }
    EXPECT_EQ(current_scene.scene_changed, 0);
}

}  // namespace
