#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "objects/bounds.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "objects/messages.h"
#include "files/scene_writer.h"

namespace {

TEST(Allocation, ZeroSizesAndPlainRequests) {
    EXPECT_EQ(nullptr, Alloc_Or_Exit(0));
    EXPECT_EQ(nullptr, New(int, 0));

    char *block = static_cast<char *>(Realloc_Or_Exit(NULL, 16));
    ASSERT_NE(nullptr, block);
    memset(block, 'x', 16);  // ASan checks all 16 bytes are ours
    block = static_cast<char *>(Realloc_Or_Exit(block, 32));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ('x', block[15]);
    memset(block, 'y', 32);
    EXPECT_EQ(nullptr, Realloc_Or_Exit(block, 0));  // frees it: LSan would report a leak otherwise
    EXPECT_EQ(nullptr, Realloc_Or_Exit(NULL, 0));

    double *d = New(double, 10);
    d[9] = 1.5;
    d = More(d, double, 20);
    EXPECT_EQ(1.5, d[9]);
    d[19] = 2;
    free(d);
}

// The VmFlags of the mapping of /proc/self/smaps that holds the address.
std::string Mapping_Flags(const void *address) {
    FILE *maps = fopen("/proc/self/smaps", "r");
    if (!maps) return "";
    char line[512];
    bool inside = false;
    std::string flags;
    while (fgets(line, sizeof line, maps)) {
        unsigned long from, to;
        if (sscanf(line, "%lx-%lx ", &from, &to) == 2 && strchr(line, '-') < strchr(line, ' '))
            inside = (uintptr_t)address >= from && (uintptr_t)address < to;
        else if (inside && strncmp(line, "VmFlags:", 8) == 0)
            flags = line + 8;
    }
    fclose(maps);
    return flags;
}

// The records of a scene fill the heap as it grows: the growth is asked to
// be backed by huge pages (VmFlags "hg"), one fault in place of hundreds.
// A heap that does not grow through the program break (the sanitizers'
// own allocator) is left as it is.
TEST(Allocation, TheHeapsGrowthIsAskedForHugePages) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Set_Up_Allocator();
        void *start = sbrk(0);
        std::vector<void *> blocks;
        for (int i = 0; i < 4096 && sbrk(0) == start; i++) blocks.push_back(Alloc_Or_Exit(16384));
        if (sbrk(0) == start) _exit(2);
        // The new part of the heap, past where the last block starts.
        std::string flags = Mapping_Flags((char *)sbrk(0) - 4096);
        _exit(flags.find(" hg") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "the heap does not grow through the break here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the heap's growth is not advised for huge pages";
}

TEST(Allocation, SizeOverflowsTable) {
    struct {
        size_t count, size;
        int overflows;
    } cases[] = {
        {0, 0, 0},
        {0, SIZE_MAX, 0},
        {SIZE_MAX, 0, 0},
        {SIZE_MAX, 1, 0},
        {SIZE_MAX / 8, 8, 0},
        {SIZE_MAX / 8 + 1, 8, 1},
        {(size_t)1 << 32, (size_t)1 << 32, 1},
        {3, SIZE_MAX / 2, 1},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.overflows, Size_Overflows(c.count, c.size)) << c.count << " * " << c.size;
}

TEST(StringCopy, KeepsTwoSpareBytesAndHandlesLongNames) {
    EXPECT_EQ(nullptr, Strdup_Or_Exit(NULL));
    char *empty = Strdup_Or_Exit("");
    EXPECT_STREQ("", empty);
    empty[1] = 'z';  // the spare byte is part of the block (ASan checks)
    free(empty);

    std::string long_name(100000, 'n');
    char *copy = Strdup_Or_Exit(long_name.c_str());
    EXPECT_EQ(long_name, copy);
    EXPECT_EQ('\0', copy[long_name.size() + 1]);
    free(copy);
}

TEST(ScreenBoxesOverlap, EdgesCountAndSignedCoordinates) {
    struct Case {
        const char *name;
        int16_t a[4], b[4];
        int want;
    } cases[] = {
        {"shared corner", {0, 0, 10, 10}, {10, 10, 20, 20}, 1},
        {"one pixel apart in x", {0, 0, 10, 10}, {11, 0, 20, 10}, 0},
        {"one pixel apart in y", {0, 0, 10, 10}, {0, 11, 10, 20}, 0},
        {"contained", {0, 0, 100, 100}, {40, 40, 50, 50}, 1},
        {"cross shape", {0, 40, 100, 60}, {40, 0, 60, 100}, 1},
        {"negative coordinates", {-30, -30, -10, -10}, {-10, -15, 5, 5}, 1},
        {"negative apart", {-30, -30, -11, -10}, {-10, -15, 5, 5}, 0},
        {"extremes", {-32768, -32768, 32767, 32767}, {32767, 32767, 32767, 32767}, 1},
        {"same single point", {5, 5, 5, 5}, {5, 5, 5, 5}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, Screen_Boxes_Overlap(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1],
                                               c.b[2], c.b[3]));
        EXPECT_EQ(c.want, Screen_Boxes_Overlap(c.b[0], c.b[1], c.b[2], c.b[3], c.a[0], c.a[1],
                                               c.a[2], c.a[3]));
    }
}

