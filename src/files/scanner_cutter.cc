// Hand-written tokenizer of the scene language. It takes the longest text
// that a rule matches (earlier rules win ties), so it needs look-ahead of
// any length: the input is read in large blocks into a buffer that grows
// when one token is longer than a block, and tokens are matched there.
// Nothing read from the file goes into a fixed-size buffer.
//
// Blocks come from fread, so any stream will do: a file, a pipe, a stream
// over memory; or, for the scanner's thread, from pread of a descriptor of
// its own. Once a read comes back short the input is not asked again.
//
// A text file holds no NUL and no control byte other than tab, line feed,
// form feed and carriage return; meeting one, the cutter stops with a
// CUT_BINARY record, so that binary data (a wrong file, /dev/zero) is
// neither echoed nor read to its end.
//
// This code may run on the scanner's own thread: it allocates with plain
// malloc and realloc and, when the heap is exhausted, ends its batch with a
// CUT_NO_MEMORY record that the reader's thread acts on. It writes nothing.
#include "files/scanner_cutter.h"

#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/scanner.h"
#include "objects/allocation.h"

namespace {

// Every function here reaches the cutter only through its s, which is
// __restrict: byte stores into the buffer or a text then cannot stand for a
// store into the record, so its fields stay in registers.

// Blocks of input are read this size at a time.
#ifdef KIVO_FUZZ_SMALL_BLOCKS
const size_t BLOCK = 128;
#else
const size_t BLOCK = 64 * 1024;
#endif
// Bytes allocated past the buffer's capacity, zeroed: the matchers load
// eight or sixteen bytes at a time, up to fifteen past the final NUL. A
// batch's text has as many past its capacity, so that the reader may copy a
// short string sixteen bytes at once.
const size_t PAD = 16;

// Sets the buffer's capacity, its padding allocated beyond it. Bytes it did
// not hold before are zeroed, so that the eight-byte loads past the final
// NUL never read memory that was not written. False when the heap is
// exhausted (the buffer is then as it was).
bool Resize_Buffer(Cutter *__restrict s, size_t capacity) {
    size_t kept = s->buffer_capacity < capacity ? s->buffer_capacity : capacity;
    unsigned char *grown = (unsigned char *)realloc(s->buffer, capacity + PAD);
    if (!grown) {
        s->no_memory = capacity + PAD;
        return false;
    }
    s->buffer = grown;
    memset(s->buffer + kept, 0, capacity + PAD - kept);
    s->buffer_capacity = capacity;
    return true;
}

struct Keyword {
    const char *text;
    int token;
};

const Keyword keywords[] = {
    {"MainViewport", LEX_MAINVIEWPORT},
    {"CSGViewport", LEX_CSGVIEWPORT},
    {"LookFrom", LEX_LOOKFROM},
    {"LookAt", LEX_LOOKAT},
    {"LookUp", LEX_LOOKUP},
    {"ViewDist", LEX_VIEWDIST},
    {"EyeDist", LEX_EYEDIST},
    {"BaseObjects", LEX_BASEOBJECTS},
    {"Instances", LEX_INSTANCES},
    {"Wireframe", LEX_WIREFRAME},
    {"Attributes", LEX_ATTRIBUTES},
    {"Transform", LEX_TRANSFORM},
    {"Transformation", LEX_TRANSFORM},
    {"Color", LEX_COLOUR},
    {"Colour", LEX_COLOUR},
    {"Diffuse", LEX_DIFFUSE},
    {"Specular", LEX_SPECULAR},
    {"Transparency", LEX_TRANSPARENCY},
    {"Reflect", LEX_REFLECT},
    {"Refract", LEX_REFRACT},
    {"Camera", LEX_CAMERA},
    {"None", LEX_NONE},
    {"Rayshade", LEX_RAYSHADE},
    {"POVray", LEX_POVRAY},
    {"Tarnwick", LEX_TARNWICK},
    {"HFOV", LEX_HFOV},
    {"VFOV", LEX_VFOV},
    {"Up", LEX_UP},
    {"Right", LEX_RIGHT},
    {"Screen", LEX_SCREEN},
    {"Magnify", LEX_MAGNIFY},
    {"Light", LEX_LIGHT},
    {"Ambient", LEX_AMBIENT},
    {"Position", LEX_POSITION},
    {"Reference", LEX_REFERENCE},
    {"Dependents", LEX_DEPENDENTS},
    {"Constraints", LEX_CONSTRAINTS},
    {"Plane", LEX_PLANE},
    {"Line", LEX_LINE},
    {"Point", LEX_POINT},
    {"Active", LEX_ACTIVE},
    {"Layer", LEX_LAYER},
    {"Scale", LEX_SCALE},
    {"Rotate", LEX_ROTATE},
    {"Axes", LEX_AXES},
    {"Origin", LEX_ORIGIN},
    {"Allign", LEX_ALLIGN},
    {"Directory", LEX_DIRECTORY},
    {"Union", LEX_UNION},
    {"Intersection", LEX_INTERSECTION},
    {"Difference", LEX_DIFFERENCE},
    {"Default", LEX_DEFAULT},
    {"Mid", LEX_MID},
    {"Major", LEX_MAJOR},
    {"Minor", LEX_MINOR},
    {"Viewport", LEX_VIEWPORT},
    {"Dense", LEX_DENSE},
    {"Full", LEX_FULL},
    {"CSG", LEX_CSG},
    {"Target", LEX_TARGET},
    {"Include", LEX_INCLUDE},
    {"Compress", LEX_COMPRESS},
    {"Radiance", LEX_RADIANCE},
    {"Declare", LEX_DECLARE},
    {"Extend", LEX_EXTEND},
    {"Open", LEX_OPEN},
    {"Version", LEX_VERSION},
    {"Normal", LEX_NORMAL},
    {"Tarnscope", LEX_TARNSCOPE},
    {"Internal", LEX_INTERNAL},
    {"Object", LEX_OBJECT},
    {"Matrix", LEX_MATRIX},
    {"Mode", LEX_MODE},
    {"Renderman", LEX_RENDERMAN},
    {"VRML", LEX_VRML},
    {"Options", LEX_OPTIONS},
    {"Alias", LEX_ALIAS},
    {"Features", LEX_FEATURES},
    {"End", LEX_END},
    {"Autosave", LEX_AUTOSAVE},
    {"LOD", LEX_LOD},
    {"Header", LEX_HEADER},
    {"Aggregate", LEX_AGGREGATE},
    {"Intensity", LEX_INTENSITY},
    {"Samples", LEX_SAMPLES},
    {"Radius", LEX_RADIUS},
    {"Tightness", LEX_TIGHTNESS},
    {"Jitter", LEX_JITTER},
    {"Invert", LEX_INVERT},
    {"AggViewport", LEX_AGGVIEWPORT},
};

// Character classes, one table lookup per byte.
enum {
    DIGIT = 1,
    WORD_START = 2,     // letter, digit or comma
    WORD_CHAR = 4,      // the same and underscore
    BINARY = 8,         // no text file holds it
    STRING_PLAIN = 16,  // inside a string: stands for itself, ends nothing
    BLANK = 32          // space, tab or line feed: skipped, and ends any token
};

struct ClassTable {
    unsigned char of[256];
    ClassTable() {
        for (int c = 0; c < 256; c++) {
            unsigned char k = 0;
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            bool digit = c >= '0' && c <= '9';
            if (digit) k |= DIGIT;
            if (letter || digit || c == ',') k |= WORD_START | WORD_CHAR;
            if (c == '_') k |= WORD_CHAR;
            bool control = c < 0x20 || c == 0x7f;
            if (control && c != '\t' && c != '\n' && c != '\f' && c != '\r') k |= BINARY;
            if (!(k & BINARY) && c != '"' && c != '\\' && c != '\n') k |= STRING_PLAIN;
            if (c == ' ' || c == '\t' || c == '\n') k |= BLANK;
            of[c] = k;
        }
    }
};
const ClassTable classes;

// Eight bytes from p, the first in the low byte.
inline uint64_t Load_Eight(const unsigned char *p) {
    uint64_t w;
    memcpy(&w, p, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return w;
}

// The class of a peeked character (EOF has none).
inline unsigned Class(int c) { return c < 0 ? 0 : classes.of[c]; }

// Reads into the buffer: from the stream with fread, or from the
// descriptor with pread (read, for a pipe: offset -1), which a short count
// ends as it ends fread.
size_t Read_Input(Cutter *__restrict s, unsigned char *to, size_t wanted) {
    if (s->fd < 0) return fread(to, 1, wanted, s->input);
    size_t got = 0;
    while (got < wanted) {
        ssize_t n = s->offset < 0 ? read(s->fd, to + got, wanted - got)
                                  : pread(s->fd, to + got, wanted - got, s->offset);
        if (n <= 0) break;
        got += (size_t)n;
        if (s->offset >= 0) s->offset += n;
    }
    return got;
}

// Reads blocks until the i-th unconsumed byte is held or the input ends;
// false when it ended first. The byte after the last one held is always a
// NUL, which no rule matches: the matchers below run on plain pointers and
// stop there by themselves. A stop asked by the reader, or a buffer that
// cannot grow, ends the input here.
__attribute__((noinline)) bool Fill(Cutter *__restrict s, size_t i) {
    while (s->end - s->start <= i) {
        if (s->stream_ended) return false;
        if (s->stop && s->stop->load(std::memory_order_relaxed)) {
            s->stream_ended = true;
            return false;
        }
        // The bytes before start are dropped, but for a pinned string body.
        size_t drop = s->start < s->pinned ? s->start : s->pinned;
        if (drop > 0) {
            memmove(s->buffer, s->buffer + drop, s->end - drop);
            s->end -= drop;
            s->start -= drop;
            if (s->pinned != NOT_PINNED) s->pinned -= drop;
        }
        if (s->buffer_capacity - s->end < BLOCK + 1) {
            size_t capacity = s->buffer_capacity ? s->buffer_capacity : BLOCK + 1;
            while (capacity - s->end < BLOCK + 1) capacity *= 2;
            if (!Resize_Buffer(s, capacity)) {
                s->stream_ended = true;
                return false;
            }
        }
        size_t wanted = s->buffer_capacity - s->end - 1;
        size_t got = Read_Input(s, s->buffer + s->end, wanted);
        s->end += got;
        s->buffer[s->end] = '\0';
        if (got < wanted) s->stream_ended = true;
    }
    return true;
}

// The i-th character not yet consumed, EOF past the end of the stream.
inline int Peek(Cutter *__restrict s, size_t i) {
    if (s->start + i < s->end) return s->buffer[s->start + i];
    return Fill(s, i) ? s->buffer[s->start + i] : EOF;
}

inline void Consume(Cutter *__restrict s, size_t n) { s->start += n; }

// The matchers: lengths of what the rules match at p, looking at most 4
// characters past the length they return.

// "-?[0-9]+", 0 when it does not match.
inline size_t Integer_Length(const unsigned char *p) {
    size_t n = *p == '-' ? 1 : 0;
    size_t digits = 0;
    while (classes.of[p[n + digits]] & DIGIT) digits++;
    return digits ? n + digits : 0;
}

inline size_t Exponent_Length(const unsigned char *p) {
    if (*p != 'e' && *p != 'E') return 0;
    if (p[1] == '+' || p[1] == '-') {
        size_t rest = Integer_Length(p + 2);
        if (rest) return 2 + rest;
    }
    size_t rest = Integer_Length(p + 1);
    return rest ? 1 + rest : 0;
}

// The FLOAT at p, given the length of the integer there.
inline size_t Float_Length(const unsigned char *p, size_t ipart) {
    size_t best = 0;
    // integer part (optional), point, fraction, optional exponent
    if (p[ipart] == '.') {
        size_t fraction = Integer_Length(p + ipart + 1);
        if (fraction) {
            size_t n = ipart + 1 + fraction;
            best = n + Exponent_Length(p + n);
        }
    }
    // integer part and exponent
    if (ipart) {
        size_t e = Exponent_Length(p + ipart);
        if (e && ipart + e > best) best = ipart + e;
    }
    return best;
}

inline size_t Word_Length(const unsigned char *p) {
    if (!(classes.of[*p] & WORD_START)) return 0;
    size_t n = 1;
    while (classes.of[p[n]] & WORD_CHAR) n++;
    return n;
}

// True when a match of length n at the start may have been cut short by
// the end of the bytes held rather than by the text: more must be read and
// the token matched again.
inline bool Needs_More(const Cutter *__restrict s, size_t n) {
    return !s->stream_ended && s->start + n + 4 >= s->end;
}

// Room for n bytes and a NUL at offset at of the batch, with the slack
// after them; NULL when the heap is exhausted.
unsigned char *Room(Cutter *__restrict s, size_t at, size_t n) {
    if (at + n + 1 > s->capacity) {
        size_t capacity = s->capacity;
        while (capacity < at + n + 1) capacity *= 2;
        unsigned char *grown = (unsigned char *)realloc(s->bytes, capacity + CUT_SLACK + PAD);
        if (!grown) {
            s->no_memory = capacity + CUT_SLACK + PAD;
            return NULL;
        }
        s->bytes = grown;
        s->capacity = capacity;
    }
    return s->bytes + at;
}

inline unsigned char *At(Cutter *__restrict s) { return s->bytes + s->length; }

inline void Put_Int32(unsigned char *p, int value) {
    int32_t v = value;
    memcpy(p, &v, sizeof v);
}

// Brings the reader's line to the cutter's, before a token that carries no
// line of its own.
inline void Emit_Line(Cutter *__restrict s) {
    int advance = s->line - s->emitted_line;
    if (advance == 0) return;
    unsigned char *p = At(s);
    if (advance == 1) {
        p[0] = CUT_LINE;
        s->length += 1;
    } else {
        p[0] = CUT_LINES;
        Put_Int32(p + 1, advance);
        s->length += 5;
    }
    s->emitted_line = s->line;
}

// A plain INT or FLOAT, or one of another form.
inline void Emit_Int(Cutter *__restrict s, long value, bool plain) {
    Emit_Line(s);
    unsigned char *p = At(s);
    if (plain && value >= -CUT_SMALL_ZERO && value < CUT_SMALL_ZERO) {
        p[0] = (unsigned char)(value + CUT_SMALL_ZERO);
        s->length += 1;
        return;
    }
    p[0] = plain ? CUT_PLAIN_INT : CUT_INT;
    memcpy(p + 1, &value, sizeof value);
    s->length += 1 + sizeof value;
}

inline void Emit_Float(Cutter *__restrict s, double value, bool plain) {
    Emit_Line(s);
    unsigned char *p = At(s);
    p[0] = plain ? CUT_PLAIN_FLOAT : CUT_FLOAT;
    memcpy(p + 1, &value, sizeof value);
    s->length += 1 + sizeof value;
}

inline void Emit_Keyword(Cutter *__restrict s, int token) {
    Emit_Line(s);
    *At(s) = (unsigned char)(CUT_KEYWORD + token - LEX_MAINVIEWPORT);
    s->length += 1;
}

// A tag with a length and the n characters at from (a NAME, an echo).
void Emit_Text(Cutter *__restrict s, int tag, const unsigned char *from, size_t n) {
    Emit_Line(s);
    unsigned char *p = Room(s, s->length, 1 + sizeof n + n);
    if (!p) return;
    p[0] = (unsigned char)tag;
    memcpy(p + 1, &n, sizeof n);
    memcpy(p + 1 + sizeof n, from, n);
    p[1 + sizeof n + n] = '\0';
    s->length += 1 + sizeof n + n + 1;
}

// A record that carries the line after it: the end, binary data, a fork.
void Emit_Mark(Cutter *__restrict s, int tag) {
    unsigned char *p = At(s);
    p[0] = (unsigned char)tag;
    Put_Int32(p + 1, s->line);
    s->length += 5;
    s->emitted_line = s->line;
}

// Where a STRING's text goes: after its tag, line and length.
const size_t STRING_HEAD = 1 + 4 + sizeof(size_t);

// A STRING whose text (first_length characters, and with two readings the
// second after it) lies in place after its head.
void Emit_String(Cutter *__restrict s, size_t first_length, bool two, size_t second_length) {
    unsigned char *p = At(s);
    p[0] = two ? CUT_STRING_TWO_WAYS : CUT_STRING;
    Put_Int32(p + 1, s->line);
    memcpy(p + 5, &first_length, sizeof first_length);
    size_t length = STRING_HEAD + first_length + 1;
    if (two) {
        memcpy(p + length, &second_length, sizeof second_length);
        length += sizeof second_length + second_length + 1;
    }
    s->length += length;
    s->emitted_line = s->line;
}

// Powers of ten a uint64_t holds, up to 10^18.
const uint64_t integer_powers[] = {1ull,
                                   10ull,
                                   100ull,
                                   1000ull,
                                   10000ull,
                                   100000ull,
                                   1000000ull,
                                   10000000ull,
                                   100000000ull,
                                   1000000000ull,
                                   10000000000ull,
                                   100000000000ull,
                                   1000000000000ull,
                                   10000000000000ull,
                                   100000000000000ull,
                                   1000000000000000ull,
                                   10000000000000000ull,
                                   100000000000000000ull,
                                   1000000000000000000ull};

// Powers of ten a double holds exactly.
const double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of the n-character FLOAT text at p when it has the plain form
// -?digits(.digits)?([eE][+-]?digits)? and its digits and power of ten are
// both exact in a double: one correctly rounded multiplication or division
// then gives what atof gives. False for anything else.
bool Exact_Float(const unsigned char *p, size_t n, double *value) {
    size_t i = 0;
    bool negative = p[0] == '-';
    if (negative) i++;
    uint64_t mantissa = 0;
    int digits = 0;  // significant digits taken into the mantissa
    int scale = 0;   // power of ten to apply
    bool any = false;
    for (; i < n && (classes.of[p[i]] & DIGIT); i++) {
        any = true;
        if (mantissa == 0 && p[i] == '0') continue;
        if (++digits > 19) return false;
        mantissa = mantissa * 10 + (uint64_t)(p[i] - '0');
    }
    if (i < n && p[i] == '.') {
        i++;
        for (; i < n && (classes.of[p[i]] & DIGIT); i++) {
            any = true;
            scale--;
            if (mantissa == 0 && p[i] == '0') continue;
            if (++digits > 19) return false;
            mantissa = mantissa * 10 + (uint64_t)(p[i] - '0');
        }
    }
    if (!any) return false;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        i++;
        bool minus = false;
        if (i < n && (p[i] == '+' || p[i] == '-')) minus = p[i++] == '-';
        if (i == n) return false;
        int exponent = 0;
        for (; i < n && (classes.of[p[i]] & DIGIT); i++) {
            if (exponent > 10000) return false;
            exponent = exponent * 10 + (p[i] - '0');
        }
        scale += minus ? -exponent : exponent;
    }
    if (i != n) return false;  // ".-5", "1e--5" and the like: atof decides
    if (mantissa > ((uint64_t)1 << 53)) return false;
    double v = (double)mantissa;
    if (mantissa != 0) {
        if (scale < -22 || scale > 22) return false;
        v = scale < 0 ? v / exact_powers[-scale] : v * exact_powers[scale];
    }
    *value = negative ? -v : v;
    return true;
}

// Stops the scan at binary data: nothing more is read from this input.
void Stop_At_Binary(Cutter *__restrict s) {
    Emit_Mark(s, CUT_BINARY);
    s->done = true;
}

// A string's text as it is read into the batch, from offset at.
struct TextOut {
    size_t at;
    size_t length;
};

void Put(Cutter *__restrict s, TextOut *out, const unsigned char *from, size_t n) {
    unsigned char *room = Room(s, out->at + out->length, n);
    if (!room) return;  // s->no_memory says so
    memcpy(room, from, n);
    out->length += n;
}

void Put_Char(Cutter *__restrict s, TextOut *out, char c) {
    Put(s, out, (const unsigned char *)&c, 1);
}

// How a string body's reading ended.
enum { READ_TEXT, READ_BINARY };

void Cut_String_Rest(Cutter *__restrict s);

// Flags (the top bit of the byte) the bytes of w equal to c. Only the lowest
// flag is sure: a borrow may flag bytes after a true one.
inline uint64_t Bytes_Equal(uint64_t w, unsigned char c) {
    uint64_t x = w ^ (0x0101010101010101u * c);
    return (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
}

// The length of the run of characters at p that stand for themselves in a
// string (STRING_PLAIN), eight bytes at a time. The NUL after the bytes held
// ends it. The eight-byte test flags every byte that may end the run (a
// quote, a backslash, a control byte, DEL); the class table then decides,
// since tab, form feed and carriage return do not end it.
inline size_t Plain_String_Run(const unsigned char *p) {
    size_t n = 0;
    for (;;) {
        uint64_t w = Load_Eight(p + n);
        uint64_t control = (w - 0x2020202020202020u) & ~w & 0x8080808080808080u;
        uint64_t stop = Bytes_Equal(w, '"') | Bytes_Equal(w, '\\') | Bytes_Equal(w, 0x7f) | control;
        if (!stop) {
            n += 8;
            continue;
        }
        n += (size_t)__builtin_ctzll(stop) >> 3;
        if (!(classes.of[p[n]] & STRING_PLAIN)) return n;
        n++;
    }
}

inline void Cut_String(Cutter *__restrict s) {
    // Most strings lie whole in the buffer with nothing to interpret: one
    // copy. The quote found lies before the NUL after the bytes held.
    const unsigned char *p = s->buffer + s->start;
    size_t n = Plain_String_Run(p);
    if (p[n] == '"') {
        unsigned char *to = Room(s, s->length, STRING_HEAD + n);
        if (!to) return;
        memcpy(to + STRING_HEAD, p, n);
        to[STRING_HEAD + n] = '\0';
        Consume(s, n + 1);
        Emit_String(s, n, false, 0);
        return;
    }
    Cut_String_Rest(s);
}

// Reads a string body from start (its opening quote consumed) into the
// batch at offset at, NUL-terminated, with or without escapes.
// *length gets the text's length and *doubled whether the body held two
// backslashes in a row, the only text that escapes read otherwise.
// READ_BINARY when binary data stopped it.
int Read_Body(Cutter *__restrict s, bool escapes, size_t at, size_t *length, bool *doubled) {
    TextOut out = {at, 0};
    *doubled = false;
    int prev = -2;  // none yet
    int ended = READ_TEXT;
    while (!s->no_memory) {
        // A run of plain characters held in the buffer goes over at once;
        // prev then is the last of them.
        const unsigned char *from = s->buffer + s->start, *held = s->buffer + s->end, *stop = from;
        while (stop < held && (classes.of[*stop] & STRING_PLAIN)) stop++;
        size_t run = (size_t)(stop - from);
        if (run > 0) {
            if (prev == '\\') Put_Char(s, &out, '\\');
            if (prev == '\\' && from[0] == 'n') {
                // backslash and n give a newline
                if (out.length > 0) s->bytes[out.at + out.length - 1] = '\n';
                from++;
                run--;
                Consume(s, 1);
                prev = 'n';
                if (run == 0) continue;
            }
            Put(s, &out, from, run);
            prev = from[run - 1];
            Consume(s, run);
            continue;
        }
        int c = Peek(s, 0);
        if (c == EOF) break;  // the next token is the end
        if (Class(c) & BINARY) {
            ended = READ_BINARY;
            break;
        }
        Consume(s, 1);
        if (c == '"' && prev != '\\') break;
        if (c == '\n') s->line++;
        if (prev == '\\' && c == '\\') *doubled = true;
        if (escapes && prev == '\\' && c == '\\') {
            // An escaped backslash stands for itself and escapes nothing more.
            Put_Char(s, &out, '\\');
            prev = -2;
            continue;
        }
        if (prev == '\\' && c != '"' && c != 'n') Put_Char(s, &out, '\\');
        if (prev == '\\' && c == 'n')
            Put_Char(s, &out, '\n');
        else if (c != '\\')
            Put_Char(s, &out, (char)c);
        // Without escapes, two backslashes give one backslash that acts on
        // the next character, as files of version 1.01 and older expect.
        prev = c;
    }
    unsigned char *end = Room(s, out.at + out.length, 0);
    if (end) *end = '\0';
    *length = out.length;
    return ended;
}

// The rest of Cut_String, for a string that is not all held or holds
// escapes. The reader sets its escapes flag when it has read the file's
// version, by which time later strings are cut: a body with two
// backslashes in a row is read both ways and both texts are kept for the
// reader to choose from. Where the two readings end apart (a doubled
// backslash before a quote), all that follows is cut apart too: the cutter
// stops there with a CUT_FORK, and goes on when the reader has said which.
__attribute__((noinline)) void Cut_String_Rest(Cutter *__restrict s) {
    s->pinned = s->start;  // the body stays in the buffer to be read again
    int line = s->line;
    size_t first = s->length + STRING_HEAD, first_length, second_length = 0;
    bool doubled, again;
    int ended = Read_Body(s, false, first, &first_length, &doubled);
    if (doubled) {
        size_t end = s->start - s->pinned;
        s->start = s->pinned;
        s->line = line;
        size_t second = first + first_length + 1 + sizeof(size_t);
        int escaped_ended = Read_Body(s, true, second, &second_length, &again);
        if (escaped_ended != ended || s->start - s->pinned != end) {
            s->start = s->pinned;
            s->line = line;
            Emit_Mark(s, CUT_FORK);
            s->fork_pending = true;
            s->done = true;
            return;
        }
    }
    s->pinned = NOT_PINNED;
    if (ended == READ_BINARY) {
        Stop_At_Binary(s);
        return;
    }
    if (s->no_memory) return;
    Emit_String(s, first_length, doubled, second_length);
}

// The string the cutter stopped before at a CUT_FORK, read as the reader's
// escapes flag asks.
void Cut_Decided_String(Cutter *__restrict s) {
    s->fork_pending = false;
    s->pinned = NOT_PINNED;
    size_t length;
    bool doubled;
    if (Read_Body(s, s->fork_escapes, s->length + STRING_HEAD, &length, &doubled) == READ_BINARY)
        Stop_At_Binary(s);
    else if (!s->no_memory)
        Emit_String(s, length, false, 0);
}

// Flags (the top bit of each byte) the bytes of w that a word may hold:
// letters, digits, comma and underscore. Each byte is tested alone: its top
// bit is cleared first, so that no sum carries into the next byte.
inline uint64_t Word_Bytes(uint64_t w) {
    const uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
    uint64_t x = w & ~high;
    auto within = [&](unsigned lo, unsigned hi) {
        return (x + ones * (0x80 - lo)) & ~(x + ones * (0x7f - hi));
    };
    return (within('0', '9') | within('A', 'Z') | within('a', 'z') | within(',', ',') |
            within('_', '_')) &
           ~w & high;
}

// The length of the run of word characters at p, eight bytes at a time
// (the NUL after the bytes held ends it).
inline size_t Word_Run(const unsigned char *p) {
    size_t n = 0;
    for (;;) {
        uint64_t other = ~Word_Bytes(Load_Eight(p + n)) & 0x8080808080808080u;
        if (other) return n + ((size_t)__builtin_ctzll(other) >> 3);
        n += 8;
    }
}

// The first n bytes (n up to 8) of the eight in w, the rest zero.
inline uint64_t First_Bytes(uint64_t w, size_t n) {
    return n >= 8 ? w : w & ((1ull << (8 * n)) - 1);
}

// Keyword lookup: the texts (none is longer than 16) as two zero-padded
// eight-byte words, in an open-addressing table built once and keyed by
// the length and the first eight bytes. A word is looked up with two
// loads, a multiplication and two comparisons, without a pass over its
// characters.
const int KEYWORD_SLOTS = 256;  // a power of two, well above the 90 texts
const size_t KEYWORD_LONGEST = 16;

// The multiplier was picked among random ones so that no keyword takes
// more than two probes.
inline unsigned Keyword_Slot(uint64_t first, size_t n) {
    return (unsigned)(((first + n) * 0xd5a4a5cbe28cc44bu) >> 56);
}

struct KeywordTable {
    struct Slot {
        uint64_t text[2];
        int length;  // 0 for an empty slot
        int token;
    } slot[KEYWORD_SLOTS];
    KeywordTable() {
        memset(slot, 0, sizeof(slot));
        for (const Keyword &k : keywords) {
            size_t n = strlen(k.text);
            unsigned char padded[2 * 8] = {0};
            memcpy(padded, k.text, n);
            uint64_t text[2] = {Load_Eight(padded), Load_Eight(padded + 8)};
            unsigned h = Keyword_Slot(text[0], n);
            while (slot[h % KEYWORD_SLOTS].length) h++;
            Slot &e = slot[h % KEYWORD_SLOTS];
            e.text[0] = text[0];
            e.text[1] = text[1];
            e.length = (int)n;
            e.token = k.token;
        }
    }
};
const KeywordTable keyword_table;

// The token of the n-character word at p: its keyword, or NAME. The buffer
// holds sixteen bytes from p (a word of n characters and its padding).
inline int Keyword_Token(const unsigned char *p, size_t n) {
    if (n > KEYWORD_LONGEST) return NAME;
    uint64_t first = First_Bytes(Load_Eight(p), n);
    uint64_t second = n > 8 ? First_Bytes(Load_Eight(p + 8), n - 8) : 0;
    for (unsigned h = Keyword_Slot(first, n);; h++) {
        const KeywordTable::Slot &e = keyword_table.slot[h % KEYWORD_SLOTS];
        if (!e.length) return NAME;
        if ((size_t)e.length == n && e.text[0] == first && e.text[1] == second) return e.token;
    }
}

// The INT of the n-character text at the start: strtol's value (saturated
// at the range of a long); the reader clamps it to an int.
void Cut_Integer(Cutter *__restrict s, size_t n) {
    const unsigned char *p = s->buffer + s->start;
    bool negative = p[0] == '-';
    size_t i = negative ? 1 : 0;
    unsigned long magnitude = 0;
    unsigned long limit = negative ? (unsigned long)LONG_MAX + 1 : (unsigned long)LONG_MAX;
    bool saturated = false;
    for (; i < n; i++) {
        unsigned digit = (unsigned)(p[i] - '0');
        if (magnitude > (limit - digit) / 10) {
            saturated = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (saturated) magnitude = limit;
    long value = negative ? (long)(0 - magnitude) : (long)magnitude;
    Consume(s, n);
    Emit_Int(s, value, false);
}

// The numbers a scene file is made of, in one pass: "-?digits" and
// "-?digits.digits" followed by a character that cannot extend them, with
// few enough digits to be exact. Cuts the token; false for anything else,
// which the general matchers then take.
bool Plain_Number(Cutter *__restrict s, const unsigned char *p) {
    const unsigned char *q = p;
    bool negative = *q == '-';
    if (negative) q++;
    const unsigned char *digits = q;
    uint64_t mantissa = 0;
    while (classes.of[*q] & DIGIT) mantissa = mantissa * 10 + (uint64_t)(*q++ - '0');
    size_t whole = (size_t)(q - digits);
    if (whole == 0 || whole > 18) return false;
    if (*q != '.') {
        // A digit-first word (12abc, 1e5) or an exponent goes to the matchers.
        if (negative ? (*q == 'e' || *q == 'E') : (classes.of[*q] & WORD_CHAR) != 0) return false;
        size_t n = (size_t)(q - p);
        if (Needs_More(s, n)) return false;
        Consume(s, n);
        Emit_Int(s, negative ? -(long)mantissa : (long)mantissa, false);
        return true;
    }
    const unsigned char *fraction = ++q;
    while (classes.of[*q] & DIGIT) mantissa = mantissa * 10 + (uint64_t)(*q++ - '0');
    size_t places = (size_t)(q - fraction);
    if (places == 0 || whole + places > 18 || places > 22 || *q == 'e' || *q == 'E') return false;
    if (mantissa > ((uint64_t)1 << 53)) return false;
    size_t n = (size_t)(q - p);
    if (Needs_More(s, n)) return false;
    // Both exact, so one correctly rounded division: what atof gives.
    double v = (double)mantissa / exact_powers[places];
    Consume(s, n);
    Emit_Float(s, negative ? -v : v, false);
    return true;
}

// The run of decimal digits at p, eight at a time with no branch per digit:
// returns how many there are (8 when the eight bytes all are) and adds them
// to *value (which is multiplied by ten for each). Reads eight bytes
// whatever the run's length: the buffer holds that many past its final NUL.
inline __attribute__((always_inline)) unsigned Eight_Digits(const unsigned char *p,
                                                            uint64_t *value) {
    // Digit bytes become 0..9. A byte below '0' borrows from the next, and
    // adding 0x76 carries out of a byte of 0x8a or more, but either only
    // changes bytes after a non-digit, which are not used.
    uint64_t t = Load_Eight(p) - 0x3030303030303030u;
    uint64_t other = ((t + 0x7676767676767676u) | t) & 0x8080808080808080u;
    unsigned n = other ? (unsigned)__builtin_ctzll(other) >> 3 : 8;
    if (n == 0) return 0;
    // The n digits moved to the top behind leading zeros, then combined in
    // pairs, fours and the eight by multiplications; no lane overflows into
    // the next.
    t <<= 64 - 8 * n;
    t = t * 10 + (t >> 8);
    t = (((t & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
         (((t >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
        32;
    *value = *value * integer_powers[n] + (uint32_t)t;
    return n;
}

// The end of the run of decimal digits at p, their value added to *value
// (times ten for each). Eight at a time, the rest one by one; past 19
// digits *value wraps, and the callers refuse such runs by their length.
inline __attribute__((always_inline)) const unsigned char *Digit_Run(const unsigned char *p,
                                                                     uint64_t *value) {
    unsigned k = Eight_Digits(p, value);
    p += k;
    if (k < 8) return p;
    p += k = Eight_Digits(p, value);
    if (k < 8) return p;
    while (classes.of[*p] & DIGIT) *value = *value * 10 + (uint64_t)(*p++ - '0');
    return p;
}

// The common numbers, in one pass and with no look at the end of the bytes
// held: "-?digits" and "-?digits.digits" (at most 18 digits, the value exact
// in a double) followed by a blank. The NUL after the bytes held is no blank,
// so a number that meets a blank is whole: nothing read later can lengthen
// it. Returns INT or FLOAT with the value and the end of the text, 0 for
// anything else (which the general matchers then take).
inline __attribute__((always_inline)) int Blank_Ended_Number(const unsigned char *p,
                                                             const unsigned char **after,
                                                             long *integer, double *real) {
    // Most numbers of a scene file are one digit: no loop to mispredict.
    if ((classes.of[p[0]] & DIGIT) && (classes.of[p[1]] & BLANK)) {
        *integer = p[0] - '0';
        *after = p + 1;
        return INT;
    }
    const unsigned char *q = p;
    bool negative = *q == '-';
    q += negative;
    const unsigned char *digits = q;
    uint64_t mantissa = 0;
    // The whole part is short in most numbers: a loop the processor
    // predicts beats working out the length (that puts the next token's
    // place behind the arithmetic).
    while (classes.of[*q] & DIGIT) mantissa = mantissa * 10 + (uint64_t)(*q++ - '0');
    size_t whole = (size_t)(q - digits);
    if (whole - 1 >= 18) return 0;  // none, or more than 18
    if (*q != '.') {
        if (!(classes.of[*q] & BLANK)) return 0;
        *integer = negative ? -(long)mantissa : (long)mantissa;
        *after = q;
        return INT;
    }
    // The fraction, the longest part of most: eight digits at a time.
    const unsigned char *fraction = ++q;
    q = Digit_Run(q, &mantissa);
    size_t places = (size_t)(q - fraction);
    if (places == 0 || whole + places > 18 || !(classes.of[*q] & BLANK)) return 0;
    if (mantissa > ((uint64_t)1 << 53)) return 0;
    // Both exact, so one correctly rounded division: what atof gives.
    double v = (double)mantissa / exact_powers[places];
    *real = negative ? -v : v;
    *after = q;
    return FLOAT;
}

// The blanks from p on: where they end, with the line count kept.
inline const unsigned char *Skip_Blanks(const unsigned char *p, int *line) {
    int l = *line;
    while (classes.of[*p] & BLANK) l += *p++ == '\n';
    *line = l;
    return p;
}

// What Other_Number answers besides a token.
const int MORE_NEEDED = -1;  // the match may go on past the bytes held
const int NO_MATCH = -2;     // no number and no word: the character is echoed

// The numbers Plain_Number leaves (exponents, long or odd forms) and words
// that begin with a digit, by the longest match, cut. Kept out of
// Cut_Token so that its common path stays small.
__attribute__((noinline)) int Other_Number(Cutter *__restrict s, const unsigned char *p,
                                           unsigned kind) {
    size_t int_length = Integer_Length(p);
    size_t float_length = Float_Length(p, int_length);
    size_t word_length = (kind & DIGIT) ? Word_Length(p) : 0;
    size_t longest = int_length > float_length ? int_length : float_length;
    if (word_length > longest) longest = word_length;
    if (Needs_More(s, longest)) {
        Fill(s, longest + 4);
        return MORE_NEEDED;
    }
    if (float_length && float_length >= int_length && float_length >= word_length) {
        double value;
        if (!Exact_Float(p, float_length, &value)) {
            // atof wants the text alone: the batch lends it room.
            char *text = (char *)Room(s, s->length, float_length);
            if (!text) return NO_MATCH;
            memcpy(text, p, float_length);
            text[float_length] = '\0';
            value = atof(text);
        }
        Consume(s, float_length);
        Emit_Float(s, value, false);
        return FLOAT;
    }
    if (int_length && int_length >= word_length) {
        Cut_Integer(s, int_length);
        return INT;
    }
    if (word_length) {
        // Digits and then letters: a NAME (no keyword begins with a digit).
        Emit_Text(s, CUT_NAME, p, word_length);
        Consume(s, word_length);
        return NAME;
    }
    return NO_MATCH;
}

// Skips a comment from its "#": it ends with its line (the newline
// included) and is skipped block by block, so its length costs no memory.
// False when binary data stopped it.
__attribute__((noinline)) bool Skip_Comment(Cutter *__restrict s) {
    Consume(s, 1);
    for (;;) {
        const unsigned char *q = s->buffer + s->start, *held = s->buffer + s->end;
        while (q < held && *q != '\n' && !(classes.of[*q] & BINARY)) q++;
        Consume(s, (size_t)(q - (s->buffer + s->start)));
        int d = Peek(s, 0);
        if (d == EOF) break;
        if (d == '\n') {
            Consume(s, 1);
            break;
        }
        if (Class(d) & BINARY) return false;
    }
    s->line++;
    return true;
}

// A character no rule matches: written out when the reader reaches it.
// Characters in a row go into one record.
void Echo(Cutter *__restrict s, unsigned char c) {
    if (s->echo_at != NOT_PINNED) {
        size_t n;
        memcpy(&n, s->bytes + s->echo_at + 1, sizeof n);
        if (s->echo_at + 1 + sizeof n + n + 1 == s->length) {
            // The batch's last record: the character goes on its end.
            unsigned char *room = Room(s, s->length - 1, 1);
            if (!room) return;
            room[0] = c;
            room[1] = '\0';
            s->length++;
            n++;
            memcpy(s->bytes + s->echo_at + 1, &n, sizeof n);
            return;
        }
    }
    Emit_Line(s);
    s->echo_at = s->length;
    Emit_Text(s, CUT_ECHO, &c, 1);
}

// Everything but the common numbers and strings, by the longest match.
__attribute__((noinline)) void Cut_General(Cutter *__restrict s) {
    for (;;) {
        const unsigned char *p = s->buffer + s->start;
        for (;;) {
            if (*p == ' ' || *p == '\t') {
                p++;
            } else if (*p == '\n') {
                s->line++;
                p++;
            } else {
                break;
            }
        }
        s->start = (size_t)(p - s->buffer);
        if (s->start == s->end) {
            if (!Fill(s, 0)) {
                Emit_Mark(s, CUT_END);
                s->done = true;
                return;
            }
            continue;
        }
        int c = *p;
        unsigned kind = classes.of[c];
        if ((kind & WORD_START) && !(kind & DIGIT)) {
            // A letter or a comma: a keyword or a NAME, never a number.
            size_t n = Word_Run(p);
            if (Needs_More(s, n)) {
                Fill(s, n + 4);
                continue;
            }
            // Matched where it lies; only a NAME's text is kept.
            int token = Keyword_Token(p, n);
            if (token == NAME)
                Emit_Text(s, CUT_NAME, p, n);
            else
                Emit_Keyword(s, token);
            Consume(s, n);
            return;
        }
        if ((kind & DIGIT) || c == '-' || c == '.') {
            if (Plain_Number(s, p)) return;
            int token = Other_Number(s, p, kind);
            if (token == MORE_NEEDED) continue;
            if (token != NO_MATCH || s->no_memory) return;
        }
        if (c == '#') {
            if (!Skip_Comment(s)) {
                Stop_At_Binary(s);
                return;
            }
            continue;
        }
        if (c == '"') {
            Consume(s, 1);
            Cut_String(s);
            return;
        }
        if (kind & BINARY) {
            Stop_At_Binary(s);
            return;
        }
        Consume(s, 1);
        Echo(s, (unsigned char)c);
        // A long run of them is handed over in pieces.
        if (s->length >= CUT_BATCH_BYTES || s->no_memory) return;
    }
}

#ifdef __SSE2__
// The most one step of Cut_Small_Run writes: the lines before the run (a
// CUT_LINES record), then eight digits, each with a CUT_LINE before it.
const size_t SMALL_RUN_MOST = 5 + 16;

// A run of one-digit integers each followed by one blank ("0 0 0\n1\n3 0"),
// from a token's start p that holds one, cut sixteen bytes (eight pairs of
// digit and blank, a blank being a space, a tab or a line feed as in the
// class table) at a time. It writes what one token at a time writes:
// - a digit with a blank after it is a whole INT, its byte in the batch;
// - the next pair begins right after the one blank, so between two digits
//   the line goes on by one (a line feed: Emit_Line's CUT_LINE, before the
//   digit) or not at all; the line feed after the run's last digit is
//   counted and left, as then, to the next token's Emit_Line;
// - the NUL after the bytes held is neither digit nor blank, so a run stops
//   there: the stale bytes past it are never taken, and a digit whose blank
//   is still to be read goes the usual way;
// - a step is taken only while even its most leaves the batch short of
//   CUT_BATCH_BYTES, so the batch ends after the same token as before.
void Cut_Small_Run(Cutter *__restrict s, const unsigned char *p) {
    Emit_Line(s);
    unsigned char *const begin = At(s);
    unsigned char *out = begin;
    size_t pairs_taken = 0;
    unsigned feed_before = 0;  // the blank before the next digit is a line feed
    for (;;) {
        // Bytes from 0x80 up are negative to the signed compares: no digits.
        __m128i x = _mm_loadu_si128((const __m128i *)p);
        __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
        __m128i feed = _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'));
        __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')),
                                                  _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))),
                                     feed);
        unsigned feeds = (unsigned)_mm_movemask_epi8(feed);
        // Bit 2k: the k-th pair is a digit and a blank; n leading pairs are.
        unsigned pairs = (unsigned)_mm_movemask_epi8(digit) &
                         ((unsigned)_mm_movemask_epi8(blank) >> 1) & 0x5555u;
        unsigned n = (unsigned)__builtin_ctz(~pairs & 0x15555u) >> 1;
        if (n == 0) break;
        // The line feed after the last step's last digit, now that a digit
        // follows it.
        *out = CUT_LINE;
        out += feed_before;
        if (!(feeds & ((1u << (2 * n - 1)) - 1))) {
            // No line feed between the n digits: their bytes at once, the
            // even bytes of the sixteen (those past n lie in the slack).
            __m128i even = _mm_and_si128(x, _mm_set1_epi16(0xff));
            __m128i bytes =
                _mm_add_epi8(_mm_packus_epi16(even, even), _mm_set1_epi8(CUT_SMALL_ZERO - '0'));
            _mm_storel_epi64((__m128i *)out, bytes);
            out += n;
        } else {
            // Each digit, then a CUT_LINE when its blank is a line feed and
            // another digit follows. All eight are written with no branch:
            // those past n advance by their digit alone and are taken back.
#pragma GCC unroll 8
            for (unsigned k = 0; k < 8; k++) {
                *out++ = (unsigned char)(p[2 * k] - '0' + CUT_SMALL_ZERO);
                *out = CUT_LINE;
                out += (feeds >> (2 * k + 1)) & (k + 1 < n);
            }
            out -= 8 - n;
        }
        feed_before = (feeds >> (2 * n - 1)) & 1;
        pairs_taken += n;
        p += 2 * n;
        if (n < 8 || (size_t)(out - s->bytes) + SMALL_RUN_MOST >= CUT_BATCH_BYTES) break;
    }
    // Every line feed of the run but the last wrote a tag between digits.
    int lines = (int)((size_t)(out - begin) - pairs_taken + feed_before);
    s->length = (size_t)(out - s->bytes);
    s->line += lines;
    s->emitted_line = s->line - (int)feed_before;
    s->start = (size_t)(p - s->buffer);
}
#endif

// Cuts the next token into the batch: blanks skipped, the common numbers
// and strings here, the rest by the general matchers.
inline void Cut_Token(Cutter *__restrict s) {
    int line = s->line;
    const unsigned char *p = Skip_Blanks(s->buffer + s->start, &line);
    s->line = line;
#ifdef __SSE2__
    if ((classes.of[p[0]] & DIGIT) && (classes.of[p[1]] & BLANK) &&
        s->length + SMALL_RUN_MOST < CUT_BATCH_BYTES) {
        Cut_Small_Run(s, p);
        return;
    }
#endif
    const unsigned char *after;
    long integer;
    double real;
    int token = Blank_Ended_Number(p, &after, &integer, &real);
    if (token) {
        s->start = (size_t)(after - s->buffer);
        if (token == INT)
            Emit_Int(s, integer, true);
        else
            Emit_Float(s, real, true);
        return;
    }
    s->start = (size_t)(p - s->buffer);
    if (*p == '"') {
        Consume(s, 1);
        Cut_String(s);
        return;
    }
    Cut_General(s);
}

}  // namespace

void Cutter_Start(Cutter *s, FILE *stream, int fd, off_t offset) {
    // A buffer grown for one long token of the last input is given back.
    if (s->buffer_capacity != BLOCK + 1) {
        free(s->buffer);
        s->buffer = New(unsigned char, BLOCK + 1 + PAD);
        memset(s->buffer, 0, BLOCK + 1 + PAD);
        s->buffer_capacity = BLOCK + 1;
    }
    s->input = stream;
    s->fd = fd;
    s->offset = offset;
    s->stop = NULL;
    s->start = s->end = 0;
    s->pinned = NOT_PINNED;
    s->buffer[0] = '\0';
    s->stream_ended = stream == NULL && fd < 0;
    s->line = 1;
    s->done = s->stream_ended;
    s->fork_pending = false;
    s->fork_escapes = false;
    s->no_memory = 0;
    s->emitted_line = 1;
    s->echo_at = NOT_PINNED;
}

void Cutter_Free(Cutter *s) {
    free(s->buffer);
    s->buffer = NULL;
    s->buffer_capacity = 0;
}

void Cut_Batch(Cutter *__restrict s, CutBatch *batch) {
    // Bytes grown for one long token are given back.
    if (batch->capacity > 4 * CUT_BATCH_BYTES) {
        unsigned char *smaller =
            (unsigned char *)realloc(batch->bytes, CUT_BATCH_BYTES + CUT_SLACK + PAD);
        if (smaller) {
            batch->bytes = smaller;
            batch->capacity = CUT_BATCH_BYTES;
        }
    }
    // The batch's place is kept in the cutter while it is cut, where the
    // byte stores cannot stand for stores into it.
    s->bytes = batch->bytes;
    s->capacity = batch->capacity;
    s->length = 0;
    s->echo_at = NOT_PINNED;
    if (!s->done && s->fork_pending) Cut_Decided_String(s);
    while (!s->done && s->length < CUT_BATCH_BYTES) {
        size_t length = s->length;
        int line = s->emitted_line;
        Cut_Token(s);
        if (s->no_memory) {
            // What the failed cut left is dropped; the reader ends the
            // program when it reaches the mark.
            s->length = length;
            s->emitted_line = line;
            unsigned char *p = At(s);
            p[0] = CUT_NO_MEMORY;
            memcpy(p + 1, &s->no_memory, sizeof s->no_memory);
            s->length += 1 + sizeof s->no_memory;
            s->done = true;
        }
    }
    *At(s) = CUT_BATCH_END;
    batch->bytes = s->bytes;
    batch->capacity = s->capacity;
    batch->length = s->length;
}

void Batch_Allocate(CutBatch *batch) {
    size_t size = CUT_BATCH_BYTES + CUT_SLACK + PAD;
    batch->bytes = New(unsigned char, size);
    memset(batch->bytes, 0, size);
    batch->capacity = CUT_BATCH_BYTES;
    batch->length = 0;
}

void Batch_Free(CutBatch *batch) {
    free(batch->bytes);
    batch->bytes = NULL;
    batch->capacity = 0;
}

const char *Scene_Lex_Keyword_Text(int token) {
    for (const Keyword &k : keywords)
        if (k.token == token) return k.text;
    return NULL;
}
