// Runs of one-digit integers ("0 0 0 0\n", "1 0 0\n0 1 0\n") are most of a
// scene file and are cut several at a time: each digit must still be its own
// INT on its own line, and whatever ends a run (another kind of byte, the
// end of the input, the end of the bytes held with more to read, the end of
// a batch) must leave the token after it as a scan token by token gives.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include "files/scanner.h"
#include "scanner_input.h"

namespace {

class ScannerRuns : public testing::TestWithParam<ScanDriver> {};

// The whole scan written out: each token as [line:token], where the token is
// an INT's value, f and a FLOAT's, n and a NAME's text, s and a STRING's, or
// a keyword's text; echoed characters come out between them as the scanner
// writes them, and the scan's end as [end line] or [binary line]. A word
// comes first and is left out, so that the text is held when its first
// token is cut, as inside a file (the first token of a stream is cut before
// anything is held, the slow way).
std::string Rendered_Scan(const std::string &text, ScanDriver driver) {
    Scanner scanner;
    FILE *f = Scan_Input("Begin " + text, driver, &scanner);
    Scene_Lex_Start(&scanner, f);
    EXPECT_EQ(Scene_Lex(&scanner), NAME);
    testing::internal::CaptureStdout();
    for (int t; (t = Scene_Lex(&scanner)) != 0;) {
        std::string token;
        if (t == INT) {
            token = std::to_string(scanner.long_value);
        } else if (t == FLOAT) {
            char number[64];
            snprintf(number, sizeof number, "f%.17g", scanner.double_value);
            token = number;
        } else if (t == NAME) {
            token = std::string("n") + scanner.string;
        } else if (t == STRING) {
            token = std::string("s") + scanner.string;
            free(scanner.string);
        } else {
            token = Scene_Lex_Keyword_Text(t) ? Scene_Lex_Keyword_Text(t) : "?";
        }
        printf("[%d:%s]", scanner.line, token.c_str());
        fflush(stdout);
    }
    printf("[%s %d]", scanner.binary ? "binary" : "end", scanner.line);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    Scene_Lex_Start(&scanner, NULL);
    fclose(f);
    return out;
}

TEST_P(ScannerRuns, EachDigitOfARunIsItsOwnTokenOnItsLine) {
    struct Case {
        const char *name;
        std::string text;
        const char *scan;
    } cases[] = {
        {"longer than sixteen bytes", "0 1 2 3 4 5 6 7 8 9 9 8 7 6 5 4 3 2 1 0\n",
         "[1:0][1:1][1:2][1:3][1:4][1:5][1:6][1:7][1:8][1:9]"
         "[1:9][1:8][1:7][1:6][1:5][1:4][1:3][1:2][1:1][1:0][end 2]"},
        {"line feeds and blank lines", "1 0 0\n0 1 0\n\n0 0 1\n\n\n5\n9 8 7 6 5 4 3 2\n1\n",
         "[1:1][1:0][1:0][2:0][2:1][2:0][4:0][4:0][4:1][7:5]"
         "[8:9][8:8][8:7][8:6][8:5][8:4][8:3][8:2][9:1][end 10]"},
        {"a line feed as the sixteenth byte", "1 2 3 4 5 6 7 8\n9 1 2 3 4 5 6 7\n8\n\n7",
         "[1:1][1:2][1:3][1:4][1:5][1:6][1:7][1:8]"
         "[2:9][2:1][2:2][2:3][2:4][2:5][2:6][2:7][3:8][5:7][end 5]"},
        {"tabs", "1\t2\t\t3\n\t4 5\t\n6", "[1:1][1:2][1:3][2:4][2:5][3:6][end 3]"},
        {"blanks before and between", "  \n 1 2  3\n\n 4", "[2:1][2:2][2:3][4:4][end 4]"},
        {"a point", "1 2 3.5 4 5. 6 7 .8 9",
         "[1:1][1:2][1:f3.5][1:4][1:5].[1:6][1:7][1:f0.80000000000000004][1:9][end 1]"},
        {"an exponent", "1 2e5 3 4 5E-1 6", "[1:1][1:f200000][1:3][1:4][1:f0.5][1:6][end 1]"},
        {"a letter, a comma, an underscore", "1 2abc 3 4 5,6 7 8_ 9",
         "[1:1][1:n2abc][1:3][1:4][1:n5,6][1:7][1:n8_][1:9][end 1]"},
        {"a second digit", "1 2 34 5 67\n8 9 1000 0",
         "[1:1][1:2][1:34][1:5][1:67][2:8][2:9][2:1000][2:0][end 2]"},
        {"a minus", "1 2-3 4 5 -6 7 8 - 9",
         "[1:1][1:2][1:-3][1:4][1:5][1:-6][1:7][1:8]-[1:9][end 1]"},
        {"a carriage return", "1 0 0\r\n0 1 0\r\n2",
         "[1:1][1:0][1:0]\r[2:0][2:1][2:0]\r[3:2][end 3]"},
        {"a form feed", "1 2 3\f4 5", "[1:1][1:2][1:3]\f[1:4][1:5][end 1]"},
        {"a byte past ASCII", "1 2 3\xe9 4", "[1:1][1:2][1:3]\xe9[1:4][end 1]"},
        {"a colon and a slash", "1 2 3:4 5 : 6 / 7 8/9",
         "[1:1][1:2][1:3]:[1:4][1:5]:[1:6]/[1:7][1:8]/[1:9][end 1]"},
        {"a string and a comment", "1 2 3\"a\" 4 5 6# 7 8\n9 0",
         "[1:1][1:2][1:3][1:sa][1:4][1:5][1:6][2:9][2:0][end 2]"},
        {"a keyword", "1 2 3Layer 4 5 Layer 6",
         "[1:1][1:2][1:n3Layer][1:4][1:5][1:Layer][1:6][end 1]"},
        {"a NUL after a digit", std::string("1 2 3\0 4 5", 10), "[1:1][1:2][1:3][binary 1]"},
        {"a NUL after a blank", std::string("1 2 3 \0 4 5", 11), "[1:1][1:2][1:3][binary 1]"},
        {"a NUL after a line feed", std::string("1 2 3\n\0 4 5", 11), "[1:1][1:2][1:3][binary 2]"},
        {"another binary byte", "1 2 3\x01 4 5", "[1:1][1:2][1:3][binary 1]"},
        {"the end right after a digit", "1 2 3", "[1:1][1:2][1:3][end 1]"},
        {"one digit alone", "7", "[1:7][end 1]"},
        {"the end after a line feed", "1 2 3\n", "[1:1][1:2][1:3][end 2]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Rendered_Scan(c.text, GetParam()), c.scan) << c.name;
    }
}

// A text of integers and blanks alone: the tokens are the blank-separated
// words, each on the line its line feeds say.
struct Number {
    long value;
    int line;
    bool operator==(const Number &o) const { return value == o.value && line == o.line; }
};

std::ostream &operator<<(std::ostream &os, const Number &n) {
    return os << n.value << " on line " << n.line;
}

std::vector<Number> Words_Of(const std::string &text, int *end_line) {
    std::vector<Number> words;
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n') {
            line += text[i++] == '\n';
            continue;
        }
        size_t end = text.find_first_of(" \t\n", i);
        if (end == std::string::npos) end = text.size();
        words.push_back({strtol(text.substr(i, end - i).c_str(), NULL, 10), line});
        i = end;
    }
    *end_line = line;
    return words;
}

