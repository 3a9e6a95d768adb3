// The Save commands and the autosave under injected faults (the cases are
// in user_file_faults.h): plain and compressed saves, and the autosave.
#include "file_menus/save.h"

namespace {
void Reset_Writer_State() { Save_Reset(); }
}  // namespace

#include "files/user_file_faults.h"

namespace {

const Writer writers[] = {
    {"Save", "scene.scn", 0, 0,
     [](const std::string &path) {
         Name_Scene(path);
         Save_Scene_To(&current_scene.scene_file_name, 5);
     },
     "Write Failed!", "Write Failed!"},
    {"CompressedSave", "scene.scn.Z", 1, 0,
     [](const std::string &path) {
         Name_Scene(path);
         Save_Scene_To(&current_scene.scene_file_name, 5);
     },
     "Write Failed!", "Write Failed!"},
    {"Autosave", "scene.scn", 0, 0,
     [](const std::string &path) {
         Name_Scene(path);
         Autosave_Timeout(NULL, NULL);
     },
     "Write Failed!", "Write Failed!"},
};

INSTANTIATE_TEST_SUITE_P(SaveWriters, UserFileFaultTest, testing::ValuesIn(writers),
                         [](const testing::TestParamInfo<Writer> &info) {
                             return info.param.what;
                         });

}  // namespace