TEST(ErrorString, SystemMessagesAndNegativeNumbers) {
    EXPECT_STREQ("", Error_String(-1));
    EXPECT_STREQ("", Error_String(-12345));
    EXPECT_STREQ(strerror(ENOENT), Error_String(ENOENT));
    EXPECT_STRNE("", Error_String(ENOENT));
    const char *unknown = Error_String(99999);
    ASSERT_NE(nullptr, unknown);
    EXPECT_STRNE("", unknown);
}

TEST(PopupError, WithoutAPresenterTheMessageGoesToStandardError) {
    Set_Error_Presenter(NULL);
    testing::internal::CaptureStderr();
    Popup_Error("Write Failed!", NULL, "Error");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ("Error: Write Failed!\n", err);
}

// Death tests run the code in a re-executed child. Each one works in its own
// directory below the test run directory; the child finds it through the
// environment so that it uses the same one as the parent.
class ExitTest : public ::testing::Test {
protected:
    static constexpr const char *kDirVariable = "KIVO_CORE_EXIT_TEST_DIR";

    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Program_Exit_Reset();
        const char *inherited = getenv(kDirVariable);
        if (inherited) {
            dir_ = inherited;
            return;
        }
        char templ[] = "core-exit-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(templ)) << strerror(errno);
        char *abs = realpath(templ, NULL);
        dir_ = abs;
        free(abs);
        setenv(kDirVariable, dir_.c_str(), 1);
        owner_ = true;
    }

    void TearDown() override {
        Program_Exit_Reset();
        if (!owner_) return;
        unsetenv(kDirVariable);
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
    }

    std::string Path(const char *name) const { return dir_ + "/" + name; }
    // The re-executed child runs the test body again; files the parent set up
    // are already there, so setup that cannot be repeated checks this first.
    bool InParent() const { return owner_; }

    // Enters the test's directory inside the child.
    void EnterDir() const {
        if (chdir(dir_.c_str()) != 0) _exit(99);
    }

    static bool Exists(const std::string &path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

    static std::string Read(const std::string &path) {
        std::string out;
        FILE *f = fopen(path.c_str(), "r");
        if (!f) return "<missing>";
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        fclose(f);
        return out;
    }

    static void Write(const std::string &path, const char *text) {
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_NE(nullptr, f);
        fputs(text, f);
        fclose(f);
    }

    std::string dir_;
    bool owner_ = false;
};

TEST_F(ExitTest, EmergencySaveWritesTheSaveFileAndExitsWithStatusOne) {
    EXPECT_EXIT(
        {
            EnterDir();
            Emergency_Save(0);
        },
        testing::ExitedWithCode(1), "^Saving to kivo\\.save\n$");
    EXPECT_TRUE(Exists(Path("kivo.save")));
}

TEST_F(ExitTest, QuietEmergencySaveSaysNothing) {
    Write(Path("kivo.save"), "an older save\n");
    EXPECT_EXIT(
        {
            EnterDir();
            Emergency_Save(1);
        },
        testing::ExitedWithCode(1), "^$");
    // Opened for writing from scratch: the old contents are gone, the scene written instead.
    EXPECT_EQ(std::string::npos, Read(Path("kivo.save")).find("an older save"));
}

