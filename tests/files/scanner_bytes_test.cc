// The scanner's matchers look at eight bytes at a time: every byte value, at
// every place inside a number's fraction, a word or a string, must end the
// token or belong to it exactly as the one-byte rules say.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/scanner.h"
#include "scanner_input.h"

namespace {

struct First {
    int kind;  // 0 when the scan stopped at once
    std::string text;
    double value;
    bool binary;
};

// The first token of the text, with its text or value. A word comes first,
// so that the text is held when the token is read, as inside a file (the
// first token of a stream is read before anything is held, the slow way).
First First_Token(const std::string &text, ScanDriver driver) {
    Scanner scanner;
    std::string held = "Begin " + text;
    FILE *f = Scan_Input(held, driver, &scanner);
    Scene_Lex_Start(&scanner, f);
    testing::internal::CaptureStdout();
    Scene_Lex(&scanner);
    First first{Scene_Lex(&scanner), "", 0.0, false};
    testing::internal::GetCapturedStdout();
    if (first.kind == NAME) first.text = scanner.string;
    if (first.kind == STRING) {
        first.text = scanner.string;
        free(scanner.string);
    }
    if (first.kind == FLOAT) first.value = scanner.double_value;
    first.binary = scanner.binary;
    Scene_Lex_Start(&scanner, NULL);
    fclose(f);
    return first;
}

// Bytes no text file holds: the scan stops at them.
bool Binary_Byte(unsigned char c) {
    return (c < 0x20 || c == 0x7f) && c != '\t' && c != '\n' && c != '\f' && c != '\r';
}

bool Word_Char(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ',' ||
           c == '_';
}

bool Same_Double(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// Each test runs over memory and over a file that the scanner's thread cuts.
class ScannerBytes : public testing::TestWithParam<ScanDriver> {};

TEST_P(ScannerBytes, EveryByteInAFractionEndsItOrNot) {
    // Whatever follows the digits, the FLOAT is what atof makes of the text:
    // a digit lengthens it, an exponent letter may, anything else ends it.
    const std::string digits = "12345678901234567";
    for (size_t k = 1; k <= digits.size(); k++) {
        for (int c = 1; c < 256; c++) {
            std::string text = "0." + digits.substr(0, k) + (char)c + "89 ";
            First first = First_Token(text, GetParam());
            ASSERT_EQ(first.kind, FLOAT) << "byte " << c << " after " << k << " places";
            double expected = atof(text.c_str());
            EXPECT_TRUE(Same_Double(first.value, expected))
                << "byte " << c << " after " << k << " places: " << first.value << " against "
                << expected;
        }
    }
}

TEST_P(ScannerBytes, EveryByteInAWordEndsItOrNot) {
    const std::string word = "abcdefghijklmnopqrstu";
    for (size_t k = 1; k < word.size(); k++) {
        for (int c = 1; c < 256; c++) {
            std::string text = word.substr(0, k) + (char)c + word.substr(k) + " ";
            First first = First_Token(text, GetParam());
            ASSERT_EQ(first.kind, NAME) << "byte " << c << " at " << k;
            EXPECT_EQ(first.text, Word_Char((unsigned char)c) ? text.substr(0, word.size() + 1)
                                                              : word.substr(0, k))
                << "byte " << c << " at " << k;
        }
    }
}

// The string text the rules give for what follows an opening quote (the
// meaning of backslashes in files that do not escape them), or binary.
std::string Rule_String(const std::string &rest, bool *binary) {
    std::string out;
    int prev = -2;
    for (unsigned char c : rest) {
        if (c == '"' && prev != '\\') break;
        if (Binary_Byte(c)) {
            *binary = true;
            return "";
        }
        if (prev == '\\' && c != '"' && c != 'n') out += '\\';
        if (prev == '\\' && c == 'n')
            out += '\n';
        else if (c != '\\')
            out += (char)c;
        prev = c;
    }
    return out;
}

TEST_P(ScannerBytes, EveryByteInAStringIsReadByTheRules) {
    const std::string plain = "abcdefghijklmnopqrstuvw";
    for (size_t k = 0; k <= plain.size(); k++) {
        for (int c = 1; c < 256; c++) {
            std::string rest = plain.substr(0, k) + (char)c + "xyz\" 1";
            bool binary = false;
            std::string expected = Rule_String(rest, &binary);
            First first = First_Token("\"" + rest, GetParam());
            if (binary) {
                EXPECT_EQ(first.kind, 0) << "byte " << c << " at " << k;
                EXPECT_TRUE(first.binary) << "byte " << c << " at " << k;
            } else {
                ASSERT_EQ(first.kind, STRING) << "byte " << c << " at " << k;
                EXPECT_EQ(first.text, expected) << "byte " << c << " at " << k;
            }
        }
    }
}

// Numbers of every length in digits, each followed by a blank as in a scene
// file: the FLOAT is strtod's double and the INT strtol's value, whether the
// fast path or the exact one takes it, and wherever a block ends.
TEST_P(ScannerBytes, NumbersOfEveryLengthAreWhatStrtodGives) {
    std::mt19937 random(101);
    std::vector<std::string> numbers = {
        // 18 digits, the most the fast path takes, and 19
        "0.12345678901234567", "1.00000000000000001", "12.00000000000000001", "123456789.123456789",
        "999999999999999999", "9999999999999999999",
        // 2^64 + 1 in 20 digits, which wraps to 1 in 64 bits
        "18446744073709551.617", "1844674407370955161.7",
        // the mantissa at 2^53 and one past it
        "0.9007199254740992", "0.9007199254740993", "-9007199254740.993",
        // fractions of one and two full eight-digit groups, and one more
        "0.12345678", "0.1234567890123456", "0.123456789", "0.00000000000000001"};
    for (int i = 0; i < 3000; i++) {
        std::string text = random() % 4 ? "" : "-";
        size_t whole = 1 + random() % 20, places = random() % 25;
        for (size_t d = 0; d < whole; d++) text += (char)('0' + random() % 10);
        if (places) text += ".";
        for (size_t d = 0; d < places; d++) text += (char)('0' + random() % 10);
        numbers.push_back(text);
    }
    std::string all;
    for (size_t i = 0; i < numbers.size(); i++) all += numbers[i] + (i % 3 ? " " : "\n");
    for (size_t pad : {0, 65536 - 9, 65536 - 17, 65536 - 20}) {
        Scanner scanner;
        std::string text = std::string(pad, ' ') + all;
        FILE *f = Scan_Input(text, GetParam(), &scanner);
        Scene_Lex_Start(&scanner, f);
        for (const std::string &number : numbers) {
            SCOPED_TRACE(number + " after padding " + std::to_string(pad));
            int token = Scene_Lex(&scanner);
            if (number.find('.') == std::string::npos) {
                ASSERT_EQ(token, INT);
                EXPECT_EQ(scanner.long_value, strtol(number.c_str(), NULL, 10));
            } else {
                ASSERT_EQ(token, FLOAT);
                EXPECT_TRUE(Same_Double(scanner.double_value, strtod(number.c_str(), NULL)))
                    << scanner.double_value;
            }
        }
        EXPECT_EQ(Scene_Lex(&scanner), 0);
        Scene_Lex_Start(&scanner, NULL);
        fclose(f);
    }
}

// Keywords are matched on their whole text: a word one character longer or
// shorter, or with a character's case changed, is a NAME unless it is itself
// a keyword, whether a blank or the end of the input ends it.
TEST_P(ScannerBytes, KeywordsNeedTheirExactText) {
    std::set<std::string> keywords = {"Transformation", "Colour"};
    for (int token = 4; token <= 92; token++)
        if (Scene_Lex_Keyword_Text(token)) keywords.insert(Scene_Lex_Keyword_Text(token));
    ASSERT_EQ(keywords.size(), 90u);
    std::vector<std::string> words = {"Transfor", "Transforx", "TransformationXY",
                                      "TransformationXYZ", "Intersections"};
    for (const std::string &k : keywords) {
        words.push_back(k);
        words.push_back(k.substr(0, k.size() - 1));
        for (const char *more : {"a", "Z", "0", ",", "_"}) words.push_back(k + more);
        for (size_t i : {(size_t)0, k.size() - 1}) {
            std::string other = k;
            other[i] ^= 0x20;  // the other case
            words.push_back(other);
        }
    }
    for (const std::string &word : words) {
        if (word.empty() || !Word_Char((unsigned char)word[0])) continue;
        for (const char *after : {" ", ""}) {
            Scanner scanner;
            std::string text = "Begin " + word + after;
            FILE *f = Scan_Input(text, GetParam(), &scanner);
            Scene_Lex_Start(&scanner, f);
            ASSERT_EQ(Scene_Lex(&scanner), NAME);
            int token = Scene_Lex(&scanner);
            if (keywords.count(word)) {
                EXPECT_NE(token, NAME) << word;
                EXPECT_STREQ(Scene_Lex_Keyword_Text(token), word == "Transformation" ? "Transform"
                                                            : word == "Colour"       ? "Color"
                                                                               : word.c_str());
            } else {
                ASSERT_EQ(token, NAME) << word;
                EXPECT_EQ(std::string(scanner.string), word);
            }
            Scene_Lex_Start(&scanner, NULL);
            fclose(f);
        }
    }
}

INSTANTIATE_OVER_BOTH_DRIVERS(ScannerBytes);

}  // namespace
