// The scene-language scanner: longest match with earlier rules winning ties,
// strings with their escapes, comments, line counting and stray characters.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <random>

#include <string>
#include <vector>

#include "files/scanner.h"
#include "scanner_input.h"

namespace {

struct Token {
    int kind;
    std::string text;  // NAME / STRING text, or the number printed
    bool operator==(const Token &o) const { return kind == o.kind && text == o.text; }
};

std::ostream &operator<<(std::ostream &os, const Token &t) {
    return os << "{" << t.kind << ", \"" << t.text << "\"}";
}

// Scans the whole text; what the scanner copied to standard output goes to *echo.
// The way the scans of the test running cut their input: its parameter.
ScanDriver driver = OVER_MEMORY;

// The tests that run over memory and over a file the scanner's thread cuts.
class ScannerTest : public testing::TestWithParam<ScanDriver> {
protected:
    void SetUp() override { driver = GetParam(); }
    void TearDown() override { driver = OVER_MEMORY; }
};

std::vector<Token> Scan(const std::string &text, std::string *echo = nullptr,
                        std::vector<int> *lines = nullptr, bool escapes = false,
                        Scanner *into = nullptr) {
    Scanner own;
    Scanner &scanner = into ? *into : own;
    FILE *f = Scan_Input(text, driver, &scanner);
    Scene_Lex_Start(&scanner, f);
    scanner.escapes = escapes;
    std::vector<Token> out;
    testing::internal::CaptureStdout();
    for (int t; (t = Scene_Lex(&scanner)) != 0;) {
        Token token{t, ""};
        if (t == NAME) token.text = scanner.string;
        if (t == STRING) {
            token.text = scanner.string;
            free(scanner.string);
            scanner.string = nullptr;
        }
        if (t == INT) token.text = std::to_string(scanner.int_value);
        if (t == FLOAT) {
            char b[64];
            snprintf(b, sizeof b, "%g", scanner.double_value);
            token.text = b;
        }
        out.push_back(token);
        if (lines) lines->push_back(scanner.line);
    }
    fflush(stdout);
    std::string printed = testing::internal::GetCapturedStdout();
    if (echo) *echo = printed;
    // End of input stays end of input.
    EXPECT_EQ(Scene_Lex(&scanner), 0);
    EXPECT_EQ(Scene_Lex(&scanner), 0);
    fclose(f);
    return out;
}

TEST_P(ScannerTest, EmptyAndBlankInputsEndAtOnce) {
    for (const char *text : {"", "   \t\n\n", "# only a comment", "# c1\n  # c2\n"}) {
        EXPECT_TRUE(Scan(text).empty()) << text;
    }
}

TEST_P(ScannerTest, NumbersWordsAndKeywords) {
    struct Case {
        const char *input;
        std::vector<Token> tokens;
        const char *echo;
    } cases[] = {
        {"123", {{INT, "123"}}, ""},
        {"-7", {{INT, "-7"}}, ""},
        {"12.5", {{FLOAT, "12.5"}}, ""},
        {"1e3", {{FLOAT, "1000"}}, ""},
        {".5e3", {{FLOAT, "500"}}, ""},
        {"1.5E-3", {{FLOAT, "0.0015"}}, ""},
        {"2e+10", {{FLOAT, "2e+10"}}, ""},
        {"1e", {{NAME, "1e"}}, ""},
        {"12abc", {{NAME, "12abc"}}, ""},
        {"1,2", {{NAME, "1,2"}}, ""},
        {"1e5e5", {{NAME, "1e5e5"}}, ""},
        {"1.5abc", {{FLOAT, "1.5"}, {NAME, "abc"}}, ""},
        {"1.-5", {{FLOAT, "1"}}, ""},
        {"-Camera", {{LEX_CAMERA, ""}}, "-"},
        {"+1", {{INT, "1"}}, "+"},
        {"-.5", {{FLOAT, "0.5"}}, "-"},
        {"1.", {{INT, "1"}}, "."},
        {"Camera1 LookFrom_", {{NAME, "Camera1"}, {NAME, "LookFrom_"}}, ""},
        {"camera CAMERA", {{NAME, "camera"}, {NAME, "CAMERA"}}, ""},
        {"Color Colour", {{LEX_COLOUR, ""}, {LEX_COLOUR, ""}}, ""},
        {"Transform Transformation", {{LEX_TRANSFORM, ""}, {LEX_TRANSFORM, ""}}, ""},
        {"_x", {{NAME, "x"}}, "_"},
        {"MainViewport AggViewport Tarnscope Normal", {{4, ""}, {92, ""}, {71, ""}, {69, ""}}, ""},
    };
    for (const Case &c : cases) {
        std::string echo;
        EXPECT_EQ(Scan(c.input, &echo), c.tokens) << c.input;
        EXPECT_EQ(echo, c.echo) << c.input;
    }
}

TEST_P(ScannerTest, EveryKeywordHasItsNumber) {
    // 90 texts for 88 tokens: the numbers 4..69 and 71..92.
    int seen = 0;
    for (int token = 4; token <= 92; token++) {
        if (token == NAME) continue;
        const char *text = Scene_Lex_Keyword_Text(token);
        ASSERT_NE(text, nullptr) << token;
        std::vector<Token> got = Scan(text);
        ASSERT_EQ(got.size(), 1u) << text;
        EXPECT_EQ(got[0].kind, token) << text;
        seen++;
    }
    EXPECT_EQ(seen, 88);
    EXPECT_EQ(Scene_Lex_Keyword_Text(NAME), nullptr);
}

TEST_P(ScannerTest, StringEscapes) {
    struct Case {
        const char *input;
        const char *text;
    } cases[] = {
        {"\"a\\\"b\"", "a\"b"},
        {"\"a\\nb\"", "a\nb"},
        {"\"a\\tb\"", "a\\tb"},
        {"\"a\\\\nb\"", "a\\\nb"},
        {"\"a\\\\\"b\"", "a\\\"b"},  // does not end at the escaped quote
        {"\"\"", ""},
        {"\"open to the end", "open to the end"},
        {"\"ends in a backslash\\", "ends in a backslash"},
    };
    for (const Case &c : cases) {
        std::vector<Token> got = Scan(c.input);
        ASSERT_EQ(got.size(), 1u) << c.input;
        EXPECT_EQ(got[0], (Token{STRING, c.text})) << c.input;
    }
}

// Files that escape their backslashes read every text back as written;
// without escapes (older files, every start) a backslash keeps its old meaning.
TEST_P(ScannerTest, EscapedBackslashesOnlyWhenAsked) {
    Scanner scanner;
    struct Case {
        const char *input;
        const char *old_text;
        const char *escaped_text;
    } cases[] = {
        {"\"a\\\\b\"", "a\\\\b", "a\\b"}, {"\"C:\\\\dir\\\\\" 1", "C:\\\\dir\\\" 1", "C:\\dir\\"},
        {"\"\\\\n\"", "\\\n", "\\n"},     {"\"x\\\\\\\"y\"", "x\\\\\"y", "x\\\"y"},
        {"\"a\\tb\"", "a\\tb", "a\\tb"},  {"\"a\\\"b\"", "a\"b", "a\"b"},
        {"\"a\\nb\"", "a\nb", "a\nb"},
    };
    for (const Case &c : cases) {
        std::vector<Token> old_tokens = Scan(c.input);
        ASSERT_GE(old_tokens.size(), 1u) << c.input;
        EXPECT_EQ(old_tokens[0], (Token{STRING, c.old_text})) << c.input;
        std::vector<Token> escaped = Scan(c.input, nullptr, nullptr, true);
        ASSERT_GE(escaped.size(), 1u) << c.input;
        EXPECT_EQ(escaped[0], (Token{STRING, c.escaped_text})) << c.input;
    }
    // A new start forgets the escapes of the file before.
    scanner.escapes = true;
    Scene_Lex_Start(&scanner, NULL);
    EXPECT_FALSE(scanner.escapes);
}

TEST_P(ScannerTest, LongTokensHaveNoFixedLimit) {
    std::string word(100000, 'w');
    std::string body(250000, 'q');
    std::string digits = "-" + std::string(5000, '1');
    std::vector<Token> got =
        Scan(word + " \"" + body + "\" " + digits + " 1." + std::string(3000, '5'));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], (Token{NAME, word}));
    EXPECT_EQ(got[1], (Token{STRING, body}));
    EXPECT_EQ(got[2].kind, INT);  // saturated, whatever its value
    EXPECT_EQ(got[3].kind, FLOAT);
}

