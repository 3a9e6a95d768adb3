// The file selector's path and listing helpers, without a display.
#include <gtest/gtest.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/file_select.h"

namespace {

// Runs the in-place function on a writable copy and returns the result by value, so a table row
// can be compared in one expression.
std::string Normalised(const std::string &path) {
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    buffer.push_back('\0');  // room for "" -> "/"
    Normalise_Path(buffer.data(), buffer.size());
    return buffer.data();
}

// Empty and "." components vanish, ".." drops the component before it, and at the root there is
// nothing to drop. "/a/b/c/../../d/./e//f" loses c and b to the two "..", then "." and the empty
// part, leaving "/a/d/e/f". A trailing slash survives: "/a/b/../" gives "/a/", while "/a/b/.."
// gives "/a".
TEST(NormalisePath, Table) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"/a//b", "/a/b"},
        {"/a/./b", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"/a/b/..", "/a"},
        {"/a/b/../", "/a/"},
        {"/a/..", "/"},
        {"/../b", "/b"},
        {"/..", "/"},
        {"/../..", "/"},
        {"//../", "/"},  // picking ../ in the root
        {"///", "/"},
        {"/.", "/"},
        {"/a/.", "/a"},
        {"/a/././b", "/a/b"},
        {"/a/./.", "/a"},
        {"/a/b/../../c", "/c"},
        {"/a/b/c/../../d/./e//f", "/a/d/e/f"},
        {"/a/../../../b/", "/b/"},
        {"/tmp//beta/", "/tmp/beta/"},
        // Dots that are part of names stay.
        {"/a/...b", "/a/...b"},
        {"/a/..b/c", "/a/..b/c"},
        {"/a/b./c", "/a/b./c"},
        {"/a/.hidden", "/a/.hidden"},
        {"/a/...", "/a/..."},
        {"", "/"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.out, Normalised(c.in)) << "input " << c.in;
}

TEST(NormalisePath, StaysInsideATightBuffer) {
    // Exactly strlen + 1 bytes on the heap, so a write past the end shows.
    const char *inputs[] = {"/a//b/../c/.", "/../x", "/a/.."};
    for (const char *in : inputs) {
        // Leaves no slack, unlike Normalised, so the function has to manage within the input's own
        // length.
        size_t size = strlen(in) + 1;
        char *buffer = static_cast<char *>(malloc(size));
        memcpy(buffer, in, size);
        Normalise_Path(buffer, size);
        // The terminator must still lie inside the buffer.
        EXPECT_LT(strlen(buffer), size);
        free(buffer);
    }
    char one[1] = {'\0'};
    Normalise_Path(one, sizeof one);  // no room for "/": stays empty
    EXPECT_EQ('\0', one[0]);
}

// Eight bytes hold seven characters and the terminator. A longer source is cut to that and
// reported by false, still terminated; NULL counts as an empty string and succeeds.
TEST(BoundedCopies, CopyCutsAtTheCapacity) {
    char out[8];
    EXPECT_TRUE(Copy_Bounded(out, sizeof out, "1234567"));
    EXPECT_STREQ("1234567", out);
    EXPECT_FALSE(Copy_Bounded(out, sizeof out, "123456789"));
    EXPECT_STREQ("1234567", out);
    EXPECT_TRUE(Copy_Bounded(out, sizeof out, NULL));
    EXPECT_STREQ("", out);
}

// Owns copies of both results, because the buffers they come from are local to Fill.
struct FillResult {
    std::string text, directory;
};

FillResult Fill(const char *initial, const char *working, const char *directory) {
    char text[FILE_NAME_SIZE];
    char dir[FILE_NAME_SIZE];
    // Filled with a non-zero byte so that text the function failed to write cannot pass for an
    // empty string.
    memset(text, 'x', sizeof text);
    // The directory is both input and output: it starts as the one listed last and changes only if
    // the initial name brings its own.
    Copy_Bounded(dir, sizeof dir, directory);
    Fill_Name_Text(text, sizeof text, dir, sizeof dir, initial, working);
    return {text, dir};
}

