// The scanner of the scene language. Every text file the program reads
// (scene files of all generations, base-object files, the defaults file and
// OFF geometry lists) is cut into tokens here; the readers apply their own
// grammar one token at a time and report errors with the scanner's line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/types.h>

// Token numbers. They show in the readers' messages, so they are fixed.
enum SceneToken {
    LEX_EOF = 0,
    STRING = 1,  // string: a new heap buffer the caller owns
    INT = 2,     // int_value
    FLOAT = 3,   // double_value
    LEX_MAINVIEWPORT = 4,
    LEX_CSGVIEWPORT = 5,
    LEX_LOOKFROM = 6,
    LEX_LOOKAT = 7,
    LEX_LOOKUP = 8,
    LEX_VIEWDIST = 9,
    LEX_EYEDIST = 10,
    LEX_BASEOBJECTS = 11,
    LEX_INSTANCES = 12,
    LEX_WIREFRAME = 13,
    LEX_ATTRIBUTES = 14,
    LEX_TRANSFORM = 15,  // "Transform" or "Transformation"
    LEX_COLOUR = 16,     // "Color" or "Colour"
    LEX_DIFFUSE = 17,
    LEX_SPECULAR = 18,
    LEX_TRANSPARENCY = 19,
    LEX_REFLECT = 20,
    LEX_REFRACT = 21,
    LEX_CAMERA = 22,
    LEX_NONE = 23,
    LEX_RAYSHADE = 24,
    LEX_POVRAY = 25,
    LEX_TARNWICK = 26,
    LEX_HFOV = 27,
    LEX_VFOV = 28,
    LEX_UP = 29,
    LEX_RIGHT = 30,
    LEX_SCREEN = 31,
    LEX_MAGNIFY = 32,
    LEX_LIGHT = 33,
    LEX_AMBIENT = 34,
    LEX_POSITION = 35,
    LEX_REFERENCE = 36,
    LEX_DEPENDENTS = 37,
    LEX_CONSTRAINTS = 38,
    LEX_PLANE = 39,
    LEX_LINE = 40,
    LEX_POINT = 41,
    LEX_ACTIVE = 42,
    LEX_LAYER = 43,
    LEX_SCALE = 44,
    LEX_ROTATE = 45,
    LEX_AXES = 46,
    LEX_ORIGIN = 47,
    LEX_ALLIGN = 48,
    LEX_DIRECTORY = 49,
    LEX_UNION = 50,
    LEX_INTERSECTION = 51,
    LEX_DIFFERENCE = 52,
    LEX_DEFAULT = 53,
    LEX_MID = 54,
    LEX_MAJOR = 55,
    LEX_MINOR = 56,
    LEX_VIEWPORT = 57,
    LEX_DENSE = 58,
    LEX_FULL = 59,
    LEX_CSG = 60,
    LEX_TARGET = 61,
    LEX_INCLUDE = 62,
    LEX_COMPRESS = 63,
    LEX_RADIANCE = 64,
    LEX_DECLARE = 65,
    LEX_EXTEND = 66,
    LEX_OPEN = 67,
    LEX_VERSION = 68,
    LEX_NORMAL = 69,
    NAME = 70,  // string: points into the scanner's word, valid until the next call
    LEX_TARNSCOPE = 71,
    LEX_INTERNAL = 72,
    LEX_OBJECT = 73,
    LEX_MATRIX = 74,
    LEX_MODE = 75,
    LEX_RENDERMAN = 76,
    LEX_VRML = 77,
    LEX_OPTIONS = 78,
    LEX_ALIAS = 79,
    LEX_FEATURES = 80,
    LEX_END = 81,
    LEX_AUTOSAVE = 82,
    LEX_LOD = 83,
    LEX_HEADER = 84,
    LEX_AGGREGATE = 85,
    LEX_INTENSITY = 86,
    LEX_SAMPLES = 87,
    LEX_RADIUS = 88,
    LEX_TIGHTNESS = 89,
    LEX_JITTER = 90,
    LEX_INVERT = 91,
    LEX_AGGVIEWPORT = 92,
};

