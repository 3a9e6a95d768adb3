// Where each STRING's opening quote lies in the input, and a scan resumed
// at such a place with its line: what a read that jumps over a stretch of a
// file needs of the scanner.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "files/scanner.h"
#include "files/scanner_input.h"

namespace {

struct Quoted {
    std::string text;
    long offset;
    int line;
};

// The STRINGs of the text, with where their quotes are and their lines.
std::vector<Quoted> Strings_Of(const std::string &text, ScanDriver driver, bool escapes) {
    Scanner scanner;
    FILE *file = Scan_Input(text, driver, &scanner);
    std::vector<Quoted> found;
    if (!file) return found;
    Scene_Lex_Start(&scanner, file);
    scanner.escapes = escapes;
    for (int t = Scene_Lex(&scanner); t != LEX_EOF; t = Scene_Lex(&scanner)) {
        if (t != STRING) continue;
        found.push_back({scanner.string, (long)scanner.string_offset, scanner.line});
        free(scanner.string);
    }
    Scene_Lex_Start(&scanner, NULL);
    fclose(file);
    return found;
}

// The quotes that open strings, found by walking the text as the language
// reads it (comments and strings with their escapes).
std::vector<long> Opening_Quotes(const std::string &text) {
    std::vector<long> quotes;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '#') {
            while (i < text.size() && text[i] != '\n') i++;
        } else if (text[i] == '"') {
            quotes.push_back((long)i);
            for (i++; i < text.size() && text[i] != '"'; i++)
                if (text[i] == '\\') i++;
        }
    }
    return quotes;
}

class ScannerOffsets : public testing::TestWithParam<ScanDriver> {};

TEST_P(ScannerOffsets, EachStringKnowsWhereItsQuoteLies) {
    // Every way a string is cut: plain, with an escape, read two ways (a
    // doubled backslash), over several lines, after a comment holding a
    // quote, strings lying across the ends of the 64 KB blocks the input is
    // read in, and last one whose two readings end apart (cut after the
    // reader has said which holds).
    std::string text = "Internal \"plain\" 1 2\n# a \"quote\" in a comment\n"
                       "\"with \\\"escape\\\"\" \"two\\\\\\\\ways\" 3.5\n\"multi\nline\" 7\n";
    while (text.size() < 3 * 65536) {
        text += "\"Object\" 1 2 3\n";
        text += std::string(text.size() % 61, ' ');
        text += "\"" + std::string(text.size() % 97, 'n') + "\"\n";
    }
    text += "\"fork\\\\\\\\\" \"after\"\n";
    for (bool escapes : {false, true}) {
        SCOPED_TRACE(escapes ? "with escapes" : "without escapes");
        std::vector<Quoted> found = Strings_Of(text, GetParam(), escapes);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].text, "plain");
        EXPECT_EQ(found[0].offset, 9);
        long last = -1;
        for (const Quoted &q : found) {
            ASSERT_LT((size_t)q.offset, text.size());
            EXPECT_EQ(text[(size_t)q.offset], '"') << "at " << q.offset;
            EXPECT_GT(q.offset, last);
            last = q.offset;
        }
        if (!escapes) continue;
        // With escapes every quote the language opens a string with is found.
        std::vector<long> offsets;
        for (const Quoted &q : found) offsets.push_back(q.offset);
        EXPECT_EQ(offsets, Opening_Quotes(text));
        EXPECT_EQ(found.back().text, "after");
    }
}

// A stream of a file that does not start at its offset 0 counts from the
// file's start.
TEST(ScannerOffsetsOfAFile, OffsetsCountFromTheFilesStart) {
    std::string text = "Header 1 2\n\"first\" \"second\"\n";
    for (size_t thread_from : {(size_t)0, SCANNER_THREAD_FROM}) {
        FILE *file = tmpfile();
        ASSERT_NE(file, nullptr);
        fputs(text.c_str(), file);
        ASSERT_EQ(fseeko(file, 11, SEEK_SET), 0);
        Scanner scanner;
        scanner.thread_from = thread_from;
        Scene_Lex_Start(&scanner, file, 2);
        ASSERT_EQ(Scene_Lex(&scanner), STRING);
        EXPECT_EQ(scanner.string_offset, 11);
        EXPECT_EQ(scanner.line, 2);
        free(scanner.string);
        ASSERT_EQ(Scene_Lex(&scanner), STRING);
        EXPECT_EQ(scanner.string_offset, 19);
        free(scanner.string);
        Scene_Lex_Start(&scanner, NULL);
        fclose(file);
    }
}

TEST_P(ScannerOffsets, AScanResumedAtAStringReadsOnAsTheWholeScanDoes) {
    std::string text;
    for (int i = 0; i < 5000; i++)
        text += "\"Object " + std::to_string(i) + "\"\n" + std::to_string(i) + " 0.5 -3\n";
    text += "Layers\n";
    Scanner whole;
    FILE *file = Scan_Input(text, GetParam(), &whole);
    ASSERT_NE(file, nullptr);
    Scene_Lex_Start(&whole, file);
    struct Token {
        int token;
        std::string text;
        double value;
        int line;
    };
    std::vector<Token> all;
    std::vector<std::pair<long, int>> starts;  // each STRING: its offset and line
    for (int t = Scene_Lex(&whole); t != LEX_EOF; t = Scene_Lex(&whole)) {
        Token k = {t, "", t == FLOAT ? whole.double_value : whole.long_value, whole.line};
        if (t == STRING) {
            starts.push_back({(long)whole.string_offset, whole.line});
            k.text = whole.string;
            free(whole.string);
        }
        all.push_back(k);
    }
    ASSERT_EQ(starts.size(), 5000u);
    for (size_t pick : {(size_t)1, (size_t)2345, (size_t)4999}) {
        SCOPED_TRACE(pick);
        ASSERT_EQ(fseeko(file, starts[pick].first, SEEK_SET), 0);
        Scanner resumed;
        resumed.thread_from = whole.thread_from;
        Scene_Lex_Start(&resumed, file, starts[pick].second);
        size_t k = pick * 4;  // four tokens a record
        for (int t = Scene_Lex(&resumed); t != LEX_EOF; t = Scene_Lex(&resumed), k++) {
            ASSERT_LT(k, all.size());
            EXPECT_EQ(t, all[k].token);
            EXPECT_EQ(resumed.line, all[k].line);
            if (t == STRING) {
                EXPECT_EQ(resumed.string, all[k].text);
                free(resumed.string);
            }
        }
        EXPECT_EQ(k, all.size());
        Scene_Lex_Start(&resumed, NULL);
    }
    Scene_Lex_Start(&whole, NULL);
    fclose(file);
}

INSTANTIATE_OVER_BOTH_DRIVERS(ScannerOffsets);

}  // namespace