TEST(FillNameText, InitialNames) {
    // The directory is whatever precedes the last slash, so "/tmp/sub/" lists "/tmp/sub", and
    // "/scene" keeps its slash as "/". It is taken from the name as given, not from the normalised
    // text: "/a//b/../c" shows "/a/c" but lists "/a//b/..".
    struct Case {
        const char *initial, *text, *directory;
    } cases[] = {
        // Relative or no name: after the working directory; the listed
        // directory stays where the last run left it.
        {NULL, "/work/", "/old"},
        {"", "/work/", "/old"},
        {"scene.scn", "/work/scene.scn", "/old"},
        {"sub/../x.scn", "/work/x.scn", "/old"},
        {"./a//b", "/work/a/b", "/old"},
        // Absolute: taken as it is, and its directory is listed.
        {"/tmp/scene", "/tmp/scene", "/tmp"},
        {"/scene", "/scene", "/"},
        {"/tmp/sub/", "/tmp/sub/", "/tmp/sub"},
        {"/a//b/../c", "/a/c", "/a//b/.."},
    };
    for (const Case &c : cases) {
        FillResult r = Fill(c.initial, "/work", "/old");
        EXPECT_EQ(c.text, r.text) << "initial " << (c.initial ? c.initial : "NULL");
        EXPECT_EQ(c.directory, r.directory) << "initial " << (c.initial ? c.initial : "NULL");
    }
}

TEST(FillNameText, LongNamesAreCutToTheFieldNeverPastIt) {
    std::string long_tail(400, 'n');
    FillResult absolute = Fill(("/d/" + long_tail).c_str(), "/work", "/old");
    EXPECT_EQ(static_cast<size_t>(FILE_NAME_LENGTH), absolute.text.size());
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(0u, absolute.text.rfind("/d/nnn", 0));
    EXPECT_EQ("/d", absolute.directory);

    FillResult relative = Fill(long_tail.c_str(), "/work", "/old");
    EXPECT_EQ(static_cast<size_t>(FILE_NAME_LENGTH), relative.text.size());
    EXPECT_EQ("/old", relative.directory);

    // A directory that does not fit the buffer is not cut into another one.
    std::string deep = "/" + std::string(300, 'd') + "/scene";
    // The directory part is 301 characters long. Cutting it could name some other directory, so
    // the old one is kept, while the text is still cut to the limit.
    FillResult too_deep = Fill(deep.c_str(), "/work", "/old");
    EXPECT_EQ("/old", too_deep.directory);
    EXPECT_EQ(static_cast<size_t>(FILE_NAME_LENGTH), too_deep.text.size());

    // A long but redundant name is normalised before it is measured.
    std::string redundant = "/a";
    // Builds a name of 404 characters that comes down to four. Measuring it before normalising
    // would cut it in the middle of the "/." run and lose the "/b".
    for (int i = 0; i < 200; i++) redundant += "/.";
    redundant += "/b";
    EXPECT_EQ("/a/b", Fill(redundant.c_str(), "/work", "/old").text);
}

TEST(ListingOrder, DotEntriesFirstThenByteOrder) {
    std::vector<const char *> entries = {"beta/", "alpha.scn", "../", "Alpha", "zeta",
                                         "./",    ".hidden",   "B/",  "..x"};
    // qsort passes pointers to the elements, so the comparison function receives pointers to char
    // pointers, not the strings themselves.
    qsort(entries.data(), entries.size(), sizeof(char *), Compare_Listing_Entries);
    std::vector<std::string> got(entries.begin(), entries.end());
    // "./" needs a rule of its own: in plain byte order "../" would come first, because '.' is
    // 0x2E and '/' is 0x2F. After these two the order is by bytes, so capitals precede small
    // letters.
    std::vector<std::string> want = {"./", "../",       "..x",   ".hidden", "Alpha",
                                     "B/", "alpha.scn", "beta/", "zeta"};
    EXPECT_EQ(want, got);
}