// The tokens cut ahead of the reader (files/scanner_cutter.h) lie in
// batches. A batch is a stream of bytes, one tag byte per token and what
// the token needs after it; four in five tokens of a scene file are small
// integers, which take one byte, fewer than the text they were cut from
// (the batches cross from the cache of one processor to another's: their
// size is what the hand-over costs). Values and lengths follow their tag
// unaligned, in the machine's order. "Plain" numbers are those of the
// common forms that Scene_Lex_Plain_Numbers takes.
enum CutTag {
    // 0x00 to 0x7f: a plain INT of the value tag - CUT_SMALL_ZERO.
    CUT_SMALL_ZERO = 0x40,
    CUT_LINE = 0x80,         // the line goes on by one
    CUT_LINES = 0x81,        // by the int32 that follows
    CUT_PLAIN_INT = 0x82,    // a plain INT: a long follows
    CUT_PLAIN_FLOAT = 0x83,  // a plain FLOAT: a double follows
    CUT_INT = 0x84,          // an INT of another form: a long
    CUT_FLOAT = 0x85,        // a FLOAT of another form: a double
    CUT_NAME = 0x86,         // a size_t length, the text and a NUL
    // A STRING: an int32 line after it, a size_t length, the text and a NUL.
    CUT_STRING = 0x87,
    // A STRING that escapes read otherwise: the line, then the text read
    // without escapes and the text read with them, each as in CUT_STRING.
    CUT_STRING_TWO_WAYS = 0x88,
    CUT_ECHO = 0x89,    // characters no rule matched: a size_t length and the text
    CUT_END = 0x8a,     // the end of input: an int32 line
    CUT_BINARY = 0x8b,  // binary data: the scan stops; an int32 line
    // A string whose two readings end apart, so that all that follows is
    // cut apart too: an int32 line. Cutting stops before the string until
    // the reader says which reading holds.
    CUT_FORK = 0x8c,
    CUT_NO_MEMORY = 0x8d,  // the heap was exhausted asking for the size_t that follows
    CUT_BATCH_END = 0x8f,  // the batch's last byte
    // 0x90 on: the keywords, CUT_KEYWORD + token - LEX_MAINVIEWPORT.
    CUT_KEYWORD = 0x90
};

struct ScanQueue;
// The end of input, where a scanner that reads nothing stands.
extern const unsigned char SCANNER_ENDED[];

// Regular files of at least this many bytes are cut into tokens by a thread
// of the scanner's own, ahead of the reader. Below that the reader, which
// waits for the first batch, gains less than the thread costs (with a
// reader that spends a few tens of nanoseconds a token, 128 KB take as long
// either way, 256 KB a fifth less with the thread).
// The fuzz build has the thread cut every regular file.
#ifdef KIVO_FUZZ_SMALL_BLOCKS
const size_t SCANNER_THREAD_FROM = 0;
#else
const size_t SCANNER_THREAD_FROM = 256 * 1024;
#endif
// The name the thread goes by.
const char *const SCANNER_THREAD_NAME = "kivo scanner";

// The state of one scan: the input, the tokens cut ahead and the values of
// the last token. Whoever starts a read makes one (on its stack will do)
// and hands it to every scanner call, so that two files may be scanned at
// once, a base file from inside a scene for one. The record owns its
// buffers and its thread, and stops the thread and frees them when it goes;
// a STRING's text is the caller's.
struct Scanner {
    int line = 1;               // line being read, 1 for the first
    int int_value = 0;          // value of the last INT
    long long_value = 0;        // the same INT at full width (object identities are addresses)
    double double_value = 0.0;  // value of the last FLOAT
    char *string = NULL;        // STRING: caller-owned heap text; NAME: the scanner's word
    // Set by a reader once it knows the file escapes its backslashes (scene
    // files of ESCAPED_STRINGS_VERSION and later): inside strings a doubled
    // backslash then gives one backslash that escapes nothing further. It
    // holds for every string read after it is set, however far ahead the
    // input was cut. Off after every Scene_Lex_Start, so older files and
    // other inputs keep their meaning.
    bool escapes = false;
    // Set when the scan stopped at binary data: a NUL byte or another
    // control byte that no text file holds (all but tab, line feed, form
    // feed and carriage return; bytes from 128 up are text). Scene_Lex then
    // answers 0 as at the end of input, echoes nothing and reads no
    // further; the reader reports the file as malformed at line. Off after
    // every Scene_Lex_Start.
    bool binary = false;
    // The size from which a regular file is cut by the scanner's thread
    // (a pipe is, whatever its length), read by Scene_Lex_Start (tests set
    // 0 to have the thread cut a small file).
    size_t thread_from = SCANNER_THREAD_FROM;

    // The scanner's own: the next token in the batch being read, and the
    // tokens cut ahead.
    const unsigned char *next = SCANNER_ENDED;
    ScanQueue *queue = NULL;

    Scanner() = default;
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;
    ~Scanner();
};

// Makes the stream the scanner's input, drops whatever was held of an
// earlier one and sets line to 1. The caller opens and closes the stream.
// Any stream will do (a file, a pipe, a stream over memory); the scanner
// reads it in blocks, so the caller reads nothing more from it itself. A
// regular file of thread_from bytes or more, and a pipe the stream has read
// nothing of, are read by the scanner's thread through a descriptor of its
// own, unless the process may run on one processor only; a new start
// (NULL will do) and the record's end stop the thread and wait for it. A pipe's writer may wait for its reader to go: stop the
// scanner before waiting for the writer.
void Scene_Lex_Start(Scanner *scanner, FILE *stream);

