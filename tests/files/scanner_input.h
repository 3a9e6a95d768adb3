// Inputs for the scanner tests, over either of the scanner's two ways of
// cutting its input: a stream over memory, cut on the reader's thread, or a
// real file, cut by the scanner's own thread however small it is.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "files/scanner.h"

enum ScanDriver { OVER_MEMORY, OVER_A_FILE };

inline const char *Scan_Driver_Name(const testing::TestParamInfo<ScanDriver> &info) {
    return info.param == OVER_MEMORY ? "OverMemory" : "OverAFile";
}

// A stream holding the text, for the scanner to start on: the scanner is set
// to cut it on its thread when it is a file. The caller closes it.
inline FILE *Scan_Input(const std::string &text, ScanDriver driver, Scanner *scanner) {
    if (text.empty() && driver == OVER_MEMORY) return fopen("/dev/null", "r");
    // A stream over memory of its own, which the text need not outlive (one
    // byte more, for the NUL that the stream writes after what it holds).
    FILE *file = driver == OVER_MEMORY ? fmemopen(NULL, text.size() + 1, "w+") : tmpfile();
    if (driver == OVER_A_FILE) scanner->thread_from = 0;
    EXPECT_NE(file, nullptr);
    if (!file) return nullptr;
    EXPECT_EQ(fwrite(text.data(), 1, text.size(), file), text.size());
    rewind(file);
    return file;
}

#define INSTANTIATE_OVER_BOTH_DRIVERS(suite)                                            \
    INSTANTIATE_TEST_SUITE_P(Drivers, suite, testing::Values(OVER_MEMORY, OVER_A_FILE), \
                             Scan_Driver_Name)
