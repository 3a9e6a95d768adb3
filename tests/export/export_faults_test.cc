// Exports under injected faults, judged by the bytes on disk: a full file
// system leaves an existing file byte for byte as it was, with no temporary
// file beside it and one message to the user; through a symbolic link the
// linked file is replaced and the link stays a link.
#include "export/export_scene_fixture.h"

#include <errno.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "export/opengl.h"
#include "files/fault_dirs.h"
#include "files/replace_file.h"
#include "export/opengl.h"
#include "export/vrml.h"

namespace {

using Names = std::vector<std::string>;

struct Exporter {
    const char *what;
    const char *leaf;
    // Writes the export to path; the File menu's Export hands the dispatcher
    // a stream from the file selector, which opens it as Replace_File_Open.
    std::function<void(const ExportFixtureScene &s, const std::string &path)> write;
    int names_its_file;  // opens the file itself (so an unwritable directory shows here)
};

Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

void PrintTo(const Exporter &exporter, std::ostream *out) { *out << exporter.what; }

void Dispatch(int target, int preview, const std::string &path) {
    FILE *file = Replace_File_Open(path.c_str());
    ASSERT_NE(file, nullptr) << strerror(errno);
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, target, *main_window.all_instances);
    Export_Dispatch(file, path.c_str(), &scene, preview);
}

const Exporter exporters[] = {
    {"POVray", "scene.pov",
     [](const ExportFixtureScene &, const std::string &p) { Dispatch(POVray, 0, p); }, 0},
    {"Rayshade", "scene.ray",
     [](const ExportFixtureScene &, const std::string &p) { Dispatch(Rayshade, 0, p); }, 0},
    // The preview's form: the image-name question needs a display.
    {"RenderMan", "scene.rib",
     [](const ExportFixtureScene &, const std::string &p) { Dispatch(Renderman, 1, p); }, 0},
    {"VRML", "scene.wrl",
     [](const ExportFixtureScene &, const std::string &p) { Dispatch(VRML, 0, p); }, 0},
    {"VRMLPrototype", "blob.wrl",
     [](const ExportFixtureScene &s, const std::string &p) { Export_VRML_Base(s.blob, p.c_str()); },
     1},
    {"OpenGL", "blob.c",
     [](const ExportFixtureScene &s, const std::string &p) {
         Export_OpenGL_Base(s.blob, p.c_str());
     },
     1},
};

class ExportFaultTest : public SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        for (const std::string &name : Directory_Entries(Test_Run_Dir())) Remove_Tree(Here(name));
        scene_ = Build_Export_Scene();
    }
    std::string Export(const Exporter &e, const std::string &path) {
        testing::internal::CaptureStderr();
        e.write(scene_, path);
        return testing::internal::GetCapturedStderr();
    }
    std::string Here(const std::string &leaf) { return std::string(Test_Run_Dir()) + "/" + leaf; }
    ExportFixtureScene scene_;
};

class ExportFaultsByExporter : public ExportFaultTest,
                               public testing::WithParamInterface<Exporter> {
protected:
    std::string Export(const std::string &path) {
        return ExportFaultTest::Export(GetParam(), path);
    }
};

size_t Count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST_P(ExportFaultsByExporter, AFullFileSystemKeepsTheOldFile) {
    const Exporter &e = GetParam();
    KIVO_FAULT_DIR(dir, "full", e.leaf, Old_Contents());
    std::string told = Export(dir.Path() + "/" + e.leaf);
    EXPECT_EQ(File_Bytes(dir.Path() + "/" + e.leaf), Old_Contents());
    EXPECT_EQ(Directory_Entries(dir.Path()), Sorted({"filler", e.leaf}));
    EXPECT_EQ(Count(told, "Error: Write Failed!\n"), 1u) << told;
}

TEST_F(ExportFaultTest, AnUnwritableDirectoryIsReported) {
    // The exports that open their own file (the others get theirs from the
    // file selector, which reports the failure itself).
    for (const Exporter &e : exporters) {
        if (!e.names_its_file) continue;
        KIVO_FAULT_DIR(dir, "read-only", e.leaf, Old_Contents());
        std::string told = Export(e, dir.Path() + "/" + e.leaf);
        EXPECT_EQ(File_Bytes(dir.Path() + "/" + e.leaf), Old_Contents()) << e.what;
        EXPECT_EQ(Directory_Entries(dir.Path()), Names{e.leaf}) << e.what;
        EXPECT_EQ(told, std::string("Error: ") + strerror(EROFS) + "\n") << e.what;
    }
}

TEST_P(ExportFaultsByExporter, LinksStayLinksAndTheirFilesAreReplaced) {
    const Exporter &e = GetParam();
    ASSERT_EQ(mkdir(Here("real").c_str(), 0755), 0);
    std::string target = Here("real/") + e.leaf;
    ASSERT_TRUE(Write_Whole_File(target, Old_Contents()));
    std::string link = Here(e.leaf);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    std::string missing = Here("real/made-") + e.leaf;
    std::string dangling = Here(std::string("dangling-") + e.leaf);
    ASSERT_EQ(symlink(missing.c_str(), dangling.c_str()), 0);

    for (const std::string &name : {link, dangling}) {
        // Nothing but the back ends' own warnings.
        EXPECT_EQ(Export(name).find("Error"), std::string::npos) << name;
        struct stat info;
        ASSERT_EQ(lstat(name.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
    }
    std::string replaced = File_Bytes(target);
    EXPECT_NE(replaced, Old_Contents());
    EXPECT_FALSE(replaced.empty());
    EXPECT_FALSE(File_Bytes(missing).empty());
    EXPECT_EQ(Directory_Entries(Here("real")), Sorted({e.leaf, std::string("made-") + e.leaf}));
}

INSTANTIATE_TEST_SUITE_P(Exporters, ExportFaultsByExporter, testing::ValuesIn(exporters),
                         [](const testing::TestParamInfo<Exporter> &info) {
                             return info.param.what;
                         });

}  // namespace