TEST_P(ScannerTest, LinesCommentsAndCarriageReturns) {
    std::vector<int> lines;
    std::string echo;
    std::vector<Token> got = Scan(
        "Camera # comment\r\n\"one\ntwo\nthree\"\r\n  7\r\n# last without newline", &echo, &lines);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(lines, (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(got[1].text, "one\ntwo\nthree");
    // The comment ate the first carriage return; the two others are copied.
    EXPECT_EQ(echo, "\r\r");
}

TEST_P(ScannerTest, NameIsValidUntilTheNextCallStringIsTheCallers) {
    Scanner scanner;
    FILE *f = Scan_Input("alpha \"kept\" beta", driver, &scanner);
    Scene_Lex_Start(&scanner, f);
    ASSERT_EQ(Scene_Lex(&scanner), NAME);
    EXPECT_STREQ(scanner.string, "alpha");
    ASSERT_EQ(Scene_Lex(&scanner), STRING);
    char *kept = scanner.string;
    ASSERT_EQ(Scene_Lex(&scanner), NAME);
    EXPECT_STREQ(kept, "kept");
    EXPECT_STREQ(scanner.string, "beta");
    free(kept);
    fclose(f);
}

TEST_P(ScannerTest, ANewStartForgetsTheAbandonedFile) {
    Scanner scanner;
    const char first[] = "Internal Version 1.01\nEnd\nMainViewport LookAt 1 2 3";
    const char second[] = "\n\nBaseObjects 5";
    FILE *a = Scan_Input(first, driver, &scanner);
    Scene_Lex_Start(&scanner, a);
    EXPECT_EQ(Scene_Lex(&scanner), LEX_INTERNAL);
    EXPECT_EQ(Scene_Lex(&scanner), LEX_VERSION);
    EXPECT_EQ(Scene_Lex(&scanner), FLOAT);
    EXPECT_EQ(Scene_Lex(&scanner), LEX_END);
    fclose(a);
    FILE *b = Scan_Input(second, driver, &scanner);
    Scene_Lex_Start(&scanner, b);
    EXPECT_EQ(scanner.line, 1);
    EXPECT_EQ(Scene_Lex(&scanner), LEX_BASEOBJECTS);
    EXPECT_EQ(scanner.line, 3);
    EXPECT_EQ(Scene_Lex(&scanner), INT);
    EXPECT_EQ(scanner.int_value, 5);
    EXPECT_EQ(Scene_Lex(&scanner), 0);
    fclose(b);
}

// Two scans at once, a token of each in turn: each keeps its own input,
// line, values and escapes.
TEST_P(ScannerTest, TwoScansInterleavedKeepTheirOwnState) {
    std::string a = "alpha\n\n7 \"x\\\\y\" 2.5", b = "beta 12345678901\n\"p\\\\q\" -3";
    Scanner sa, sb;
    FILE *fa = Scan_Input(a, driver, &sa);
    FILE *fb = Scan_Input(b, driver, &sb);
    Scene_Lex_Start(&sa, fa);
    Scene_Lex_Start(&sb, fb);
    sa.escapes = true;
    ASSERT_EQ(Scene_Lex(&sa), NAME);
    ASSERT_EQ(Scene_Lex(&sb), NAME);
    EXPECT_STREQ(sa.string, "alpha");
    EXPECT_STREQ(sb.string, "beta");
    ASSERT_EQ(Scene_Lex(&sa), INT);
    ASSERT_EQ(Scene_Lex(&sb), INT);
    EXPECT_EQ(sa.int_value, 7);
    EXPECT_EQ(sa.line, 3);
    EXPECT_EQ(sb.long_value, 12345678901L);
    EXPECT_EQ(sb.line, 1);
    ASSERT_EQ(Scene_Lex(&sa), STRING);
    ASSERT_EQ(Scene_Lex(&sb), STRING);
    EXPECT_STREQ(sa.string, "x\\y");    // escaped: one backslash
    EXPECT_STREQ(sb.string, "p\\\\q");  // older meaning: both kept
    free(sa.string);
    free(sb.string);
    ASSERT_EQ(Scene_Lex(&sa), FLOAT);
    ASSERT_EQ(Scene_Lex(&sb), INT);
    EXPECT_EQ(sa.double_value, 2.5);
    EXPECT_EQ(sb.int_value, -3);
    EXPECT_EQ(sb.line, 2);
    EXPECT_EQ(Scene_Lex(&sa), 0);
    EXPECT_EQ(Scene_Lex(&sb), 0);
    fclose(fa);
    fclose(fb);
}

TEST_P(ScannerTest, IdentitiesKeepTheirFullWidth) {
    Scanner scanner;
    FILE *f = Scan_Input("94823749823411 -94823749823411", driver, &scanner);
    Scene_Lex_Start(&scanner, f);
    ASSERT_EQ(Scene_Lex(&scanner), INT);
    EXPECT_EQ(scanner.long_value, 94823749823411L);
    ASSERT_EQ(Scene_Lex(&scanner), INT);
    EXPECT_EQ(scanner.long_value, -94823749823411L);
    fclose(f);
}

// A NUL or another control byte that no text file holds ends the scan as
// the end of input does, wherever it stands, and nothing is echoed.
TEST_P(ScannerTest, BinaryDataEndsTheScan) {
    struct Case {
        std::string input;
        std::vector<Token> tokens;  // before the stop
        int line;                   // scanner.line at the stop
    } cases[] = {
        {std::string("Camera\n\0junk 5", 14), {{LEX_CAMERA, ""}}, 2},
        {"1 2\x01 3", {{INT, "1"}, {INT, "2"}}, 1},
        {std::string("\"str\0ing\" 5", 11), {}, 1},
        {"\"open\nstring \x1b\" 5", {}, 2},
        {"# comment \x7f\n 5", {}, 1},
        {"a\x1b[31m", {{NAME, "a"}}, 1},
        {"-\x08", {}, 1},
        {"\x0b", {}, 1},
    };
    Scanner scanner;
    for (const Case &c : cases) {
        std::string echo;
        std::vector<int> lines;
        EXPECT_EQ(Scan(c.input, &echo, nullptr, false, &scanner), c.tokens) << c.input;
        EXPECT_TRUE(scanner.binary) << c.input;
        EXPECT_EQ(scanner.line, c.line) << c.input;
        EXPECT_EQ(echo, c.input.substr(0, 1) == "-" ? "-" : "") << c.input;
    }
    // Tab, form feed, carriage return and bytes from 128 up are text; a new
    // start clears the stop.
    std::string echo;
    EXPECT_EQ(Scan("\t\f\r \xc3\xa9 \"\xe9\t\f\r\" 1", &echo, nullptr, false, &scanner),
              (std::vector<Token>{{STRING, "\xe9\t\f\r"}, {INT, "1"}}));
    EXPECT_FALSE(scanner.binary);
    EXPECT_EQ(echo, "\f\r\xc3\xa9");
}

// The input is read in blocks: a token cut by the end of a block reads as
// it does whole, wherever the cut falls.
TEST_P(ScannerTest, TokensAcrossBlockEndsReadAsWhole) {
    const std::string tokens =
        "Transformation 0.577350258827209 -12345 1.5e-3 9e+5 1e--5 \"a \\\"quoted\\n\\\\ text\" "
        "# a comment\nCamera1 12abc 1.5abc -.5 1. LookAt\r\n\"\" 7 Transfor Transformation "
        "0.1234567890123456 \"tab\there, a plain run\\n of some length\" 8";
    std::vector<Token> whole = Scan(tokens);
    for (size_t pad = 65536 - tokens.size(); pad <= 65536 + 4; pad++) {
        std::string echo;
        std::vector<Token> got = Scan(std::string(pad, ' ') + tokens, &echo);
        ASSERT_EQ(got, whole) << "padding " << pad;
        EXPECT_EQ(echo, "-.\r") << "padding " << pad;
    }
}

// Strings of every kind the cutter reads apart (plain, with an escape, read
// two ways, over lines, after a comment holding a quote, the last one
// whose two readings end apart), lying across the ends of the blocks and
// batches of a long input: each reads, with its line, as it does alone.
TEST_P(ScannerTest, StringsAcrossBlockEndsReadAsTheyDoAlone) {
    std::vector<std::string> pieces = {"Internal \"plain\" 1 2\n", "# a \"quote\" in a comment\n",
                                       "\"with \\\"escape\\\"\" \"two\\\\\\\\ways\" 3.5\n",
                                       "\"multi\nline\" 7\n"};
    size_t size = 0;
    for (const std::string &piece : pieces) size += piece.size();
    while (size < 3 * 65536) {
        std::string piece = "\"Object\" 1 2 3\n" + std::string(size % 61, ' ') + "\"" +
                            std::string(size % 97, 'n') + "\"\n";
        size += piece.size();
        pieces.push_back(piece);
    }
    pieces.push_back("\"fork\\\\\\\\\" \"after\"\n");
    std::string text;
    for (const std::string &piece : pieces) text += piece;
    for (bool escapes : {false, true}) {
        SCOPED_TRACE(escapes ? "with escapes" : "without escapes");
        std::vector<Token> expected;
        std::vector<int> expected_lines;
        int line = 0;
        // Alone, each piece lies in one block of memory.
        ScanDriver whole_driver = driver;
        driver = OVER_MEMORY;
        for (const std::string &piece : pieces) {
            std::vector<int> lines;
            for (const Token &t : Scan(piece, nullptr, &lines, escapes)) expected.push_back(t);
            for (int l : lines) expected_lines.push_back(line + l);
            for (char c : piece) line += c == '\n';
        }
        driver = whole_driver;
        std::vector<int> lines;
        std::vector<Token> got = Scan(text, nullptr, &lines, escapes);
        ASSERT_EQ(got, expected);
        EXPECT_EQ(lines, expected_lines);
        if (escapes) {
            EXPECT_EQ(got.back(), (Token{STRING, "after"}));
        }
    }
}

// Any stream will do: a pipe gives what a file gives.
TEST(Scanner, ReadsAPipe) {
    Scanner scanner;
    std::string text;
    for (int i = 0; i < 40000; i++) text += "Point " + std::to_string(i) + " 0.25 \"p\"\n";
    std::vector<Token> expected = Scan(text);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t writer = fork();
    if (writer == 0) {
        close(fds[0]);
        // Small writes, so that the reads come back in pieces.
        for (size_t at = 0; at < text.size(); at += 1000)
            if (write(fds[1], text.data() + at, std::min<size_t>(1000, text.size() - at)) < 0)
                _exit(1);
        _exit(0);
    }
    close(fds[1]);
    FILE *pipe_stream = fdopen(fds[0], "r");
    Scene_Lex_Start(&scanner, pipe_stream);
    size_t n = 0;
    bool same = true;
    for (int t; (t = Scene_Lex(&scanner)) != 0; n++) {
        if (t == STRING) free(scanner.string);
        same = same && n < expected.size() && t == expected[n].kind &&
               (t != INT || std::to_string(scanner.int_value) == expected[n].text);
    }
    EXPECT_TRUE(same);
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(scanner.line, 40001);
    fclose(pipe_stream);
    int status = 0;
    waitpid(writer, &status, 0);
}

// FLOAT values are exactly what atof gives for the text, however they are
// converted.
TEST(Scanner, FloatsAreWhatAtofGives) {
    Scanner scanner;
    std::vector<std::string> texts = {"0.577350258827209",
                                      "0.70710676908493",
                                      "-0.0",
                                      "0.1",
                                      "123456789012345678.5",
                                      "9007199254740993.0",
                                      "9007199254740992.5",
                                      "1e23",
                                      "4e-320",
                                      "1.7976931348623157e308",
                                      "2.2250738585072011e-308",
                                      "1e400",
                                      ".5e3",
                                      "-1.5E-3",
                                      "1.-5",
                                      ".-5",
                                      "1e--5",
                                      "0.000000000000000000000001",
                                      "1.00000000000000000000001"};
    std::mt19937_64 random(24);
    for (int i = 0; i < 20000; i++) {
        char b[64];
        double v = (double)(random() >> 11) / (double)(1ull << (random() % 60));
        snprintf(b, sizeof b, i % 3 == 0 ? "%.15g" : i % 3 == 1 ? "%.17g" : "%.6f", v);
        if (strchr(b, '.') || strchr(b, 'e')) texts.push_back(b);
        texts.push_back("-0." + std::to_string(random() % 100000000000000000ull));
    }
    for (const std::string &text : texts) {
        FILE *f = fmemopen((void *)text.data(), text.size(), "r");
        Scene_Lex_Start(&scanner, f);
        int token = Scene_Lex(&scanner);
        ASSERT_EQ(token, FLOAT) << text;
        double expected = atof(text.c_str());
        EXPECT_EQ(memcmp(&scanner.double_value, &expected, sizeof expected), 0)
            << text << ": " << scanner.double_value << " against " << expected;
        fclose(f);
    }
}

INSTANTIATE_OVER_BOTH_DRIVERS(ScannerTest);

}  // namespace
