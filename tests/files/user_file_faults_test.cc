// The model's file writers under injected faults (the cases are in
// user_file_faults.h): base-object files, defaults files, OFF exports.
#include "files/save_stream.h"

namespace {
// Both fields live in the shared save_state, so values left by one case would carry into the next.
// Defining it above the include lets code in that header call it.
void Reset_Writer_State() {
    save_state.post_save_action = 0;
    save_state.saving_in_progress = 0;
}
}  // namespace

#include "user_file_faults.h"

#include "files/base_file.h"
#include "files/off.h"

namespace {

// The captureless lambdas each wrap one writer and take just the path; whatever else the writer
// needs comes from globals or fixture helpers.
const Writer writers[] = {
    {"BaseFile", "blob.base", 0, 0,
     [](const std::string &path) {
         Export_Base_File(&current_scene, Fixture_Base(), path.c_str());
     },
     "Write Failed!", "Write Failed!"},
    {"NewDefaults", "defaults.rc", 0, 0,
     [](const std::string &path) {
         // A local record, since the writer wants an address.
         Preferences record = Record();
         Save_New_Defaults(path.c_str(), &record);
     },
     "No space left on device", "Error opening file: Defaults not saved"},
    {"RewrittenDefaults", "defaults.rc", 0, 1,
     [](const std::string &path) {
         Preferences record = Record();
         Save_Defaults_Into(path.c_str(), &record);
     },
     "No space left on device", "Error opening file: Defaults not saved"},
    {"OFFExport", "blob.aoff", 0, 0,
     [](const std::string &path) { Export_OFF_Base(Fixture_Base(), path.c_str()); },
     "Write Failed!", "Unable to open file: "},
};

// GoogleTest builds the test names from these strings, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Writers, UserFileFaultTest, testing::ValuesIn(writers),
                         [](const testing::TestParamInfo<Writer> &info) {
                             return info.param.what;
                         });

}  // namespace
