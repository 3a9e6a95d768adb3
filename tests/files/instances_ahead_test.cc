// A large scene's instances section read ahead on several threads gives the
// scene the reader gives alone, with the same messages and echoes, however
// the file is made: records that fail or that only the program's read may
// read (dense wireframes, lights), records that do not begin a line, names
// over several lines, a section that ends early, a merge.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "files/instances_ahead.h"
#include "files/scene_file.h"
#include "files/scene_reader.h"
#include "files/scene_writer.h"
#include "scene_fixture.h"

namespace {

struct Outcome {
    std::string scene;   // saved again, comparable
    std::string errors;  // what the read printed on standard error
    std::string echoes;  // and on standard output
    size_t taken_ahead;
};

class InstancesAheadTest : public SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        saved_from = instances_ahead_from;
        saved_threads = instances_ahead_threads;
    }
    void TearDown() override {
        instances_ahead_from = saved_from;
        instances_ahead_threads = saved_threads;
        SceneFileTest::TearDown();
    }

    // The fixture's scene and copies of its objects, about a megabyte.
    std::string Large_Scene_Text() {
        FixtureScene s = Build_Full_Scene();
        std::vector<ObjectInstance *> sources;
        for (InstanceList l = main_window.all_instances; l; l = l->next) sources.push_back(l->instance);
        for (int round = 0; round < 60; round++)
            for (ObjectInstance *source : sources) {
                ObjectInstance *copy = Copy_Instance(source);
                Transformation t = Fixture_Transform(0.01 * round, Vec(round, 0.5, -0.25));
                Transform_Instance(copy, t, 1);
                Append_Element(&main_window.all_instances, copy);
            }
        (void)s;
        std::string text = kivo_test::Written([](FILE *f) { Write_Scene_Sections(f); });
        Reset_Scene_State();
        Camera_Object_Create();
        return text;
    }

    // Loads the text (merging into what merge_into builds first, when set)
    // with the section read ahead on four threads or by the reader alone.
    Outcome Load(const std::string &text, bool ahead, std::function<void()> merge_into = nullptr) {
        std::string path = Fixture_Path("ahead.scn");
        FILE *f = fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        Reset_Scene_State();
        Camera_Object_Create();
        if (merge_into) merge_into();
        instances_ahead_from = ahead ? 0 : SIZE_MAX;
        instances_ahead_threads = 4;
        instances_ahead_taken = 0;
        Outcome o;
        f = fopen(path.c_str(), "r");
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        Load_Scene_File(f, merge_into ? 1 : 0);
        fflush(stdout);
        o.echoes = testing::internal::GetCapturedStdout();
        o.errors = testing::internal::GetCapturedStderr();
        o.taken_ahead = instances_ahead_taken;
        o.scene = Comparable_Scene_Text(kivo_test::Written([](FILE *w) { Write_Scene_Sections(w); }));
        return o;
    }

    // The two reads agree; what the one ahead took from the threads.
    size_t Expect_Same_Read(const std::string &text, std::function<void()> merge_into = nullptr) {
        Outcome alone = Load(text, false, merge_into);
        Outcome ahead = Load(text, true, merge_into);
        EXPECT_EQ(alone.taken_ahead, 0u);
        EXPECT_EQ(ahead.errors, alone.errors);
        EXPECT_EQ(ahead.echoes, alone.echoes);
        EXPECT_TRUE(ahead.scene == alone.scene) << "the scenes read differ";
        return ahead.taken_ahead;
    }

    // The record whose name begins the line after the given fraction of the text.
    static size_t Record_After(const std::string &text, double fraction) {
        size_t at = text.find("\n\"", (size_t)(text.size() * fraction));
        return at == std::string::npos ? at : at + 1;
    }

    size_t saved_from = 0;
    int saved_threads = 0;
};

TEST_F(InstancesAheadTest, ACleanFileIsReadAheadAlmostWhole) {
    std::string text = Large_Scene_Text();
    ASSERT_GT(text.size(), 500000u);
    size_t taken = Expect_Same_Read(text);
    // All but the lights (whose create methods the program's read runs),
    // the last record (read again to see the section end) and the objects
    // from a malformed-looking start are taken from the threads.
    EXPECT_GT(taken, 500u);
}

TEST_F(InstancesAheadTest, ARecordThatFailsLaterInTheFileIsReportedOnceAsAlone) {
    std::string text = Large_Scene_Text();
    for (double fraction : {0.3, 0.62, 0.9}) {
        size_t record = Record_After(text, fraction);
        size_t dependents = text.find("Dependents ", record);
        ASSERT_NE(dependents, std::string::npos);
        text.replace(dependents, 11, "Dependents x");
    }
    // A string where a record's identity belongs: the run that failed there
    // leaves it with the reader, which frees it.
    size_t record = Record_After(text, 0.45);
    text.insert(text.find('\n', record) + 1, "\"stray\"\n");
    Expect_Same_Read(text);
}

TEST_F(InstancesAheadTest, DenseRecordsAndOddlyPlacedNamesAreReadAsAlone) {
    std::string text = Large_Scene_Text();
    // A dense sphere: its wireframe is made by the program's read.
    size_t dense = text.find("Dense 0", Record_After(text, 0.4));
    ASSERT_NE(dense, std::string::npos);
    text.replace(dense, 7, "Dense 2");
    // A record that does not begin its line.
    size_t joined = Record_After(text, 0.55);
    text[joined - 1] = ' ';
    // A name over two lines (its line break inside the string).
    size_t split = Record_After(text, 0.7);
    text.insert(split + 2, "\n");
    // A line inside a string that looks like a record's start.
    size_t fake = Record_After(text, 0.8);
    text.insert(fake, "\"Comment\n\" \"x\"\n");
    Expect_Same_Read(text);
}

TEST_F(InstancesAheadTest, StrayCharactersAreEchoedOnceAsAlone) {
    std::string text = Large_Scene_Text();
    size_t at = text.find("Layer ", Record_After(text, 0.66));
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "! ");
    Expect_Same_Read(text);
}

TEST_F(InstancesAheadTest, AFileCutShortInTheSectionIsReadAsAlone) {
    std::string text = Large_Scene_Text();
    for (double fraction : {0.5, 0.75}) {
        SCOPED_TRACE(fraction);
        std::string cut = text.substr(0, Record_After(text, fraction) + 40);
        Expect_Same_Read(cut);
    }
}

TEST_F(InstancesAheadTest, AMergeIsReadAsAlone) {
    std::string text = Large_Scene_Text();
    Expect_Same_Read(text, [] {
        Add_Layer(2, "Mine", 1);
        Fixture_Main(cube_obj, "already here");
    });
}

}  // namespace
