// The readers' fast way through runs of numbers gives exactly the tokens,
// values and line numbers Scene_Lex gives, and stops before anything else,
// wherever the blocks of input end.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "files/scanner.h"
#include "scanner_input.h"

namespace {

struct Read {
    int kind;
    double value;  // a number's value (an INT as scanner.int_value), 0 otherwise
    long wide;     // an INT's scanner.long_value
    std::string text;
    int line;
    bool operator==(const Read &o) const {
        return kind == o.kind && memcmp(&value, &o.value, sizeof value) == 0 && wide == o.wide &&
               text == o.text && line == o.line;
    }
};

std::ostream &operator<<(std::ostream &os, const Read &r) {
    return os << "{" << r.kind << " " << r.value << " " << r.wide << " \"" << r.text << "\" line "
              << r.line << "}";
}

Read Token_Read(Scanner &scanner, int token) {
    Read r{token, 0, 0, "", scanner.line};
    if (token == INT) {
        r.value = scanner.int_value;
        r.wide = scanner.long_value;
    }
    if (token == FLOAT) r.value = scanner.double_value;
    if (token == NAME) r.text = scanner.string;
    if (token == STRING) {
        r.text = scanner.string;
        free(scanner.string);
        scanner.string = nullptr;
    }
    return r;
}

// Every token by Scene_Lex alone.
std::vector<Read> Scan_Alone(const std::string &text, ScanDriver driver) {
    Scanner scanner;
    FILE *f = Scan_Input(text, driver, &scanner);
    Scene_Lex_Start(&scanner, f);
    std::vector<Read> out;
    testing::internal::CaptureStdout();
    for (int t; (t = Scene_Lex(&scanner)) != 0;) out.push_back(Token_Read(scanner, t));
    testing::internal::GetCapturedStdout();
    Scene_Lex_Start(&scanner, NULL);
    fclose(f);
    return out;
}

// The same input, taking runs of numbers with the fast calls (of the sizes
// the random source picks, numbers and integers in turn) between tokens
// read one by one. The line of a number read in a run is the line after the
// run, so only the line of the last of a run is known: the others take the
// line of the token Scene_Lex gave there.
std::vector<Read> Scan_With_Runs(const std::string &text, unsigned seed,
                                 const std::vector<Read> &alone, ScanDriver driver) {
    Scanner scanner;
    FILE *f = Scan_Input(text, driver, &scanner);
    Scene_Lex_Start(&scanner, f);
    std::mt19937 random(seed);
    std::vector<Read> out;
    testing::internal::CaptureStdout();
    for (;;) {
        int want = (int)(random() % 5);
        if (random() % 2) {
            double values[4];
            int n = Scene_Lex_Plain_Numbers(&scanner, values, want);
            EXPECT_LE(n, want);
            for (int i = 0; i < n; i++) {
                Read r{FLOAT, values[i], 0, "", scanner.line};
                size_t at = out.size();
                // An INT read in a run comes back as its int value.
                if (at < alone.size() && alone[at].kind == INT) {
                    r.kind = INT;
                    r.wide = alone[at].wide;
                }
                if (i + 1 < n && at < alone.size()) r.line = alone[at].line;
                out.push_back(r);
            }
            // The value variable of the last one taken is set as Scene_Lex sets it.
            if (n > 0 && out.back().kind == INT) {
                EXPECT_EQ(scanner.long_value, out.back().wide);
            } else if (n > 0) {
                EXPECT_EQ(scanner.double_value, out.back().value);
            }
        } else {
            long values[4];
            int n = Scene_Lex_Plain_Integers(&scanner, values, want);
            EXPECT_LE(n, want);
            for (int i = 0; i < n; i++) {
                Read r{INT, 0, values[i], "", scanner.line};
                r.value = values[i] > 2147483647L    ? 2147483647.0
                          : values[i] < -2147483648L ? -2147483648.0
                                                     : (double)values[i];
                size_t at = out.size();
                if (i + 1 < n && at < alone.size()) r.line = alone[at].line;
                out.push_back(r);
            }
            if (n > 0) {
                EXPECT_EQ(scanner.long_value, values[n - 1]);
            }
        }
        int t = Scene_Lex(&scanner);
        if (t == 0) break;
        out.push_back(Token_Read(scanner, t));
    }
    testing::internal::GetCapturedStdout();
    Scene_Lex_Start(&scanner, NULL);
    fclose(f);
    return out;
}

const char *const kPieces[] = {
    "0",
    "7",
    "-3",
    "12",
    "-0",
    "007",
    "94720982894648",
    "123456789012345678",
    "1234567890123456789",
    "9999999999999999999",
    "-9223372036854775809",
    "99999999999",
    "-99999999999",
    "0.5",
    "-0.25",
    "0.577350258827209",
    "0.12345678",
    "0.1234567890123456",
    "0.9007199254740993",
    "18446744073709551.617",
    "-0.0",
    "1.25",
    "9007199254740993.0",
    "0.000000000000000001",
    "1e5",
    "1.5e-3",
    "-.5",
    ".5",
    "1.",
    "12abc",
    "1.5abc",
    "Features",
    "LookAt",
    "name_1",
    "\"X-Y Plane\"",
    "\"\"",
    "#c\n",
    "-",
    "\r",
    "\n",
    "\t",
    "  ",
};

std::string Random_Text(std::mt19937 &random, size_t pieces) {
    std::string text;
    const size_t n = sizeof(kPieces) / sizeof(kPieces[0]);
    for (size_t i = 0; i < pieces; i++) {
        text += kPieces[random() % n];
        text += random() % 4 ? " " : "\n";
    }
    // Sometimes the last token meets the end of the input with no blank.
    if (random() % 2) text += kPieces[random() % n];
    return text;
}

// Each test runs over memory and over a file that the scanner's thread cuts.
class ScannerPlainNumbers : public testing::TestWithParam<ScanDriver> {};

TEST_P(ScannerPlainNumbers, RunsReadWhatScanningOneByOneReads) {
    std::mt19937 random(25);
    for (int round = 0; round < 300; round++) {
        std::string text = Random_Text(random, 40);
        std::vector<Read> alone = Scan_Alone(text, GetParam());
        ASSERT_EQ(Scan_With_Runs(text, (unsigned)round, alone, GetParam()), alone) << text;
    }
}

TEST_P(ScannerPlainNumbers, RunsAcrossBlockEndsReadWhatScanningOneByOneReads) {
    // A number cut by the end of a 64 KB block is no plain number until the
    // rest is read: the run stops there and Scene_Lex takes it whole.
    std::mt19937 random(26);
    std::string tail = Random_Text(random, 60);
    for (size_t pad = 65536 - 40; pad <= 65536 + 4; pad++) {
        std::string text = std::string(pad, ' ') + tail;
        std::vector<Read> alone = Scan_Alone(text, GetParam());
        ASSERT_EQ(Scan_With_Runs(text, (unsigned)pad, alone, GetParam()), alone)
            << "padding " << pad;
    }
}

// The cases below start with a token that Scene_Lex reads, so that input is
// held: before any is, a run takes nothing and leaves it all to Scene_Lex.
TEST_P(ScannerPlainNumbers, StopBeforeOtherTokensAndAtTheEnd) {
    Scanner scanner;
    struct Case {
        const char *text;
        int numbers, after_numbers;    // a run of up to 5 numbers, then Scene_Lex
        int integers, after_integers;  // the same with integers
    } cases[] = {
        {"1 2 3 4 5 6", 5, INT, 5, INT},
        {"1 0.5 Features", 2, LEX_FEATURES, 1, FLOAT},
        {"1 2\n", 2, 0, 2, 0},
        {"1 2", 1, INT, 1, INT},  // the last meets the end: Scene_Lex takes it
        {"1e5 2", 0, FLOAT, 0, FLOAT},
        {"12abc 2", 0, NAME, 0, NAME},
        {"-.5 1", 0, FLOAT, 0, FLOAT},  // the minus is echoed, then .5
        {"\"s\" 1", 0, STRING, 0, STRING},
        {"1234567890123456789 1", 0, INT, 0, INT},  // too long to be exact here
        {"", 0, 0, 0, 0},
        {"\n\n", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        for (int integers = 0; integers < 2; integers++) {
            SCOPED_TRACE(std::string(c.text) + (integers ? " (integers)" : " (numbers)"));
            std::string text = std::string("Begin ") + c.text;
            FILE *f = Scan_Input(text, GetParam(), &scanner);
            Scene_Lex_Start(&scanner, f);
            ASSERT_EQ(Scene_Lex(&scanner), NAME);
            double numbers[5];
            long wide[5];
            int n = integers ? Scene_Lex_Plain_Integers(&scanner, wide, 5)
                             : Scene_Lex_Plain_Numbers(&scanner, numbers, 5);
            EXPECT_EQ(n, integers ? c.integers : c.numbers);
            testing::internal::CaptureStdout();
            int t = Scene_Lex(&scanner);
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(t, integers ? c.after_integers : c.after_numbers);
            if (t == STRING) free(scanner.string);
            Scene_Lex_Start(&scanner, NULL);
            fclose(f);
        }
    }
}

TEST_P(ScannerPlainNumbers, LinesAreCountedAndEndOfInputStays) {
    Scanner scanner;
    std::string text = "Begin\n1\n\n2 3\n4";
    FILE *f = Scan_Input(text, GetParam(), &scanner);
    Scene_Lex_Start(&scanner, f);
    double values[3];
    ASSERT_EQ(Scene_Lex(&scanner), NAME);
    ASSERT_EQ(Scene_Lex_Plain_Numbers(&scanner, values, 3), 3);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(scanner.line, 4);
    EXPECT_EQ(Scene_Lex(&scanner), INT);
    EXPECT_EQ(scanner.line, 5);
    EXPECT_EQ(Scene_Lex(&scanner), 0);
    EXPECT_EQ(Scene_Lex_Plain_Numbers(&scanner, values, 3), 0);
    long wide[1];
    EXPECT_EQ(Scene_Lex_Plain_Integers(&scanner, wide, 1), 0);
    Scene_Lex_Start(&scanner, NULL);
    fclose(f);
}

}  // namespace

namespace {

// Long integers, whichever path takes them, are strtol's value (saturated)
// at full width and clamped to an int.
TEST_P(ScannerPlainNumbers, LongIntegersAreWhatStrtolGives) {
    Scanner scanner;
    for (const char *number : {"9999999999999999999", "-9223372036854775809", "9223372036854775807",
                               "123456789012345678", "-123456789012345678", "-2147483649",
                               "2147483648", "000000000000000000042"}) {
        SCOPED_TRACE(number);
        long expected = strtol(number, NULL, 10);
        int clamped = expected > 2147483647L    ? 2147483647
                      : expected < -2147483648L ? -2147483648
                                                : (int)expected;
        std::string text = std::string("Begin ") + number + " " + number + " ";
        FILE *f = Scan_Input(text, GetParam(), &scanner);
        Scene_Lex_Start(&scanner, f);
        ASSERT_EQ(Scene_Lex(&scanner), NAME);
        ASSERT_EQ(Scene_Lex(&scanner), INT);
        EXPECT_EQ(scanner.long_value, expected);
        EXPECT_EQ(scanner.int_value, clamped);
        long wide[1];
        if (Scene_Lex_Plain_Integers(&scanner, wide, 1) == 1) {
            EXPECT_EQ(wide[0], expected);
        } else {
            ASSERT_EQ(Scene_Lex(&scanner), INT);
            EXPECT_EQ(scanner.long_value, expected);
        }
        Scene_Lex_Start(&scanner, NULL);
        fclose(f);
    }
}

INSTANTIATE_OVER_BOTH_DRIVERS(ScannerPlainNumbers);

}  // namespace