// Returns the next token (0 at end of input or at binary data, and again on
// every later call until a new start) and sets the value field of its kind.
int Scene_Lex(Scanner *scanner);

// The readers' fast way through runs of numbers: reads up to count numbers
// of the common forms ("-?digits", "-?digits.digits", followed by a blank)
// into values (an INT as the int Scene_Lex gives), and returns how many. It
// stops before the first token of another form, which the caller then reads
// with Scene_Lex; what it read is what Scene_Lex would have given.
inline int Scene_Lex_Plain_Numbers(Scanner *scanner, double *values, int count);
// The same for INT tokens alone, at full width (long_value).
inline int Scene_Lex_Plain_Integers(Scanner *scanner, long *values, int count);

// What the two take past the small integers that lie in one byte each.
int Scene_Lex_Plain_Numbers_Rest(Scanner *scanner, double *values, int count);
int Scene_Lex_Plain_Integers_Rest(Scanner *scanner, long *values, int count);

// The commonest numbers of a scene file are small integers, one byte each in
// a batch, with no line between them: those are taken here, inline in the
// readers, the rest by the calls above, which set the value fields again
// when they take any. How many were taken, as T.
template <typename T>
inline int Scene_Lex_Small_Integers(Scanner *scanner, T *values, int count) {
    const unsigned char *p = scanner->next;
    int n = 0, lines = 0;
    for (; n < count; n++, p++) {
        unsigned tag = p[0];
        if (tag >= CUT_LINE) {
            // A number that begins a line has the line's tag before it.
            if (tag != CUT_LINE || p[1] >= CUT_LINE) break;
            lines++;
            tag = *++p;
        }
        values[n] = (T)((int)tag - CUT_SMALL_ZERO);
    }
    scanner->next = p;
    scanner->line += lines;
    if (n > 0) scanner->long_value = scanner->int_value = (int)values[n - 1];
    return n;
}

inline int Scene_Lex_Plain_Integers(Scanner *scanner, long *values, int count) {
    int n = Scene_Lex_Small_Integers(scanner, values, count);
    return n < count ? n + Scene_Lex_Plain_Integers_Rest(scanner, values + n, count - n) : n;
}

inline int Scene_Lex_Plain_Numbers(Scanner *scanner, double *values, int count) {
    int n = Scene_Lex_Small_Integers(scanner, values, count);
    return n < count ? n + Scene_Lex_Plain_Numbers_Rest(scanner, values + n, count - n) : n;
}

// A heap copy of a STRING's text of n characters from a batch (which has
// padding enough to read sixteen bytes of any text).
char *Scene_Lex_Heap_String(const unsigned char *text, size_t n);

// The commonest STRING, one that reads the same with escapes and without,
// taken inline: true, with its text in a new heap buffer of the caller's
// (NULL for an empty text when empty_null: no buffer is made) and line set.
// False, taking nothing, for any other record, which Scene_Lex then takes.
inline bool Scene_Lex_Plain_String(Scanner *scanner, char **text, bool empty_null) {
    const unsigned char *p = scanner->next;
    if (*p != CUT_STRING) return false;
    int32_t line;
    size_t n;
    memcpy(&line, p + 1, sizeof line);
    memcpy(&n, p + 1 + sizeof line, sizeof n);
    const unsigned char *body = p + 1 + sizeof line + sizeof n;
    scanner->line = line;
    *text = n == 0 && empty_null ? NULL : Scene_Lex_Heap_String(body, n);
    scanner->next = body + n + 1;
    return true;
}

// The text of the next token when it is a STRING that reads the same with
// escapes and without, left where it lies in the batch (n characters and a
// NUL); NULL, for any other record. Scene_Lex_Skip_Plain_String takes it.
inline const char *Scene_Lex_Peek_Plain_String(const Scanner *scanner, size_t *n) {
    const unsigned char *p = scanner->next;
    if (*p != CUT_STRING) return NULL;
    memcpy(n, p + 1 + sizeof(int32_t), sizeof *n);
    return (const char *)p + 1 + sizeof(int32_t) + sizeof *n;
}
inline void Scene_Lex_Skip_Plain_String(Scanner *scanner) {
    const unsigned char *p = scanner->next;
    int32_t line;
    size_t n;
    memcpy(&line, p + 1, sizeof line);
    memcpy(&n, p + 1 + sizeof line, sizeof n);
    scanner->line = line;
    scanner->next = p + 1 + sizeof line + sizeof n + n + 1;
}

// The text of a keyword token, or NULL for a token that is no keyword
// (for messages and for writers that want the canonical spelling).
const char *Scene_Lex_Keyword_Text(int token);