// Gives each test a fresh directory and one listing that Read_Directory fills and TearDown frees.
class ReadDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kivo-fsel-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(nullptr, mkdtemp(buffer.data()));
        dir_ = buffer.data();
    }
    void TearDown() override {
        // Also runs when nothing was read, as in the NamesDirectory test, so it has to accept the
        // zeroed listing.
        Free_Listing(&listing_);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    void Touch(const std::string &name) { std::ofstream(dir_ + "/" + name) << "x"; }
    // Goes by count alone; the NULL that ends the array is checked separately in the tests.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (int i = 0; i < listing_.count; i++) out.push_back(listing_.entries[i]);
        return out;
    }

    std::string dir_;
    // Has to start out empty, since Read_Directory replaces and frees what the listing already
    // holds.
    FileListing listing_ = {NULL, 0, 0};
};

TEST_F(ReadDirectoryTest, ListsSortedWithDirectoriesMarkedAndSkipsWhatStatCannotQuery) {
    Touch("Alpha");
    Touch("alpha.scn");
    Touch(".hidden");
    ASSERT_EQ(0, mkdir((dir_ + "/beta").c_str(), 0700));
    // stat follows links, so this one fails and is left out, while the link to beta below is
    // listed as a directory with a trailing slash.
    ASSERT_EQ(0, symlink("nowhere", (dir_ + "/dangling").c_str()));
    ASSERT_EQ(0, symlink("beta", (dir_ + "/link").c_str()));

    ASSERT_TRUE(Read_Directory(dir_.c_str(), &listing_));
    std::vector<std::string> want = {"./",        "../",   ".hidden", "Alpha",
                                     "alpha.scn", "beta/", "link/"};
    EXPECT_EQ(want, Entries());
    // The array has one slot more than count, holding a terminating NULL.
    EXPECT_EQ(nullptr, listing_.entries[listing_.count]);

    // A second reading replaces the first (the old strings are freed).
    ASSERT_TRUE(Read_Directory((dir_ + "/beta").c_str(), &listing_));
    EXPECT_EQ((std::vector<std::string>{"./", "../"}), Entries());
}

TEST_F(ReadDirectoryTest, GrowsPastManyEntries) {
    // The names f1000 to f1056 have equal width, so byte order is also numeric order. With "./"
    // and "../" in front, 57 files make 59 entries, the files fill indexes 2 to 58, and the NULL
    // sits at 59.
    for (int i = 0; i < 57; i++) Touch("f" + std::to_string(1000 + i));
    ASSERT_TRUE(Read_Directory(dir_.c_str(), &listing_));
    ASSERT_EQ(59, listing_.count);
    EXPECT_STREQ("f1000", listing_.entries[2]);
    EXPECT_STREQ("f1056", listing_.entries[58]);
    EXPECT_EQ(nullptr, listing_.entries[59]);
}

TEST_F(ReadDirectoryTest, AMissingDirectoryFailsAndKeepsTheOldListing) {
    Touch("kept");
    ASSERT_TRUE(Read_Directory(dir_.c_str(), &listing_));
    // Cleared so that ENOENT below can only come from the failing call.
    errno = 0;
    EXPECT_FALSE(Read_Directory((dir_ + "/absent").c_str(), &listing_));
    EXPECT_EQ(ENOENT, errno);
    // A failed read must not touch the listing, which the dialog goes on showing.
    EXPECT_EQ((std::vector<std::string>{"./", "../", "kept"}), Entries());
}

TEST_F(ReadDirectoryTest, TheRootListsItsOwnParent) {
    ASSERT_TRUE(Read_Directory("/", &listing_));
    ASSERT_GE(listing_.count, 2);
    EXPECT_STREQ("./", listing_.entries[0]);
    EXPECT_STREQ("../", listing_.entries[1]);
}

// A trailing slash makes no difference for a directory; a plain file, an absent path and an empty
// string all give false.
TEST_F(ReadDirectoryTest, NamesDirectory) {
    Touch("file");
    EXPECT_TRUE(Names_Directory(dir_.c_str()));
    EXPECT_TRUE(Names_Directory((dir_ + "/").c_str()));
    EXPECT_FALSE(Names_Directory((dir_ + "/file").c_str()));
    EXPECT_FALSE(Names_Directory((dir_ + "/absent").c_str()));
    EXPECT_FALSE(Names_Directory(""));
}

}  // namespace
