// Directories where writing fails: a full tmpfs and a read-only one (both
// need the right to mount; the tests skip with a message without it), plus
// the helpers that judge a failed write by the bytes left on disk.
#ifndef KIVO_TESTS_FILES_FAULT_DIRS_H
#define KIVO_TESTS_FILES_FAULT_DIRS_H

#include "support/isolate.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string File_Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Write_Whole_File(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return !out.fail();
}

// The names in a directory, without "." and "..", sorted.
inline std::vector<std::string> Directory_Entries(const std::string &directory) {
    std::vector<std::string> names;
    DIR *dir = opendir(directory.c_str());
    if (!dir) return names;
    while (struct dirent *entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, ".."))
            names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// rm -r without a shell; links are removed, not followed.
inline void Remove_Tree(const std::string &path) {
    nftw(
        path.c_str(),
        [](const char *name, const struct stat *, int, struct FTW *) { return remove(name); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// A scene-sized text that is not all one byte, so a fragment shows.
inline std::string Old_Contents(size_t size = 21 * 1024) {
    std::string text;
    for (size_t i = 0; text.size() < size; i++)
        text += "line " + std::to_string(i) + " of the old file\n";
    text.resize(size);
    return text;
}

// A tmpfs mounted on a fresh directory, unmounted (and the directory
// removed) when the object goes away.
class MountedDir {
public:
    // size: the tmpfs size, e.g. "64k". *why tells what failed.
    bool Mount(const std::string &path, const char *size, std::string *why) {
        path_ = path;
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            *why = "mkdir " + path + ": " + strerror(errno);
            return false;
        }
        std::string options = std::string("size=") + size;
        if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            *why = "cannot mount a tmpfs (" + std::string(strerror(errno)) + ")";
            rmdir(path.c_str());
            return false;
        }
        mounted_ = true;
        return true;
    }
    // Everything written so far stays; nothing can be created or changed.
    bool Make_Read_Only(std::string *why) {
        if (mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, NULL) != 0) {
            *why = "cannot remount read-only (" + std::string(strerror(errno)) + ")";
            return false;
        }
        return true;
    }
    // Fills the free space with a file "filler" so later writes fail.
    void Fill() {
        int fd = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        char block[1024];
        memset(block, 'f', sizeof(block));
        while (write(fd, block, sizeof(block)) > 0) {
        }
        while (write(fd, block, 1) > 0) {
        }
        close(fd);
    }
    ~MountedDir() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) rmdir(path_.c_str());
    }
    const std::string &Path() const { return path_; }

private:
    std::string path_;
    bool mounted_ = false;
};

// A directory holding `leaf` with `contents` in which writing fails:
// "full" (a full tmpfs) or "read-only" (a read-only tmpfs). Skips the test
// when mounting is not allowed.
#define KIVO_FAULT_DIR(dir, kind, leaf, contents)                             \
    MountedDir dir;                                                           \
    do {                                                                      \
        std::string why_;                                                     \
        if (!dir.Mount(std::string(Test_Run_Dir()) + "/fault", "64k", &why_)) \
            GTEST_SKIP() << why_;                                             \
        ASSERT_TRUE(Write_Whole_File(dir.Path() + "/" + (leaf), (contents))); \
        if (std::string(kind) == "full") {                                    \
            dir.Fill();                                                       \
        } else if (!dir.Make_Read_Only(&why_)) {                              \
            GTEST_SKIP() << why_;                                             \
        }                                                                     \
    } while (0)

#endif
