// Hand-written scanner of the scene language. It takes the longest text that
// a rule matches (earlier rules win ties), so it needs arbitrary look-ahead:
// characters are pulled from the stream into a growing read-ahead buffer and
// matched there. Nothing read from the file goes into a fixed-size buffer.
#include "files/scanner.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "objects/allocation.h"

FILE *lex_input = NULL;
int lex_line = 1;
int lex_int = 0;
long lex_long = 0;
double lex_double = 0.0;
char *lex_string = NULL;
bool lex_escapes = false;

namespace {

// Read-ahead: ahead[ahead_start .. ahead_end) holds characters (as ints, EOF
// included once the stream has ended) not yet consumed.
int *ahead = NULL;
size_t ahead_start = 0;
size_t ahead_end = 0;
size_t ahead_capacity = 0;
bool at_end = true;  // end of input returned; stays until the next start

// The current NAME word (and scratch for number texts).
char *word = NULL;
size_t word_capacity = 0;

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

// The i-th character not yet consumed (EOF past the end of the stream).
int Peek(size_t i) {
    while (ahead_end - ahead_start <= i) {
        if (ahead_end == ahead_capacity) {
            if (ahead_start > 0) {
                memmove(ahead, ahead + ahead_start, (ahead_end - ahead_start) * sizeof(int));
                ahead_end -= ahead_start;
                ahead_start = 0;
            }
            if (ahead_end == ahead_capacity) {
                ahead_capacity = ahead_capacity ? ahead_capacity * 2 : 64;
                ahead = More(ahead, int, ahead_capacity);
            }
        }
        // Once the stream has ended, keep answering EOF without asking it again.
        int c = EOF;
        if (lex_input && !(ahead_end > ahead_start && ahead[ahead_end - 1] == EOF))
            c = getc(lex_input);
        ahead[ahead_end++] = c;
    }
    return ahead[ahead_start + i];
}

void Consume(size_t n) {
    // EOF is never consumed, so an ended stream keeps answering EOF here.
    ahead_start += n;
    if (ahead_start >= ahead_end) ahead_start = ahead_end = 0;
}

int Next_Char(void) {
    int c = Peek(0);
    if (c != EOF) Consume(1);
    return c;
}

bool Is_Digit(int c) { return c >= '0' && c <= '9'; }
bool Is_Letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Is_Word_Start(int c) { return Is_Letter(c) || Is_Digit(c) || c == ','; }
bool Is_Word_Char(int c) { return Is_Word_Start(c) || c == '_'; }

// Length of "-?[0-9]+" at position i, 0 when it does not match.
size_t Integer_Length(size_t i) {
    size_t n = 0;
    if (Peek(i) == '-') n = 1;
    size_t digits = 0;
    while (Is_Digit(Peek(i + n + digits))) digits++;
    return digits ? n + digits : 0;
}

size_t Exponent_Length(size_t i) {
    int c = Peek(i);
    if (c != 'e' && c != 'E') return 0;
    size_t n = 1;
    if (Peek(i + n) == '+' || Peek(i + n) == '-') {
        size_t rest = Integer_Length(i + n + 1);
        if (rest) return n + 1 + rest;
    }
    size_t rest = Integer_Length(i + n);
    return rest ? n + rest : 0;
}

size_t Float_Length(void) {
    size_t best = 0;
    size_t ipart = Integer_Length(0);
    // integer part (optional), point, fraction, optional exponent
    if (Peek(ipart) == '.') {
        size_t frac = Integer_Length(ipart + 1);
        if (frac) {
            size_t n = ipart + 1 + frac;
            best = n + Exponent_Length(n);
        }
    }
    // integer part and exponent
    if (ipart) {
        size_t e = Exponent_Length(ipart);
        if (e && ipart + e > best) best = ipart + e;
    }
    return best;
}

size_t Word_Length(void) {
    if (!Is_Word_Start(Peek(0))) return 0;
    size_t n = 1;
    while (Is_Word_Char(Peek(n))) n++;
    return n;
}

// Copies the next n characters into the word buffer (NUL-terminated) and consumes them.
char *Take_Word(size_t n) {
    if (n + 1 > word_capacity) {
        size_t capacity = word_capacity ? word_capacity : 64;
        while (capacity < n + 1) capacity *= 2;
        word = More(word, char, capacity);
        word_capacity = capacity;
    }
    for (size_t i = 0; i < n; i++) word[i] = (char)Peek(i);
    word[n] = '\0';
    Consume(n);
    return word;
}

void Append(char **text, size_t *length, size_t *capacity, char c) {
    // Room for the character and the final NUL.
    if (*length + 2 > *capacity) {
        *capacity = *capacity * 2;
        *text = More(*text, char, *capacity);
    }
    (*text)[(*length)++] = c;
}

void Read_String_Body(void) {
    size_t capacity = 24, length = 0;
    char *text = New(char, capacity);
    int prev = -2;  // none yet
    for (;;) {
        int c = Next_Char();
        if (c == EOF) break;  // the next call returns 0
        if (c == '"' && prev != '\\') break;
        if (c == '\0') break;
        if (c == '\n') lex_line++;
        if (lex_escapes && prev == '\\' && c == '\\') {
            // An escaped backslash stands for itself and escapes nothing more.
            Append(&text, &length, &capacity, '\\');
            prev = -2;
            continue;
        }
        if (prev == '\\' && c != '"' && c != 'n') Append(&text, &length, &capacity, '\\');
        if (prev == '\\' && c == 'n')
            Append(&text, &length, &capacity, '\n');
        else if (c != '\\')
            Append(&text, &length, &capacity, (char)c);
        // Without escapes, two backslashes give one backslash that acts on
        // the next character, as files of version 1.01 and older expect.
        prev = c;
    }
    text[length] = '\0';
    lex_string = text;
}

int Keyword_Token(const char *text) {
    for (const Keyword &k : keywords)
        if (strcmp(k.text, text) == 0) return k.token;
    return NAME;
}

}  // namespace

