// The preview without its dialog: command lines whose file names stay single
// shell words, the wrapped message, the detached start and its failure, the
// renderer check, and the temporary export that Run_Preview writes. The
// preview sits above the model, so these run with that floor linked in.
#include "export/export_scene_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "export_dialogs/preview.h"
#include "export/radiance.h"
#include "export/radiance_checker.h"
#include "files/defaults.h"

namespace {

// Runs the command line through the shell; its standard output.
std::string Shell_Output(const std::string &line) {
    // popen hands the line to the system shell, so quoting is judged by a real shell and not by
    // comparing strings. Only standard output comes back. If no shell can be started the result is
    // empty, which matches none of the expected texts.
    FILE *pipe = popen(line.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(PreviewCommand, FileNamesStaySingleShellWords) {
    // The name holds a space, both kinds of quote, a dollar sign, a semicolon and backquotes. Left
    // unquoted, these would split the word, expand it or end the command. The directory need not
    // exist, since the commands only print its name.
    const char *directory = "/tmp/a b'c\"$HOME;`x`";
    std::string scene = std::string(directory) + "/previewAbC123";
    // The shell's printf repeats its format for each argument, so every word it receives comes out
    // on its own bracketed line. A name split in two would show as an extra pair of brackets.
    struct Case {
        int target;
        std::string expected;
    } cases[] = {
        {POVray, "[-w32]\n[-h24]\n[-I" + scene + "]\n[-O" + directory + "/preview.tga]\n[+FT]\n"},
        {Radiance, "[+FT]\n[" + scene + "]\n"},
        {VRML, "[+FT]\n[" + scene + "]\n"},
    };
    for (const Case &c : cases) {
        // The command is passed as shell text and must keep its own quotes working, while the
        // scene and directory must each arrive as one word. The 32 by 24 size shows up in the
        // POVray words only.
        char *line = Preview_Command_Line(c.target, "printf '[%s]\\n'", "+FT", 32, 24,
                                          scene.c_str(), directory);
        EXPECT_EQ(c.expected, Shell_Output(line)) << line;
        // The returned line belongs to the caller, who frees it.
        free(line);
    }
    // Rayshade reads the scene on its standard input.
    char *line =
        Preview_Command_Line(Rayshade, "cat; printf '[%s]\\n'", "-p", 0, 0, "/dev/null", directory);
    EXPECT_EQ("[-p]\n[-O]\n[" + std::string(directory) + "/preview.rle]\n", Shell_Output(line));
    free(line);
}

TEST(PreviewCommand, MessageBreaksAtWhiteSpaceAfterFortyCharacters) {
    std::string long_word(60, 'x');
    struct Case {
        std::string command, expected;
    } cases[] = {
        {"povray -w32", "povray -w32"},
        {long_word + " tail", long_word + "\ntail"},
        {long_word + long_word, long_word + long_word},
        {std::string(41, 'a') + " b", std::string(41, 'a') + "\nb"},
        {std::string(40, 'a') + " b", std::string(40, 'a') + " b"},
        // Later lines break after 40, the line end counting as one.
        {std::string(41, 'a') + " " + std::string(39, 'b') + " c d",
         std::string(41, 'a') + "\n" + std::string(39, 'b') + " c\nd"},
    };
    // A break takes the place of the space. With 41 characters before it, the space becomes a line
    // end; with 40 it stays. A word of 120 characters is never cut, as it has no space to break
    // at.
    for (const Case &c : cases) {
        char *message = Preview_Message(c.command.c_str());
        EXPECT_EQ("Previewing using:\n" + c.expected, message);
        free(message);
    }
}

TEST(PreviewStart, RunsDetachedAndReportsAShellThatCannotStart) {
    std::string marker = std::string(Test_Run_Dir()) + "/started";
    // A marker left by an earlier run would make the first stat below succeed, as if the command
    // had already finished.
    unlink(marker.c_str());
    EXPECT_EQ(0, Start_Detached("/bin/sh", ("sleep 0.2; echo ok > '" + marker + "'").c_str()));
    // It ran on after the call returned.
    struct stat st;
    // The marker must still be missing here. This relies on the call returning well within the
    // command's 0.2 second sleep.
    EXPECT_NE(0, stat(marker.c_str(), &st));
    // Polls every 50 ms, 100 times at most, so a command that never runs fails the test after
    // about five seconds.
    for (int i = 0; i < 100 && stat(marker.c_str(), &st) != 0; i++) usleep(50000);
    EXPECT_EQ(0, stat(marker.c_str(), &st));
    // No child is left for the program to reap.
    EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));
    // A failed exec has to reach the caller as a return value, though it happens in another
    // process.
    EXPECT_EQ(-2, Start_Detached("/nonexistent/sh", "true"));
}

class PreviewRunTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        Radiance_Options_Reset(&current_scene);
        // The previews land in the startup directory, so pointing it at the run directory lets
        // Previews() find them.
        snprintf(startup_directory, sizeof startup_directory, "%s", Test_Run_Dir());
        Remove_Previews();
        // These numbers come back as -w200 -h100 when neither the caller nor the camera gives a
        // size.
        main_window.width = 200;
        main_window.height = 100;
        preview_shell_program = "/bin/sh";
    }
    void TearDown() override {
        Remove_Previews();
        Defaults_Reset();
        main_window.width = main_window.height = 0;
        preview_shell_program = "/bin/sh";
        ExportTest::TearDown();
    }

    // Gives bare names, not paths, in whatever order readdir yields them. A directory that can't
    // be opened counts as empty.
    static std::vector<std::string> Previews() {
        std::vector<std::string> names;
        DIR *dir = opendir(Test_Run_Dir());
        if (!dir) return names;
        while (struct dirent *e = readdir(dir))
            if (strncmp(e->d_name, "preview", 7) == 0) names.push_back(e->d_name);
        closedir(dir);
        return names;
    }
    static void Remove_Previews() {
        // The names are collected before the first unlink, so the directory isn't changed while it
        // is being read.
        for (const std::string &name : Previews())
            unlink((std::string(Test_Run_Dir()) + "/" + name).c_str());
    }
    // The one temporary scene file (no extension).
    static std::string Preview_Text() {
        // The first match wins, so a test that runs two previews must call Remove_Previews between
        // them or it may read the older scene.
        for (const std::string &name : Previews())
            if (name.find('.') == std::string::npos)
                return Read_Whole_File(std::string(Test_Run_Dir()) + "/" + name);
        return "";
    }

    void Set_Command(int target, const char *command) {
        RendererCommand *entry = Renderer_Command_Entry(target);
        // The entry owns its command on the heap. A literal stored directly would break the next
        // free.
        free(entry->command);
        entry->command = Strdup_Or_Exit(command);
    }

    // Runs the preview of the list; what it told the user.
    std::string Run(int target, InstanceList list, int width, int height, char use_camera) {
        testing::internal::CaptureStderr();
        Run_Preview(&main_window, target, list, width, height, use_camera);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(PreviewRunTest, RendererWithoutCommandSaysSoAndWritesNothing) {
    Fixture_Main(cube_obj, "Cube_1");
    struct Case {
        int target;
        const char *message;
    } cases[] = {
        {POVray, "POVRay does not exist on your system."},
        {Rayshade, "Rayshade does not exist on your system."},
        {Radiance, "Radiance does not exist on your system."},
        {Renderman, "A RenderMan renderer does not exist on your system."},
        {VRML, "A VRML browser does not exist on your system."},
    };
    for (const Case &c : cases) {
        // A new list is built for each run, and none is used again after it was passed to Run.
        InstanceList list = List_Union(*main_window.all_instances, NULL);
        std::string told = Run(c.target, list, 0, 0, 0);
        EXPECT_NE(std::string::npos, told.find(c.message)) << told;
        EXPECT_TRUE(Previews().empty());
    }
    EXPECT_EQ(1, Check_Renderer(NoTarget, &main_window));
}

TEST_F(PreviewRunTest, SceneWithoutLightGetsOneAtTheCameraAndTheSizeIsNeverZero) {
    Build_Export_Scene();
    InstanceList list = NULL;
    Insert_Element(&list, Find_Main_Instance("Cube_1"));
    // The shell's "true" ignores its arguments and succeeds, so no renderer is needed and the
    // written scene stays behind to be read.
    Set_Command(POVray, "true");
    // The scene camera, its size unset: the window's size.
    current_scene.camera.image_width = current_scene.camera.image_height = 0;
    std::string told = Run(POVray, list, 0, 0, 1);
    EXPECT_NE(std::string::npos, told.find("Previewing using:\ntrue -w200 -h100 -I'")) << told;
    std::string text = Preview_Text();
    size_t at_camera = text.find("location < 20, -15, 10 >");
    size_t light = text.find("light_source");
    EXPECT_NE(std::string::npos, at_camera) << text;
    ASSERT_NE(std::string::npos, light) << text;
    EXPECT_LT(at_camera, light);
    // The light lies on the camera's line of sight, 1.2 times as far from the origin: 20, -15, 10
    // becomes 24, -18, 12. Searching from the light's position keeps the camera's own numbers out
    // of the match.
    EXPECT_NE(std::string::npos, text.find("< 24, -18, 12 >", light)) << text;
    EXPECT_NE(std::string::npos, text.find("color red 1 green 1 blue 1", light));
    EXPECT_EQ(std::string::npos, text.find("Sphere_1"));

    // An undefined camera: the window's view, after the notice; a typed size.
    Remove_Previews();
    current_scene.camera.defined = 0;
    list = NULL;
    Insert_Element(&list, Find_Main_Instance("Cube_1"));
    // This list brings its own light, so the count of one below shows that no extra light was
    // added.
    Insert_Element(&list, Find_Main_Instance("Light_1"));
    told = Run(POVray, list, 64, 48, 1);
    EXPECT_NE(std::string::npos, told.find("The Camera has not been defined. Using the Viewport."));
    EXPECT_NE(std::string::npos, told.find("true -w64 -h48 -I'"));
    text = Preview_Text();
    EXPECT_EQ(std::string::npos, text.find("location < 20, -15, 10 >"));
    EXPECT_EQ(1u, Count_Of(text, "light_source"));
}

TEST_F(PreviewRunTest, RadiancePreviewWritesValidFilesWithTheExtraLight) {
    ObjectInstance *cube = Fixture_Main(cube_obj, "Cube_1");
    Set_Command(Radiance, "true");
    InstanceList list = NULL;
    Insert_Element(&list, cube);
    std::string told = Run(Radiance, list, 32, 32, 0);
    // The two spaces enclose an empty options text. The size isn't on this line; it is checked as
    // RESOLUTION in the project file below.
    EXPECT_NE(std::string::npos, told.find("Previewing using:\ntrue  '")) << told;
    std::string rif = Preview_Text(), rad;
    for (const std::string &name : Previews())
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rad") == 0)
            rad = Read_Whole_File(std::string(Test_Run_Dir()) + "/" + name);
    std::map<std::string, std::string> values;
    EXPECT_EQ("", Check_Radiance_Project(rif, &values)) << rif;
    RadianceScene scene;
    EXPECT_EQ("", Check_Radiance_Scene(rad, &scene)) << rad;
    EXPECT_NE(nullptr, scene.Find("PreviewLight_mat", "light"));
    EXPECT_NE(nullptr, scene.Find("Cube_1.0", "polygon"));
    EXPECT_EQ("32 32", values["RESOLUTION"]);
}

// RenderMan's preview light shines from beyond the camera onto the point
// looked at; the other renderers get a point light there.
TEST_F(PreviewRunTest, RenderManPreviewGetsADistantLightAlongTheView) {
    Build_Export_Scene();
    Set_Command(Renderman, "true");
    InstanceList list = NULL;
    Insert_Element(&list, Find_Main_Instance("Cube_1"));
    std::string told = Run(Renderman, list, 32, 24, 1);
    EXPECT_NE(std::string::npos, told.find("Previewing using:\ntrue  '")) << told;
    std::string text = Preview_Text();
    EXPECT_EQ(0u, Count_Of(text, "\"pointlight\"")) << text;
    EXPECT_EQ(1u, Count_Of(text, "\"distantlight\"")) << text;
    EXPECT_NE(std::string::npos, text.find("\"lightcolor\" [ 1 1 1 ] \"intensity\" 1 \"from\""));
    // The light starts at the same point as the POVray one, 1.2 times the camera's distance, and
    // aims at the origin.
    EXPECT_NE(std::string::npos, text.find("\"from\" [ 24 -18 12 ] \"to\" [ 0 0 0 ]")) << text;
}

TEST_F(PreviewRunTest, ShellThatCannotStartIsReportedNotAnnounced) {
    Fixture_Main(cube_obj, "Cube_1");
    Set_Command(POVray, "true");
    // TearDown puts the real shell back for the tests that follow.
    preview_shell_program = "/nonexistent/sh";
    std::string told = Run(POVray, List_Union(*main_window.all_instances, NULL), 8, 8, 0);
    EXPECT_NE(std::string::npos, told.find("Couldn't exec previewer")) << told;
    // The announcement must wait for the start's result, or the user would read both messages.
    EXPECT_EQ(std::string::npos, told.find("Previewing using"));
}

}  // namespace