std::vector<Number> Scanned(const std::string &text, ScanDriver driver, int *end_line) {
    Scanner scanner;
    FILE *f = Scan_Input(text, driver, &scanner);
    Scene_Lex_Start(&scanner, f);
    std::vector<Number> numbers;
    for (int t; (t = Scene_Lex(&scanner)) != 0;) {
        EXPECT_EQ(t, INT);
        numbers.push_back({scanner.long_value, scanner.line});
    }
    *end_line = scanner.line;
    Scene_Lex_Start(&scanner, NULL);
    fclose(f);
    return numbers;
}

// Runs meet the end of a batch (some 64 KB of cut tokens) and the end of the
// bytes held (a block is 64 KB of input) at every place: the leading tokens
// shift where a batch ends by one byte each, the leading blank where a block
// ends against the pairs of digit and blank.
TEST_P(ScannerRuns, RunsAcrossTheEndsOfBatchesAndBlocks) {
    std::mt19937 random(24);
    std::string body;
    while (body.size() < 200000) {
        unsigned pick = random() % 16;
        body += pick < 12 ? std::to_string(random() % 10) : std::to_string(random() % 1000);
        const char *blanks[] = {" ", " ", " ", " ", " ", "\n", "\n", "\t", "\n\n", "  "};
        body += blanks[random() % 10];
    }
    for (const char *pad : {"", " "}) {
        for (int shift = 0; shift <= 17; shift++) {
            SCOPED_TRACE("padding \"" + std::string(pad) + "\", " + std::to_string(shift) +
                         " leading tokens");
            std::string text = pad;
            for (int i = 0; i < shift; i++) text += "7 ";
            text += body;
            int end_line = 0, expected_end = 0;
            std::vector<Number> expected = Words_Of(text, &expected_end);
            ASSERT_EQ(Scanned(text, GetParam(), &end_line), expected);
            EXPECT_EQ(end_line, expected_end);
        }
    }
}

// A run longer than a batch holds: it is handed over in several batches,
// no token lost and none written past its batch (which the sanitizer build
// sees).
TEST_P(ScannerRuns, ARunLongerThanABatch) {
    std::string text;
    for (int i = 0; i < 150000; i++) text += std::to_string(i % 10) + " ";
    text += "\n";
    for (int i = 0; i < 150000; i++) text += std::to_string(i % 7) + (i % 5 ? " " : "\n");
    int end_line = 0, expected_end = 0;
    std::vector<Number> expected = Words_Of(text, &expected_end);
    EXPECT_EQ(Scanned(text, GetParam(), &end_line), expected);
    EXPECT_EQ(end_line, expected_end);
}

INSTANTIATE_OVER_BOTH_DRIVERS(ScannerRuns);

}  // namespace