void Scene_Lex_Start(FILE *stream) {
    lex_input = stream;
    ahead_start = ahead_end = 0;
    at_end = false;
    lex_line = 1;
    lex_escapes = false;
}

int Scene_Lex(void) {
    if (at_end) return 0;
    for (;;) {
        int c = Peek(0);
        if (c == EOF) {
            at_end = true;
            return 0;
        }
        if (c == ' ' || c == '\t') {
            Consume(1);
            continue;
        }
        if (c == '#') {
            do c = Next_Char();
            while (c != '\n' && c != '\0' && c != EOF);
            lex_line++;
            continue;
        }
        if (c == '"') {
            Consume(1);
            Read_String_Body();
            return STRING;
        }
        size_t float_length = Float_Length();
        size_t int_length = Integer_Length(0);
        size_t word_length = Word_Length();
        if (float_length && float_length >= int_length && float_length >= word_length) {
            lex_double = atof(Take_Word(float_length));
            return FLOAT;
        }
        if (int_length && int_length >= word_length) {
            long value = strtol(Take_Word(int_length), NULL, 10);  // saturates
            lex_long = value;
            if (value > INT_MAX) value = INT_MAX;
            if (value < INT_MIN) value = INT_MIN;
            lex_int = (int)value;
            return INT;
        }
        if (word_length) {
            char *text = Take_Word(word_length);
            int token = Keyword_Token(text);
            if (token == NAME) lex_string = text;
            return token;
        }
        Consume(1);
        if (c == '\n') {
            lex_line++;
            continue;
        }
        putchar(c);
    }
}

const char *Scene_Lex_Keyword_Text(int token) {
    for (const Keyword &k : keywords)
        if (k.token == token) return k.text;
    return NULL;
}