TEST_F(ExitTest, EmergencySaveDoesNotFollowASymbolicLink) {
    std::string target = Path("precious");
    if (InParent()) {
        Write(target, "keep me\n");
        ASSERT_EQ(0, symlink(target.c_str(), Path("kivo.save").c_str()));
    }
    EXPECT_EXIT(
        {
            EnterDir();
            Emergency_Save(0);
        },
        testing::ExitedWithCode(1),
        "Saving to kivo\\.save\nkivo: Could not open emergency save file: ");
    EXPECT_EQ("keep me\n", Read(target));
    struct stat st;
    ASSERT_EQ(0, lstat(Path("kivo.save").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ExitTest, EmergencySaveLeavesTemporaryFilesInPlace) {
    std::string tmp = Path("preview-tmp");
    Write(tmp, "x");
    EXPECT_EXIT(
        {
            EnterDir();
            Add_Temporary_File(tmp.c_str());
            Emergency_Save(1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_TRUE(Exists(tmp));
}

// Called by the writer half-way through the save: memory runs out again.
void Exhaust_During_Save(Widget, int *, int *) { Emergency_Save(0); }
const SceneWriterHooks exhausting_hooks = {Exhaust_During_Save};

TEST_F(ExitTest, ASecondEntryEndsTheProgramAndKeepsTheOldSave) {
    if (InParent()) Write(Path("kivo.save"), "an older save\n");
    EXPECT_EXIT(
        {
            EnterDir();
            Set_Scene_Writer_Hooks(&exhausting_hooks);
            Emergency_Save(0);
        },
        testing::ExitedWithCode(1),
        "^Saving to kivo\\.save\nkivo: Could not write emergency save file\n$");
    // Neither the half-written scene nor a second save replaced it.
    EXPECT_EQ("an older save\n", Read(Path("kivo.save")));
    EXPECT_FALSE(Exists(Path(".kivo.save.saving")));
}

TEST_F(ExitTest, HandlerEntrySuppressesPopups) {
    EXPECT_FALSE(Popups_Suppressed());
    EXPECT_EXIT(
        {
            EnterDir();
            Emergency_Save_From_Handler(1);
        },
        testing::ExitedWithCode(1), "^$");
    EXPECT_TRUE(Exists(Path("kivo.save")));

    // While suppressed, Popup_Error reports on standard error.
    Set_Popups_Suppressed(1);
    testing::internal::CaptureStderr();
    Popup_Error("Could not write", NULL, "Warning");
    EXPECT_EQ("Warning: Could not write\n", testing::internal::GetCapturedStderr());
    Set_Popups_Suppressed(0);
    EXPECT_FALSE(Popups_Suppressed());
}

TEST_F(ExitTest, OverflowingArrayIsTreatedAsExhaustedMemory) {
    volatile size_t count = SIZE_MAX / 2;
    EXPECT_EXIT(
        {
            EnterDir();
            (void)New(double, count);
        },
        testing::ExitedWithCode(1),
        "Unable to malloc [0-9]+ \\* 8 bytes\\.  Exiting\\.\nSaving to kivo\\.save\n");
    EXPECT_TRUE(Exists(Path("kivo.save")));

    int *small = New(int, 4);
    EXPECT_EXIT(
        {
            EnterDir();
            (void)More(small, int, count);
        },
        testing::ExitedWithCode(1), "Unable to realloc [0-9]+ \\* 4 bytes\\.  Exiting\\.\n");
    free(small);
}

TEST_F(ExitTest, ExhaustedMemoryNamesTheSizeAndSaves) {
    // Under AddressSanitizer a failed malloc must return NULL rather than
    // stop the program, as the C library's does; the child inherits this.
    const char *old = getenv("ASAN_OPTIONS");
    std::string saved = old ? old : "";
    std::string opts =
        saved.empty() ? "allocator_may_return_null=1" : saved + ":allocator_may_return_null=1";
    setenv("ASAN_OPTIONS", opts.c_str(), 1);
    volatile size_t huge = (size_t)1 << 62;
    EXPECT_EXIT(
        {
            EnterDir();
            (void)Alloc_Or_Exit(huge);
        },
        testing::ExitedWithCode(1),
        "Unable to malloc 4611686018427387904 bytes\\.  Exiting\\.\nSaving to kivo\\.save\n");
    EXPECT_TRUE(Exists(Path("kivo.save")));
    unlink(Path("kivo.save").c_str());

    EXPECT_EXIT(
        {
            EnterDir();
            void *b = Alloc_Or_Exit(8);
            (void)Realloc_Or_Exit(b, huge);
        },
        testing::ExitedWithCode(1),
        "Unable to realloc 4611686018427387904 bytes\\.  Exiting\\.\nSaving to kivo\\.save\n");
    EXPECT_TRUE(Exists(Path("kivo.save")));
    if (old)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}

TEST_F(ExitTest, CleanExitRemovesTemporaryFilesFirst) {
    std::string a = Path("tmp-a"), b = Path("tmp-b");
    Write(a, "a");
    Write(b, "b");
    EXPECT_EXIT(
        {
            Add_Temporary_File(a.c_str());
            Add_Temporary_File(Path("never-made").c_str());  // failures are ignored
            Add_Temporary_File(b.c_str());
            Clean_Exit(1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(b));

    EXPECT_EXIT(Clean_Exit(0), testing::ExitedWithCode(0), "");
}

TEST_F(ExitTest, RemoveTemporaryFilesEmptiesTheList) {
    std::string a = Path("tmp-a");
    Write(a, "a");
    Add_Temporary_File(a.c_str());
    Remove_Temporary_Files();
    EXPECT_FALSE(Exists(a));
    // The list is empty now: a file of the same name made later survives.
    Write(a, "again");
    Remove_Temporary_Files();
    EXPECT_TRUE(Exists(a));
}

}  // namespace
