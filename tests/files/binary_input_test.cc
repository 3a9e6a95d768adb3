// Binary data where a text file is expected (a wrong file, NUL bytes after
// a valid header, /dev/zero, a pipe that never ends): every reader stops at
// the first such byte with one message, reports failure and echoes nothing.
#include <fcntl.h>
#include <string.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files/defaults.h"
#include "files/off.h"
#include "files/scanner.h"
#include "files/scene_file.h"
#include "scene_fixture.h"

namespace {

enum Reader { SCENE, DEFAULTS, OFF_GEOMETRY };

struct Outcome {
    bool read;  // what the reader reported
    std::string out, err;
};

// Writes the bytes to a file and reads it back with the reader.
Outcome Read_File(Reader reader, const std::string &bytes) {
    const char *name = "binary_input.txt";
    FILE *file = fopen(name, "wb");
    EXPECT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    file = fopen(name, "r");
    Outcome o;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    if (reader == SCENE) {
        o.read = Read_File_Alone(file, 0);
    } else if (reader == DEFAULTS) {
        o.read = Parse_Defaults(file);
        fclose(file);
    } else {
        OFFHeader header;
        Start_OFF_Header(&header);
        Wireframe *w = Read_OFF_Geometry(&header, file);
        End_OFF_Header(&header);
        o.read = w != nullptr;
        Free_Wireframe(w);
        fclose(file);
    }
    fflush(stdout);
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    unlink(name);
    return o;
}

class BinaryInputTest : public SceneFileTest {};

const std::string kNuls(1 << 20, '\0');

TEST_F(BinaryInputTest, EveryReaderStopsAtTheFirstBinaryByte) {
    struct Case {
        const char *what;
        Reader reader;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"current format, NULs after a section", SCENE,
         "Internal\nVersion 1.02\nAmbient 0.5 0.5 0.5\n" + kNuls,
         "Malformed input file line 4: Binary data\n"},
        {"current format, inside a section", SCENE,
         std::string("Internal\nVersion 1.02\nAmbient 0.5 \x01 0.5\n"),
         "Malformed input file line 3: Binary data\n"},
        {"current format, inside a string", SCENE,
         std::string("Internal\nVersion 1.02\nDeclare \"a\0b\" \"\" \"\" \"\"\n", 40),
         "Malformed input file line 3: Binary data\n"},
        {"current format, inside a comment", SCENE, "Internal\n# colour \x1b[31m\nVersion 1.02\n",
         "Malformed input file line 2: Binary data\n"},
        {"older version", SCENE,
         "Internal\nVersion 0.95\nBaseObjects 1 2 3 4 5 6 7 8 9 10 11 12\n" + kNuls,
         "Malformed input file line 4: Binary data\n"},
        {"header-less", SCENE, "Ambient 0.5 0.5 0.5\n\n" + kNuls,
         "Malformed input file line 3: Binary data\n"},
        {"binary from the first byte", SCENE,
         "\x7f"
         "ELF\x02\x01\x01" +
             kNuls,
         "Malformed input file line 1: Binary data\n"},
        {"defaults, between entries", DEFAULTS, "Compress\n" + kNuls,
         "Error in defaults file line 2\n"},
        {"defaults, inside an entry", DEFAULTS, "Compress\nAutosave \x02 5\n",
         "Error in defaults file line 2\n"},
        {"OFF geometry", OFF_GEOMETRY, "3 1 0\n0 0 0\n1 0 0\n" + kNuls,
         "Malformed wireframe file line 4\n"},
    };
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        Outcome o = Read_File(c.reader, c.bytes);
        EXPECT_FALSE(o.read) << c.what;
        EXPECT_EQ(o.out, "") << c.what;  // nothing echoed
        EXPECT_EQ(o.err, c.message) << c.what;
    }
    // What came before the binary data was read, and the scene is not a file's.
    Reset_Scene_State();
    Camera_Object_Create();
    Read_File(SCENE, "Internal\nVersion 1.02\nAmbient 0.5 0.25 0.125\n" + kNuls);
    EXPECT_FLOAT_EQ(current_scene.ambient_light.blue, 0.125f);
    EXPECT_EQ(current_scene.scene_changed, 1);
}

// Tab, carriage return, form feed and bytes from 128 up are text: files
// with CR LF line ends, form feeds and Latin-1 or UTF-8 names still read.
TEST_F(BinaryInputTest, TextControlCharactersAndHighBytesAreNoBinaryData) {
    Outcome o = Read_File(SCENE,
                          "Internal\r\nVersion 1.02\r\n\f\n# caf\xc3\xa9 \xe9t\xe9\n"
                          "Ambient\t0.5 0.5 0.5\r\n"
                          "Instances \"caf\xc3\xa9 \xe9\" 12 1\r\n");
    {
        // The scanner of its own goes to the end of the same text.
        std::string text =
            "Internal\r\nVersion 1.02\r\n\f\n# caf\xc3\xa9 \xe9t\xe9\n"
            "Ambient\t0.5 0.5 0.5\r\n"
            "Instances \"caf\xc3\xa9 \xe9\" 12 1\r\n";
        FILE *f = fmemopen((void *)text.data(), text.size(), "r");
        Scanner scanner;
        Scene_Lex_Start(&scanner, f);
        for (int t; (t = Scene_Lex(&scanner)) != 0;)
            if (t == STRING) free(scanner.string);
        fclose(f);
        EXPECT_FALSE(scanner.binary);
    }
    EXPECT_EQ(o.err.find("Binary data"), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find('\0'), std::string::npos);
    EXPECT_FLOAT_EQ(current_scene.ambient_light.green, 0.5f);
}

// A stream that never ends. Run in a child that the harness gives a time
// limit: without the stop it would never return (and its echo fills a pipe
// that nobody reads, which blocks it). The child exits 0 when the load
// returned false and printed nothing.
void Load_Endless_Stream(const char *header) {
    alarm(60);
    int echo[2];
    if (pipe(echo) != 0) _exit(3);
    fcntl(echo[0], F_SETFL, O_NONBLOCK);
    dup2(echo[1], STDOUT_FILENO);
    FILE *input;
    if (!header) {
        input = fopen("/dev/zero", "r");
    } else {
        int data[2];
        if (pipe(data) != 0) _exit(3);
        pid_t writer = fork();
        if (writer == 0) {
            close(data[0]);
            if (write(data[1], header, strlen(header)) < 0) _exit(0);
            static const char zeros[4096] = {0};
            while (write(data[1], zeros, sizeof zeros) > 0) {
            }
            _exit(0);  // the reader closed its end
        }
        close(data[1]);
        input = fdopen(data[0], "r");
    }
    bool loaded = Load_Scene_File(input, &current_scene, 0);  // closes the stream
    fflush(stdout);
    char byte;
    bool echoed = read(echo[0], &byte, 1) > 0;
    _exit(!loaded && !echoed ? 0 : 1);
}

TEST_F(BinaryInputTest, EndlessStreamsOfNulBytesStopAtOnce) {
    signal(SIGPIPE, SIG_IGN);
    EXPECT_EXIT(Load_Endless_Stream(NULL), testing::ExitedWithCode(0),
                "Malformed input file line 1: Binary data");
    EXPECT_EXIT(Load_Endless_Stream("Internal\nVersion 1.02\nAmbient 1 1 1\n"),
                testing::ExitedWithCode(0), "Malformed input file line 4: Binary data");
    signal(SIGPIPE, SIG_DFL);
}

}  // namespace
