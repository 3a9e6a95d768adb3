// The scanner cuts its input into tokens ahead of the reader, in batches
// (on its own thread for a file): what the reader sees must be what a scan
// token by token gives, whatever was cut before the reader got there.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/scanner.h"
#include "scanner_input.h"
#include "support/child_process.h"

namespace {

class ScannerAhead : public testing::TestWithParam<ScanDriver> {};

struct Taken {
    int kind;
    std::string text;  // a STRING's or NAME's text
    int line;
    bool operator==(const Taken &o) const {
        return kind == o.kind && text == o.text && line == o.line;
    }
};

std::ostream &operator<<(std::ostream &os, const Taken &t) {
    return os << "{" << t.kind << " \"" << t.text << "\" line " << t.line << "}";
}

Taken Take(Scanner *scanner) {
    int kind = Scene_Lex(scanner);
    Taken t{kind, "", scanner->line};
    if (kind == NAME) t.text = scanner->string;
    if (kind == STRING) {
        t.text = scanner->string;
        free(scanner->string);
    }
    return t;
}

// A reader sets the escapes flag once it has read the file's version, by
// when the strings after it are cut. Each string below holds two
// backslashes in a row, which escapes read otherwise; in the last the two
// readings end apart, and so does everything after it.
TEST_P(ScannerAhead, TheEscapesFlagHoldsForTheStringsTakenAfterIt) {
    const std::string text = "Version 1.02 \"a\\\\b\" \"c\\\\d\" \"e\\\\\" 7\n\"f\"";
    struct Case {
        int set_after;  // tokens taken before the flag is set; -1: never
        std::vector<Taken> tokens;
    } cases[] = {
        {2,
         {{STRING, "a\\b", 1},
          {STRING, "c\\d", 1},
          {STRING, "e\\", 1},
          {INT, "", 1},
          {STRING, "f", 2}}},
        {3,
         {{STRING, "a\\\\b", 1},
          {STRING, "c\\d", 1},
          {STRING, "e\\", 1},
          {INT, "", 1},
          {STRING, "f", 2}}},
        {4,
         {{STRING, "a\\\\b", 1},
          {STRING, "c\\\\d", 1},
          {STRING, "e\\", 1},
          {INT, "", 1},
          {STRING, "f", 2}}},
        // Without escapes the quote after the doubled backslash is escaped.
        {-1,
         {{STRING, "a\\\\b", 1},
          {STRING, "c\\\\d", 1},
          {STRING, "e\\\" 7\n", 2},
          {NAME, "f", 2},
          {STRING, "", 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("flag set after " + std::to_string(c.set_after) + " tokens");
        Scanner scanner;
        FILE *f = Scan_Input(text, GetParam(), &scanner);
        Scene_Lex_Start(&scanner, f);
        std::vector<Taken> got;
        for (int n = 0;; n++) {
            if (n == c.set_after) scanner.escapes = true;
            Taken t = Take(&scanner);
            if (t.kind == 0) break;
            if (n >= 2) got.push_back(t);
        }
        EXPECT_EQ(got, c.tokens);
        Scene_Lex_Start(&scanner, NULL);
        fclose(f);
    }
}

// Binary data stops the scan where it stands, with the line there: also
// where a batch of tokens or a block of input ends, wherever the byte falls
// around those places.
TEST_P(ScannerAhead, BinaryDataAtTheEndOfABatchOrABlock) {
    // Six characters a token; a batch ends after some 6,550 of them, a
    // block after 65,536 characters.
    std::string lines;
    while (lines.size() < 70000) lines += "12345\n";
    for (size_t around : {(size_t)39320, (size_t)65536}) {
        for (size_t k = around - 14; k <= around + 14; k++) {
            SCOPED_TRACE("binary byte at " + std::to_string(k));
            std::string text = lines;
            text[k] = '\0';
            Scanner scanner;
            FILE *f = Scan_Input(text, GetParam(), &scanner);
            Scene_Lex_Start(&scanner, f);
            size_t whole = k / 6, cut = k % 6;
            size_t n = 0;
            bool right = true;
            for (int t; (t = Scene_Lex(&scanner)) == INT; n++) {
                // A token the byte cuts short ends there.
                int expected = n < whole ? 12345 : atoi(lines.substr(n * 6, cut).c_str());
                right = right && scanner.int_value == expected && scanner.line == (int)n + 1;
            }
            EXPECT_TRUE(right);
            EXPECT_EQ(n, whole + (cut > 0 ? 1 : 0));
            EXPECT_TRUE(scanner.binary);
            EXPECT_EQ(scanner.line, (int)whole + 1);
            EXPECT_EQ(Scene_Lex(&scanner), 0);
            Scene_Lex_Start(&scanner, NULL);
            fclose(f);
        }
    }
}

// Characters no rule matches are written out when the reader reaches them,
// among what the reader writes itself, however many there are.
TEST_P(ScannerAhead, EchoesComeOutWhereTheReaderIs) {
    std::string pluses(70000, '+');
    std::string text = "a + b " + pluses + " c\r\n";
    Scanner scanner;
    FILE *f = Scan_Input(text, GetParam(), &scanner);
    Scene_Lex_Start(&scanner, f);
    testing::internal::CaptureStdout();
    for (int t; (t = Scene_Lex(&scanner)) != 0;) {
        printf("<%s>", scanner.string);
        fflush(stdout);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "<a>+<b>" + pluses + "<c>\r");
    Scene_Lex_Start(&scanner, NULL);
    fclose(f);
}

int Count_Entries(const char *directory) {
    DIR *d = opendir(directory);
    if (!d) return -1;
    int n = 0;
    while (readdir(d)) n++;
    closedir(d);
    return n;
}

// The scanner's threads alive in the process (by their name: a sanitizer
// may run threads of its own).
int Scanner_Threads() {
    DIR *d = opendir("/proc/self/task");
    if (!d) return -1;
    int n = 0;
    while (dirent *e = readdir(d)) {
        std::string comm = std::string("/proc/self/task/") + e->d_name + "/comm";
        FILE *f = fopen(comm.c_str(), "r");
        if (!f) continue;
        char name[64] = "";
        if (fgets(name, sizeof name, f)) n += strcmp(name, "kivo scanner\n") == 0;
        fclose(f);
    }
    closedir(d);
    return n;
}

// The scanner threads left once the joined ones are gone: a joined thread
// can still be listed for a moment, until the kernel has released it.
int Scanner_Threads_Left() {
    int n = Scanner_Threads();
    for (int i = 0; i < 200 && n > 0; i++) {
        usleep(1000);
        n = Scanner_Threads();
    }
    return n;
}

// Bytes the process has read, all descriptors together.
long Bytes_Read() {
    FILE *io = fopen("/proc/self/io", "r");
    if (!io) return -1;
    long bytes = -1;
    char key[64];
    long value;
    while (fscanf(io, "%63s %ld", key, &value) == 2)
        if (strcmp(key, "rchar:") == 0) bytes = value;
    fclose(io);
    return bytes;
}

// A reader that stops after a few tokens of a large file: however the
// scanner lets go (a new start, an empty start, its end), its thread is gone
// and its descriptor closed when the call returns, and it read a few
// batches ahead, not the file.
TEST(ScannerAheadStop, AReaderThatStopsEarlyLeavesNothingBehind) {
    std::string text;
    while (text.size() < 16 * 1024 * 1024) text += "Point 0.25 -0.5 12 \"p\"\n";
    FILE *f = tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(text.data(), 1, text.size(), f), text.size());
    fflush(f);
    FILE *other = fopen("/dev/null", "r");
    for (int way = 0; way < 3; way++) {
        SCOPED_TRACE("way " + std::to_string(way));
        rewind(f);
        int fds = Count_Entries("/proc/self/fd");
        long read_before = Bytes_Read();
        {
            Scanner scanner;
            Scene_Lex_Start(&scanner, f);
            ASSERT_EQ(Scene_Lex(&scanner), LEX_POINT);
            ASSERT_EQ(Scene_Lex(&scanner), FLOAT);
            ASSERT_EQ(Scene_Lex(&scanner), FLOAT);
            EXPECT_EQ(Scanner_Threads(), 1);
            if (way == 0) Scene_Lex_Start(&scanner, NULL);
            if (way == 1) Scene_Lex_Start(&scanner, other);
            if (way < 2) {
                EXPECT_EQ(Scanner_Threads_Left(), 0);
                EXPECT_EQ(Count_Entries("/proc/self/fd"), fds);
            }
        }
        EXPECT_EQ(Scanner_Threads_Left(), 0);
        EXPECT_EQ(Count_Entries("/proc/self/fd"), fds);
        EXPECT_LT(Bytes_Read() - read_before, 4 * 1024 * 1024);
    }
    fclose(other);
    fclose(f);
}

// A process that may run on one processor has no thread to spare: a large
// file is cut on the reader's thread, with the same tokens. With two
// processors allowed, the same file is cut on the scanner's thread.
TEST(ScannerAheadStop, AProcessOnOneProcessorCutsOnTheReadersThread) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; c++)
        if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    std::string text;
    for (int i = 0; text.size() < 1024 * 1024; i++) text += "\"n" + std::to_string(i) + "\" 1 0.5\n";
    for (size_t processors = 1; processors <= 2 && processors <= cpus.size(); processors++) {
        SCOPED_TRACE(std::to_string(processors) + " processors");
        kivo_test::ChildEnding ending = kivo_test::Run_Child([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (size_t i = 0; i < processors; i++) CPU_SET(cpus[i], &set);
            if (sched_setaffinity(0, sizeof(set), &set) != 0) return 97;
            Scanner scanner;
            FILE *f = Scan_Input(text, OVER_A_FILE, &scanner);
            Scene_Lex_Start(&scanner, f);
            int tokens = 0, threads = -1;
            for (int t; (t = Scene_Lex(&scanner)) != 0; tokens++) {
                if (t == STRING) free(scanner.string);
                if (tokens == 3) threads = Scanner_Threads();
            }
            Scene_Lex_Start(&scanner, NULL);
            fclose(f);
            if (tokens != 3 * (int)std::count(text.begin(), text.end(), '\n')) return 98;
            return threads == (processors == 1 ? 0 : 1) ? 0 : 1;
        });
        EXPECT_TRUE(ending.Exited(0)) << ending.status;
    }
}

// Two files cut at once by two threads, their tokens taken in turn, each
// as a scan of it alone gives them.
TEST(ScannerAheadStop, TwoLargeFilesAtOnce) {
    std::string a, b;
    for (int i = 0; a.size() < 2 * 1024 * 1024; i++) a += std::to_string(i) + " \"s\\\\t\"\n";
    for (int i = 0; b.size() < 3 * 1024 * 1024; i++) b += "x" + std::to_string(i) + " 0.5\n";
    auto Alone = [](const std::string &text) {
        Scanner scanner;
        FILE *f = Scan_Input(text, OVER_MEMORY, &scanner);
        Scene_Lex_Start(&scanner, f);
        std::vector<Taken> out;
        for (Taken t; (t = Take(&scanner)).kind != 0;) out.push_back(t);
        Scene_Lex_Start(&scanner, NULL);
        fclose(f);
        return out;
    };
    std::vector<Taken> alone_a = Alone(a), alone_b = Alone(b);
    Scanner sa, sb;
    FILE *fa = Scan_Input(a, OVER_A_FILE, &sa), *fb = Scan_Input(b, OVER_A_FILE, &sb);
    Scene_Lex_Start(&sa, fa);
    Scene_Lex_Start(&sb, fb);
    std::vector<Taken> got_a, got_b;
    for (bool more_a = true, more_b = true; more_a || more_b;) {
        if (more_a) {
            Taken t = Take(&sa);
            more_a = t.kind != 0;
            if (more_a) got_a.push_back(t);
        }
        if (more_b) {
            Taken t = Take(&sb);
            more_b = t.kind != 0;
            if (more_b) got_b.push_back(t);
        }
    }
    EXPECT_TRUE(got_a == alone_a);
    EXPECT_TRUE(got_b == alone_b);
    EXPECT_EQ(got_a.size(), alone_a.size());
    EXPECT_EQ(got_b.size(), alone_b.size());
    Scene_Lex_Start(&sa, NULL);
    Scene_Lex_Start(&sb, NULL);
    fclose(fa);
    fclose(fb);
}

// The address space the process has mapped, in bytes.
long Mapped_Bytes() {
    FILE *status = fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kilobytes = -1;
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmSize: %ld kB", &kilobytes) == 1) break;
    fclose(status);
    return kilobytes * 1024;
}

// The thread may not end the program itself: when the heap cannot hold a
// token it cuts, the reader ends the program on reaching it, as an
// allocation of its own would (the message, the emergency save, status 1).
TEST(ScannerAheadStop, AnExhaustedHeapOnTheThreadEndsTheProgramFromTheReader) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps more than a limit on the address space allows";
#endif
    char dir[] = "/tmp/kivo_scan_heapXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/long.txt";
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::string piece(1 << 20, 'x');
    fputs("Begin \"", f);
    for (int i = 0; i < 160; i++) fwrite(piece.data(), 1, piece.size(), f);
    fputs("\" 1", f);
    fclose(f);
    kivo_test::ChildEnding ending = kivo_test::Run_Child([&] {
        if (chdir(dir) != 0) return 99;
        long limit = Mapped_Bytes() + 96L * 1024 * 1024;
        struct rlimit rl = {(rlim_t)limit, (rlim_t)limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0) return 97;
        Scanner scanner;
        scanner.thread_from = 0;
        FILE *in = fopen(path.c_str(), "r");
        Scene_Lex_Start(&scanner, in);
        for (int t; (t = Scene_Lex(&scanner)) != 0;)
            if (t == STRING) free(scanner.string);
        return 0;  // the scan went to its end
    });
    EXPECT_TRUE(ending.Exited(1)) << ending.status;
    EXPECT_NE(ending.err.find("Unable to malloc"), std::string::npos) << ending.err;
    EXPECT_NE(ending.err.find("Saving to kivo.save"), std::string::npos) << ending.err;
    unlink(path.c_str());
    unlink((std::string(dir) + "/kivo.save").c_str());
    rmdir(dir);
}

INSTANTIATE_OVER_BOTH_DRIVERS(ScannerAhead);

}  // namespace
