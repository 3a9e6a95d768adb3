// OFF objects: reading a header with its geometry, colour and normal files
// into a wireframe, and writing a base's triangulated wireframe back out in
// the same form. Counts and indices come from files, so every one is checked
// before it is used, and arrays grow only with what was actually read.
#include "files/off.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "objects/preferences.h"
#include "files/replace_file.h"
#include "files/scanner.h"
#include "objects/messages.h"
#include "objects/normals.h"
#include "objects/allocation.h"

// Heap string or NULL, released by OFF_Reset.
char *off_path = NULL;
// State shared by the whole reader. Read_OFF_Header fills it, the geometry, colour and normal
// readers consult it, and Reset_OFF_Header puts these defaults back. There is one such object, so
// two OFF objects cannot be read at the same time.
OFFHeader off_header = {NULL, NULL, NULL, NULL, NULL, 0, 0, 1, 1};

namespace {

// 45 degrees in radians, handed to Compute_Vertex_Normals whenever no usable normal file supplies
// the normals.
const float crease_angle = (float)(M_PI / 4.0);

// One buffer serves every Read_OFF_Token call, so a returned word lasts only until the next call.
// Callers must compare or copy it before they read on.
char *token_buffer = NULL;
size_t token_capacity = 0;

// Concatenation into a new heap string.
char *Join(const char *a, const char *b, const char *c = "") {
    size_t la = strlen(a), lb = strlen(b), lc = strlen(c);
    char *s = (char *)Alloc_Or_Exit(la + lb + lc + 2);
    memcpy(s, a, la);
    memcpy(s + la, b, lb);
    // Copying lc + 1 bytes brings the terminator along, also when c is the empty default.
    memcpy(s + la + lb, c, lc + 1);
    return s;
}

// The copy is made before the old string is freed, so text may point into the string being
// replaced.
void Replace_String(char **slot, const char *text) {
    char *copy = Strdup_Or_Exit(text);
    free(*slot);
    *slot = copy;
}

// Creates the record on first use, so a NULL off_header.attributes means that the header set no
// colour or coefficient.
Attributes *Header_Attributes(void) {
    if (!off_header.attributes) off_header.attributes = New_Attributes(NULL, 1);
    return off_header.attributes;
}

// Two steps, because Free_Attributes is given the record's contents to release and the record
// itself is a separate heap block. Clearing the pointer lets a second call do nothing.
void Free_Header_Attributes(void) {
    if (!off_header.attributes) return;
    Free_Attributes(off_header.attributes);
    free(off_header.attributes);
    off_header.attributes = NULL;
}

// The wireframe's list takes the header attributes over (as its last entry).
void Hand_Over_Header_Attributes(Wireframe *wireframe) {
    if (!off_header.attributes) return;
    wireframe->attributes = More(wireframe->attributes, Attributes *, wireframe->num_attributes + 1);
    wireframe->attributes[wireframe->num_attributes++] = off_header.attributes;
    // Ownership has moved to the wireframe's list. Without this line the next Reset_OFF_Header
    // would free a record that faces still point to.
    off_header.attributes = NULL;
}

// A NULL word, which Read_OFF_Token gives at end of file, matches nothing. The result of a read
// can therefore be passed in directly, and a truncated header takes the malformed path.
int Same_Word(const char *word, const char *text) { return word && strcmp(word, text) == 0; }

// ---- geometry tokens ----

void Geometry_Error(void) { fprintf(stderr, "Malformed wireframe file line %d\n", lex_line); }

// Takes the next scanner token and succeeds only for an INT; a FLOAT is refused rather than
// truncated. *value is left untouched on failure.
int Geometry_Int(int *value) {
    int token = Scene_Lex();
    if (token == INT) {
        *value = lex_int;
        return 1;
    }
    // A STRING token brings a heap string that belongs to whoever took the token, so it has to be
    // freed even when the token is rejected.
    if (token == STRING) free(lex_string);
    return 0;
}

// Like Geometry_Int, but accepts both number tokens, so a coordinate written as 1 reads the same
// as 1.0.
int Geometry_Number(double *value) {
    int token = Scene_Lex();
    if (token == INT) {
        *value = (double)lex_int;
        return 1;
    }
    if (token == FLOAT) {
        *value = lex_double;
        return 1;
    }
    if (token == STRING) free(lex_string);
    return 0;
}

// Capacity for the next entry of an array that may hold at most limit
// entries: doubling, so a count that the file does not back costs nothing.
int32_t Grown(int32_t capacity, int32_t limit) {
    // Doubled in 64 bits so that a large capacity cannot overflow before it is capped. With a
    // limit of 41 the capacities run 16, 32, 41. Callers grow only while the index is below the
    // limit, so the result always exceeds the old capacity.
    int64_t next = capacity < 16 ? 16 : (int64_t)capacity * 2;
    if (next > limit) next = limit;
    return (int32_t)next;
}

// Unit normal from the first three corners a, b, c, as (a - b) x (c - b). For a = (1,0,0), b =
// (0,0,0), c = (0,1,0) this gives (0,0,1): the normal points towards a viewer who sees the corners
// run clockwise. That is why Read_OFF_Geometry brings corners into clockwise order first. Fewer
// than three corners, or three on one line, give (1,0,0).
Vector Off_Face_Normal(const Vector *vertices, const int32_t *corners, int32_t count) {
    Vector result = {1.0, 0.0, 0.0};
    if (count < 3) return result;
    Vector a = vertices[corners[0]], b = vertices[corners[1]], c = vertices[corners[2]];
    Vector u = {a.x - b.x, a.y - b.y, a.z - b.z};
    Vector w = {c.x - b.x, c.y - b.y, c.z - b.z};
    Vector n = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    double length2 = n.x * n.x + n.y * n.y + n.z * n.z;
    // A cross product this short has no usable direction, and dividing by its length could divide
    // by zero.
    if (fabs(n.x) < 1e-13 && fabs(n.y) < 1e-13 && fabs(n.z) < 1e-13 && length2 < 1e-26)
        return result;
    double length = sqrt(length2);
    Vector unit = {n.x / length, n.y / length, n.z / length};
    return unit;
}

// ---- plain numbers of the colour and normal files ----

int Read_Plain_Word(FILE *file, char *buffer, size_t size) {
    // Skips white space, then collects characters up to the next white space or end of file. The
    // separator after the word is consumed too. Returns 0 at end of file or when the word does not
    // fit with its terminator.
    int c;
    do c = getc(file);
    while (c != EOF && isspace(c));
    if (c == EOF) return 0;
    size_t n = 0;
    while (c != EOF && !isspace(c)) {
        if (n + 1 >= size) return 0;  // no number is this long
        buffer[n++] = (char)c;
        c = getc(file);
    }
    buffer[n] = '\0';
    return 1;
}

int Read_Plain_Int(FILE *file, long *value) {
    char word[64];
    if (!Read_Plain_Word(file, word, sizeof(word))) return 0;
    char *end = NULL;
    errno = 0;
    // strtol reports overflow only through errno, hence the reset just before. The test of *end
    // refuses words with a number only at their start, such as "12abc" or "3.5".
    long v = strtol(word, &end, 10);
    if (errno || end == word || *end) return 0;
    *value = v;
    return 1;
}

int Read_Plain_Real(FILE *file, double *value) {
    char word[64];
    if (!Read_Plain_Word(file, word, sizeof(word))) return 0;
    char *end = NULL;
    double v = strtod(word, &end);
    // The whole word must be a number: "1.5x" stops at the x and is refused.
    if (end == word || *end) return 0;
    *value = v;
    return 1;
}

// Stops at the first bad number, so v may be partly filled on failure and callers must then
// discard it.
int Read_Plain_Vector(FILE *file, double *v) {
    return Read_Plain_Real(file, &v[0]) && Read_Plain_Real(file, &v[1]) &&
           Read_Plain_Real(file, &v[2]);
}

void Colour_Error(void) { fprintf(stderr, "Malformed color file\n"); }

// A face colour record: the header attributes' values when there are any,
// else the defaults; never marked defined.
Attributes *New_Colour_Record(const double *rgb) {
    Attributes *record = New(Attributes, 1);
    if (off_header.attributes)
        Copy_Attributes(record, off_header.attributes);
    else
        New_Attributes(record, 0);
    record->defined = 0;
    // Set after the record has been filled, so the file's colour wins over the header's, while the
    // coefficients taken from the header attributes stay.
    record->colour.red = (float)rgb[0];
    record->colour.green = (float)rgb[1];
    record->colour.blue = (float)rgb[2];
    return record;
}

// The wireframe's list takes ownership of the record. The list holds pointers, so growing it moves
// only the pointers, and faces that already refer to a record stay valid.
void Append_Record(Wireframe *wireframe, int32_t *capacity, Attributes *record) {
    if (wireframe->num_attributes >= *capacity) {
        *capacity = *capacity < 8 ? 8 : *capacity * 2;
        wireframe->attributes = More(wireframe->attributes, Attributes *, *capacity);
    }
    wireframe->attributes[wireframe->num_attributes++] = record;
}

}  // namespace

// ---- reading ------------------------------------------------------------

void Reset_OFF_Header(void) {
    // Freeing here and clearing the pointers below makes the reset repeatable. Read_OFF_Object
    // relies on that: it resets before reading and again on every way out.
    free(off_header.geometry_file);
    free(off_header.colors_file);
    free(off_header.normals_file);
    free(off_header.name);
    Free_Header_Attributes();
    off_header.geometry_file = off_header.colors_file = off_header.normals_file = NULL;
    off_header.name = NULL;
    off_header.indexed = 0;
    off_header.default_colour = 0;
    // A header without a vertex_order entry counts as clockwise, so its corners are kept in file
    // order.
    off_header.clockwise = 1;
    off_header.line = 1;
}

// Returns the next word, or NULL when the file ends before one starts. White space and '#' end a
// word, and a '#' comment runs to the end of its line, so "fff#x" gives "fff". Newlines are
// counted wherever they are consumed, to keep off_header.line right for error messages.
char *Read_OFF_Token(FILE *file) {
    int c;
    for (;;) {
        c = getc(file);
        if (c == EOF) return NULL;
        if (c == '\n') {
            off_header.line++;
        } else if (c == '#') {
            while ((c = getc(file)) != EOF && c != '\n') {
            }
            if (c == EOF) return NULL;
            off_header.line++;
        } else if (!isspace(c)) {
            break;
        }
    }
    size_t n = 0;
    while (c != EOF && !isspace(c) && c != '#') {
        // Keeps one byte free for the terminator. The capacity goes 128, 256, 512 and is kept
        // between calls.
        if (n + 1 >= token_capacity) {
            token_capacity = token_capacity ? token_capacity * 2 : 128;
            token_buffer = (char *)Realloc_Or_Exit(token_buffer, token_capacity);
        }
        token_buffer[n++] = (char)c;
        c = getc(file);
    }
    token_buffer[n] = '\0';
    // The character that ended the word is already consumed, so its newline must be counted here;
    // the next call will not see it.
    if (c == '\n') {
        off_header.line++;
    } else if (c == '#') {
        while ((c = getc(file)) != EOF && c != '\n') {
        }
        if (c == '\n') off_header.line++;
    }
    return token_buffer;
}

// Each keyword reads its own arguments, and the next word is then taken as a keyword again. An
// error is printed but not returned: fields set before it keep their values, and Read_OFF_Object
// carries on if a geometry file name is among them.
void Read_OFF_Header(FILE *file) {
    off_header.line = 1;
    char *word;
    while ((word = Read_OFF_Token(file))) {
        if (Same_Word(word, "name")) {
            if (!(word = Read_OFF_Token(file))) goto malformed;
            Replace_String(&off_header.name, word);
        } else if (Same_Word(word, "type")) {
            if (!Same_Word(Read_OFF_Token(file), "polygon")) {
                fprintf(stderr, "OFF file must be polygon format\n");
                return;
            }
        } else if (Same_Word(word, "geometry")) {
            if (!Same_Word(Read_OFF_Token(file), "indexed_poly")) goto malformed;
            if (!Same_Word(Read_OFF_Token(file), "fff")) goto malformed;
            if (!(word = Read_OFF_Token(file))) goto malformed;
            Replace_String(&off_header.geometry_file, word);
        } else if (Same_Word(word, "polygon_colors")) {
            if (!(word = Read_OFF_Token(file))) goto malformed;
            if (Same_Word(word, "default")) {
                float rgb[3];
                // All three numbers are read before the attributes are touched, so a truncated
                // entry changes no colour. atof turns a word that is not a number into 0.
                for (float &value : rgb) {
                    if (!(word = Read_OFF_Token(file))) goto malformed;
                    value = (float)atof(word);
                }
                Attributes *a = Header_Attributes();
                a->colour.red = rgb[0];
                a->colour.green = rgb[1];
                a->colour.blue = rgb[2];
                // A later polygon_colors entry replaces an earlier one: a default colour drops the
                // file name here, and a file name clears default_colour below.
                off_header.default_colour = 1;
                off_header.indexed = 0;
                free(off_header.colors_file);
                off_header.colors_file = NULL;
            } else {
                // Decided now because the next read overwrites the word, and kept in a local until
                // the file name has arrived, so a malformed entry leaves the earlier settings
                // intact.
                unsigned char indexed = Same_Word(word, "indexed");
                if (!Same_Word(Read_OFF_Token(file), "fff")) goto malformed;
                if (!(word = Read_OFF_Token(file))) goto malformed;
                Replace_String(&off_header.colors_file, word);
                off_header.indexed = indexed;
                off_header.default_colour = 0;
            }
        } else if (Same_Word(word, "vertex_normals")) {
            // The first word after vertex_normals may be anything, but it must be there.
            if (!Read_OFF_Token(file)) goto malformed;
            if (!Same_Word(Read_OFF_Token(file), "fff")) goto malformed;
            if (!(word = Read_OFF_Token(file))) goto malformed;
            Replace_String(&off_header.normals_file, word);
        } else if (Same_Word(word, "vertex_order")) {
            // Two words are passed over and the third decides. For "vertex_order default s
            // clockwise" these are "default" and "s".
            if (!Read_OFF_Token(file) || !Read_OFF_Token(file)) goto malformed;
            if (!(word = Read_OFF_Token(file))) goto malformed;
            // Any word other than "clockwise" makes Read_OFF_Geometry reverse the corners of each
            // face.
            off_header.clockwise = Same_Word(word, "clockwise");
        } else if (Same_Word(word, "diffuse_coef") || Same_Word(word, "specular_coef") ||
                   Same_Word(word, "specular_power")) {
            // The keyword must be identified before its arguments are read, since they reuse the
            // same buffer.
            int which = Same_Word(word, "diffuse_coef") ? 0 : Same_Word(word, "specular_coef") ? 1 : 2;
            if (!Same_Word(Read_OFF_Token(file), "default")) goto malformed;
            if (!Same_Word(Read_OFF_Token(file), "f")) goto malformed;
            if (!(word = Read_OFF_Token(file))) goto malformed;
            float value = (float)atof(word);
            Attributes *a = Header_Attributes();
            if (which == 0)
                a->diffuse = value;
            else if (which == 1)
                a->specular = value;
            else
                a->specular_power = value;
        }
        // Any other word is skipped by itself.
    }
    return;
malformed:
    fprintf(stderr, "Malformed off header line %d\n", off_header.line);
}

// Reads the three counts, the vertices and then the faces through the scene scanner. The edge
// count must be present but is not used. On any malformed or out-of-range value the partial
// wireframe is freed and NULL returned. Needs a finished off_header, because the faces take their
// corner order and attributes from it.
Wireframe *Read_OFF_Geometry(FILE *file) {
    Scene_Lex_Start(file);
    int num_vertices = 0, num_faces = 0, num_edges = 0;
    // One more vertex than the file names is stored, so the largest vertex count is refused to
    // keep num_vertices + 1 within 32 bits.
    if (!Geometry_Int(&num_vertices) || !Geometry_Int(&num_faces) || !Geometry_Int(&num_edges) ||
        num_vertices < 0 || num_faces < 0 || num_vertices > INT32_MAX - 1) {
        Geometry_Error();
        return NULL;
    }

    Wireframe *wireframe = New(Wireframe, 1);
    // All counts and pointers start at zero, so the malformed path can hand over a wireframe at
    // any stage of filling.
    memset(wireframe, 0, sizeof(*wireframe));
    int32_t vertex_capacity = 0;
    int32_t face_capacity = 0;
    int32_t *corners = NULL;  // one face's kept corners
    int32_t corner_capacity = 0;

    for (int32_t i = 0; i < num_vertices; i++) {
        double v[3];
        if (!Geometry_Number(&v[0]) || !Geometry_Number(&v[1]) || !Geometry_Number(&v[2]))
            goto malformed;
        if (i >= vertex_capacity) {
            // The limit includes the extra vertex added after the loop, so the last growth usually
            // leaves room for it.
            vertex_capacity = Grown(vertex_capacity, num_vertices + 1);
            wireframe->vertices = More(wireframe->vertices, Vector, vertex_capacity);
        }
        wireframe->vertices[i].x = v[0];
        wireframe->vertices[i].y = v[1];
        wireframe->vertices[i].z = v[2];
    }
    // Needed when the capacity ends exactly at the real count. With 16 vertices the array holds 16
    // and must grow to 17; with 20 it went from 16 to 21 and already fits. With none, this is the
    // first allocation.
    if (vertex_capacity < num_vertices + 1)
        wireframe->vertices = More(wireframe->vertices, Vector, num_vertices + 1);
    // An extra vertex at the origin follows the real ones. num_vertices counts it and
    // num_real_vertices does not, and the range check on corners keeps the file's faces from
    // naming it.
    wireframe->vertices[num_vertices].x = 0.0;
    wireframe->vertices[num_vertices].y = 0.0;
    wireframe->vertices[num_vertices].z = 0.0;
    wireframe->num_real_vertices = num_vertices;
    wireframe->num_vertices = num_vertices + 1;

    for (int32_t f = 0; f < num_faces; f++) {
        int count = 0;
        if (!Geometry_Int(&count) || count <= 0) goto malformed;
        int32_t kept = 0;
        for (int i = 0; i < count; i++) {
            int number = 0;
            // Corner numbers in the file start at 1, the stored indices at 0.
            if (!Geometry_Int(&number) || number < 1 || number > num_vertices) goto malformed;
            int32_t index = number - 1;
            // Drops a corner that repeats the one before it, and below a last corner that closes
            // the polygon on its first. The numbers 1 1 2 3 1 are stored as 0, 1, 2. The first
            // corner is always kept, so kept is at least 1 after the loop.
            if (kept > 0 && index == corners[kept - 1]) continue;
            if (i == count - 1 && kept > 0 && index == corners[0]) continue;
            if (kept >= corner_capacity) {
                corner_capacity = Grown(corner_capacity, INT32_MAX);
                corners = More(corners, int32_t, corner_capacity);
            }
            corners[kept++] = index;
        }
        // Turns counterclockwise faces round so that stored faces share one order. This has to
        // come before Off_Face_Normal, whose direction depends on it.
        if (!off_header.clockwise) {
            for (int32_t a = 0, b = kept - 1; a < b; a++, b--) {
                int32_t t = corners[a];
                corners[a] = corners[b];
                corners[b] = t;
            }
        }
        if (f >= face_capacity) {
            face_capacity = Grown(face_capacity, num_faces);
            wireframe->faces = More(wireframe->faces, Face, face_capacity);
        }
        // Taken after the growth above, since More may move the array.
        Face *face = &wireframe->faces[f];
        face->num_vertices = kept;
        face->vertex_indices = New(int32_t, kept);
        face->normal_indices = New(int32_t, kept);
        memcpy(face->vertex_indices, corners, sizeof(int32_t) * (size_t)kept);
        memset(face->normal_indices, 0, sizeof(int32_t) * (size_t)kept);
        face->normal = Off_Face_Normal(wireframe->vertices, corners, kept);
        // All faces share the one header record, or NULL. It still belongs to off_header here;
        // Read_OFF_Colors or Read_OFF_Object passes it on to the wireframe.
        face->attributes = off_header.attributes;
        // Raised only when the face is complete, so cleanup after an error sees no half-filled
        // face.
        wireframe->num_faces = f + 1;
    }
    free(corners);
    return wireframe;

malformed:
    Geometry_Error();
    free(corners);
    Free_Wireframe(wireframe);
    return NULL;
}

// Reads either a colour table followed by one table number per face, or one colour per face. An
// error ends the reading but does not fail the object: faces coloured so far keep their colours,
// and the rest keep the header attributes.
void Read_OFF_Colors(FILE *file, Wireframe *wireframe) {
    long num_colours = 0, num_faces = 0;
    // The real size of the list is unknown here, so it is taken as full and the first append
    // reallocates it.
    int32_t capacity = wireframe->num_attributes;
    if (off_header.indexed) {
        if (!Read_Plain_Int(file, &num_colours) || !Read_Plain_Int(file, &num_faces) ||
            num_colours < 0 || num_faces < 0) {
            Colour_Error();
            goto done;
        }
    } else {
        if (!Read_Plain_Int(file, &num_faces) || num_faces < 0) {
            Colour_Error();
            goto done;
        }
        num_colours = num_faces;
    }

    if (off_header.indexed) {
        // The table first; its entries exist only as far as the file holds them.
        int32_t first = wireframe->num_attributes;
        for (long m = 0; m < num_colours; m++) {
            double rgb[3];
            if (!Read_Plain_Vector(file, rgb)) {
                Colour_Error();
                goto done;
            }
            Append_Record(wireframe, &capacity, New_Colour_Record(rgb));
        }
        // Bounded by both counts: surplus entries in the file are ignored, and faces beyond the
        // file's count keep the attributes they have.
        for (long i = 0; i < num_faces && i < wireframe->num_faces; i++) {
            long k = 0;
            // Table numbers start at 1. They are checked against the table just read, so the
            // lookup below stays within the records this call appended, starting at first.
            if (!Read_Plain_Int(file, &k) || k < 1 || k > num_colours) {
                Colour_Error();
                goto done;
            }
            wireframe->faces[i].attributes = wireframe->attributes[first + k - 1];
        }
    } else {
        // Colours beyond the wireframe's faces have no face to go to.
        for (long i = 0; i < num_faces && i < wireframe->num_faces; i++) {
            double rgb[3];
            if (!Read_Plain_Vector(file, rgb)) {
                Colour_Error();
                goto done;
            }
            Attributes *record = New_Colour_Record(rgb);
            Append_Record(wireframe, &capacity, record);
            wireframe->faces[i].attributes = record;
        }
    }
done:
    // Faces not coloured by the file keep the header attributes, which the
    // list must therefore own too.
    Hand_Over_Header_Attributes(wireframe);
}

// Installs one normal per vertex from the file, or falls back to computed normals when the file is
// short, malformed or has the wrong count.
void Read_OFF_Normals(FILE *file, Wireframe *wireframe) {
    long count = 0;
    Vector *normals = NULL;
    if (!Read_Plain_Int(file, &count)) {
        Colour_Error();
        goto computed;
    }
    // Compared with the real vertices, without the extra one at the origin. The check also bounds
    // count before it sizes the allocation below.
    if (count != wireframe->num_real_vertices) {
        fprintf(stderr, "Wireframe error: Incorrect number of vertex normals.\n");
        goto computed;
    }
    normals = New(Vector, count);
    for (long i = 0; i < count; i++) {
        double v[3];
        if (!Read_Plain_Vector(file, v)) {
            Colour_Error();
            free(normals);
            goto computed;
        }
        normals[i].x = v[0];
        normals[i].y = v[1];
        normals[i].z = v[2];
    }
    // The old normals go only once the new ones have been read completely.
    free(wireframe->vertex_normals);
    wireframe->vertex_normals = normals;
    wireframe->num_vertex_normals = (int32_t)count;
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        Face *face = &wireframe->faces[f];
        // Normals stand in vertex order, so a corner's normal has the same index as its vertex.
        for (int32_t c = 0; c < face->num_vertices; c++) face->normal_indices[c] = face->vertex_indices[c];
    }
    return;

computed:
    // Every corner must name a normal, so a normal file that cannot be used
    // gives way to computed normals.
    Compute_Vertex_Normals(wireframe, crease_angle);
}

// The directory goes first, so only a dot in the file name itself can be cut: "a.b/cube.v2.off"
// gives "cube.v2". The caller frees the result.
char *OFF_Stem(const char *file_name) {
    const char *slash = strrchr(file_name, '/');
    char *stem = Strdup_Or_Exit(slash ? slash + 1 : file_name);
    char *dot = strrchr(stem, '.');
    if (dot) *dot = '\0';
    return stem;
}

// Keeps the final slash so that a file name can be joined on directly: "models/cube.off" gives
// "models/". Without a slash the result is empty, and the joined name is relative to the current
// directory. The caller frees the result.
char *OFF_Directory(const char *file_name) {
    const char *slash = strrchr(file_name, '/');
    size_t length = slash ? (size_t)(slash - file_name) + 1 : 0;
    char *directory = (char *)Alloc_Or_Exit(length + 2);
    memcpy(directory, file_name, length);
    directory[length] = '\0';
    return directory;
}

// Closes the header stream in every case. On success the caller owns both the wireframe and the
// name; on failure it gets NULL and *name_out is NULL. Geometry must come first, because colours
// and normals are stored into its faces.
Wireframe *Read_OFF_Object(FILE *header, const char *header_name, char **name_out) {
    *name_out = NULL;
    Reset_OFF_Header();
    Read_OFF_Header(header);
    fclose(header);
    if (!off_header.geometry_file) {
        Reset_OFF_Header();
        return NULL;
    }
    // A copy, because Reset_OFF_Header frees the header's own string before the name is returned.
    char *name = off_header.name ? Strdup_Or_Exit(off_header.name) : OFF_Stem(header_name);
    char *directory = OFF_Directory(header_name);
    Wireframe *wireframe = NULL;

    // The names in the header are taken relative to the directory of the header file.
    char *path = Join(directory, off_header.geometry_file);
    FILE *file = fopen(path, "r");
    if (!file) {
        fprintf(stderr, "Unable to open geometry file: %s\n", path);
        goto fail;
    }
    wireframe = Read_OFF_Geometry(file);
    fclose(file);
    if (!wireframe) goto fail;
    free(path);
    // Cleared after each free, because the fail path frees path again.
    path = NULL;

    if (off_header.colors_file) {
        path = Join(directory, off_header.colors_file);
        file = fopen(path, "r");
        if (!file) {
            fprintf(stderr, "Unable to open colors file: %s\n", path);
            goto fail;
        }
        Read_OFF_Colors(file, wireframe);
        fclose(file);
        free(path);
        path = NULL;
    } else {
        // The faces already point to the header attributes, so the wireframe must own them before
        // Reset_OFF_Header runs. With a colour file, Read_OFF_Colors does this itself.
        Hand_Over_Header_Attributes(wireframe);
    }

    if (off_header.normals_file) {
        path = Join(directory, off_header.normals_file);
        file = fopen(path, "r");
        if (!file) {
            fprintf(stderr, "Unable to open normal file: %s\n", path);
            goto fail;
        }
        Read_OFF_Normals(file, wireframe);
        fclose(file);
        free(path);
        path = NULL;
    } else {
        // Without a normal file the normals come from the geometry, with the same crease angle as
        // the fallback in Read_OFF_Normals.
        Compute_Vertex_Normals(wireframe, crease_angle);
    }

    Wireframe_Build_Edges(wireframe);
    free(directory);
    Reset_OFF_Header();
    *name_out = name;
    return wireframe;

fail:
    free(path);
    free(directory);
    free(name);
    // Header attributes not yet handed over still belong to off_header and are released by the
    // reset below; after the hand-over they belong to the wireframe's list.
    Free_Wireframe(wireframe);
    Reset_OFF_Header();
    return NULL;
}

// ---- export -------------------------------------------------------------

namespace {

// Both each axis and the total distance must be under 1e-13. Differences of 8e-14 in x and in y
// pass the axis tests, but their squares add up to 1.28e-26 and the vectors count as different.
int Same_Vector(const Vector &a, const Vector &b) {
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return fabs(dx) < 1e-13 && fabs(dy) < 1e-13 && fabs(dz) < 1e-13 &&
           dx * dx + dy * dy + dz * dz < 1e-26;
}

// Pairs are found through a grid of cells larger than the tolerance, so a
// match lies in the cell of the position or a neighbour: the 27 cells' pairs
// are the only candidates, and the lowest matching index is the one a search
// through all pairs would give. Positions that are not finite match nothing.
const double kCell = 1e-9;

// A hash table with open addressing from cells to chains of pairs. next is indexed by pair, not by
// slot, and grows with the mesh's arrays. A zeroed grid is a valid empty one without slots.
struct PairGrid {
    int64_t *cells;    // 3 coordinates per slot
    int32_t *heads;    // first pair of the slot's cell, -1 for an empty slot
    int32_t *next;     // per pair: the next pair of its cell
    uint32_t capacity; // slots, a power of two
    uint32_t used;
};

// floor keeps negative values in their own cells: -0.5e-9 falls in cell -1, not 0. The clamp keeps
// the conversion within 64 bits and leaves room for the neighbour offsets of 1. Clamped positions
// may share a cell, which costs time but no accuracy, as Same_Vector still decides.
int64_t Cell_Coordinate(double v) {
    double c = floor(v / kCell);
    if (c > 4e18) return (int64_t)4e18;
    if (c < -4e18) return (int64_t)-4e18;
    return (int64_t)c;
}

// Mixes all three coordinates into a slot number. The mask works only because the capacity is a
// power of two.
uint32_t Cell_Slot(const PairGrid *grid, const int64_t c[3]) {
    uint64_t h = (uint64_t)c[0] * UINT64_C(0x9E3779B97F4A7C15);
    h = (h ^ (h >> 29) ^ (uint64_t)c[1]) * UINT64_C(0xBF58476D1CE4E5B9);
    h = (h ^ (h >> 32) ^ (uint64_t)c[2]) * UINT64_C(0x94D049BB133111EB);
    return (uint32_t)(h ^ (h >> 31)) & (grid->capacity - 1);
}

// The slot holding the cell, or the empty slot where it would go.
uint32_t Find_Cell(const PairGrid *grid, const int64_t c[3]) {
    // Probes slot by slot, wrapping at the end. The loop needs an empty slot to stop at;
    // Find_Or_Add_Pair guarantees one by keeping at least half of them empty. The grid must have
    // slots before this is called.
    uint32_t i = Cell_Slot(grid, c);
    while (grid->heads[i] >= 0 &&
           !(grid->cells[3 * i] == c[0] && grid->cells[3 * i + 1] == c[1] && grid->cells[3 * i + 2] == c[2]))
        i = (i + 1) & (grid->capacity - 1);
    return i;
}

// Doubles the slots and puts every used cell in again, as its slot depends on the capacity. Chains
// move by their head alone, so next stays as it is.
void Grow_Grid(PairGrid *grid) {
    PairGrid old = *grid;
    grid->capacity = old.capacity ? old.capacity * 2 : 1024;
    grid->cells = New(int64_t, 3 * (size_t)grid->capacity);
    grid->heads = New(int32_t, grid->capacity);
    // Only heads marks a slot as empty, so the new cells need no initial values.
    for (uint32_t i = 0; i < grid->capacity; i++) grid->heads[i] = -1;
    for (uint32_t i = 0; i < old.capacity; i++) {
        if (old.heads[i] < 0) continue;
        uint32_t j = Find_Cell(grid, old.cells + 3 * i);
        memcpy(grid->cells + 3 * j, old.cells + 3 * i, 3 * sizeof(int64_t));
        grid->heads[j] = old.heads[i];
    }
    free(old.cells);
    free(old.heads);
}

void Free_Grid(PairGrid *grid) {
    free(grid->cells);
    free(grid->heads);
    free(grid->next);
    memset(grid, 0, sizeof(*grid));
}

// Returns the index of a stored pair that matches in position and normal, or appends a new one.
// The mesh and grid must have started empty together, because next is sized by mesh->capacity.
int32_t Find_Or_Add_Pair(SplitMesh *mesh, PairGrid *grid, const Vector &position, const Vector &normal) {
    bool finite = isfinite(position.x) && isfinite(position.y) && isfinite(position.z);
    int64_t cell[3] = {0, 0, 0};
    if (finite) {
        cell[0] = Cell_Coordinate(position.x);
        cell[1] = Cell_Coordinate(position.y);
        cell[2] = Cell_Coordinate(position.z);
        int32_t best = -1;
        // Positions 4e-14 below and above 1e-9 lie in cells 0 and 1 but are only 8e-14 apart, so a
        // search of the position's own cell alone would miss the match.
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++)
                for (int dz = -1; dz <= 1; dz++) {
                    // Before the first finite pair is added the grid has no slots to probe.
                    if (!grid->capacity) continue;
                    int64_t c[3] = {cell[0] + dx, cell[1] + dy, cell[2] + dz};
                    uint32_t slot = Find_Cell(grid, c);
                    for (int32_t i = grid->heads[slot]; i >= 0; i = grid->next[i])
                        if ((best < 0 || i < best) && Same_Vector(mesh->positions[i], position) &&
                            Same_Vector(mesh->normals[i], normal))
                            best = i;
                }
        if (best >= 0) return best;
    }
    // The three arrays are all indexed by pair and share one capacity, so they must grow together.
    if (mesh->count >= mesh->capacity) {
        mesh->capacity = Grow_Capacity(mesh->capacity, mesh->count + 1, 50);
        mesh->positions = More(mesh->positions, Vector, mesh->capacity);
        mesh->normals = More(mesh->normals, Vector, mesh->capacity);
        grid->next = More(grid->next, int32_t, mesh->capacity);
    }
    int32_t index = mesh->count++;
    mesh->positions[index] = position;
    mesh->normals[index] = normal;
    grid->next[index] = -1;
    if (finite) {
        // Keeps at least half the slots empty: the first pair creates 1024 slots, and a pair
        // arriving with 512 cells in use doubles them. It has to precede Find_Cell, since growing
        // moves the slots.
        if (2 * (grid->used + 1) > grid->capacity) Grow_Grid(grid);
        uint32_t slot = Find_Cell(grid, cell);
        if (grid->heads[slot] < 0) {
            memcpy(grid->cells + 3 * slot, cell, sizeof(cell));
            grid->used++;
        }
        // Chains run newest first; the search takes the lowest index anyway.
        grid->next[index] = grid->heads[slot];
        grid->heads[slot] = index;
    }
    return index;
}

// Proposes a file name for the dialog. With OBJ_PATH set to "/tmp/models" the base "ball" gives
// "/tmp/models/ball.aoff"; without the variable it is just "ball.aoff". The caller frees it.
char *Export_Proposal(const char *base_name) {
    const char *directory = getenv("OBJ_PATH");
    if (!directory) return Join(base_name, ".aoff");
    size_t length = strlen(directory);
    const char *slash = length > 0 && directory[length - 1] == '/' ? "" : "/";
    char *start = Join(directory, slash);
    char *proposal = Join(start, base_name, ".aoff");
    free(start);
    return proposal;
}

// *path_out is set even when opening fails, so the caller can name the file in its message. The
// caller frees it.
FILE *Open_Export_File(const char *directory, const char *stem, const char *extension,
                       char **path_out) {
    char *path = Join(directory, stem, extension);
    FILE *file = Replace_File_Open(path);
    *path_out = path;
    return file;
}

}  // namespace

// Leaves the mesh zeroed, so it can be freed twice or filled again. It must be zeroed before its
// first use.
void Free_Split_Mesh(SplitMesh *mesh) {
    if (!mesh) return;
    for (int32_t f = 0; f < mesh->num_faces; f++) free(mesh->corners[f]);
    free(mesh->corners);
    free(mesh->corner_counts);
    free(mesh->positions);
    free(mesh->normals);
    memset(mesh, 0, sizeof(*mesh));
}

// Gives each distinct pair of position and normal its own output vertex, because the file form has
// exactly one normal per vertex. A cube with flat faces turns its 8 corners into 24 vertices.
// Returns 0 for a missing wireframe or a bad vertex index; the mesh may then be partly filled, and
// the caller still frees it.
int Split_Vertices_By_Normal(Wireframe *wireframe, SplitMesh *mesh) {
    Free_Split_Mesh(mesh);
    if (!wireframe) return 0;
    int32_t faces = wireframe->num_faces;
    mesh->corners = New(int32_t *, faces);
    mesh->corner_counts = New(int32_t, faces);
    PairGrid grid;
    memset(&grid, 0, sizeof(grid));
    for (int32_t f = 0; f < faces; f++) {
        const Face *face = &wireframe->faces[f];
        int32_t n = face->num_vertices;
        mesh->corners[f] = New(int32_t, n);
        mesh->corner_counts[f] = n;
        // Counts the face as soon as its corner array exists, so Free_Split_Mesh releases it even
        // after an early return.
        mesh->num_faces = f + 1;
        for (int32_t c = 0; c < n; c++) {
            int32_t v = face->vertex_indices[c];
            if (v < 0 || v >= wireframe->num_vertices) {
                Free_Grid(&grid);
                return 0;
            }
            // A corner without a usable normal takes its face's.
            Vector normal = face->normal;
            if (face->normal_indices) {
                int32_t k = face->normal_indices[c];
                if (k >= 0 && k < wireframe->num_vertex_normals) normal = wireframe->vertex_normals[k];
            }
            mesh->corners[f][c] = Find_Or_Add_Pair(mesh, &grid, wireframe->vertices[v], normal);
        }
    }
    Free_Grid(&grid);
    return 1;
}

// The data files are named by stem alone, since the reader looks for them beside the header. The
// word "generic" after polygon_colors is not "indexed", so the reader expects one colour per face.
int Write_OFF_Header(FILE *file, const char *stem, BaseObject *, int with_colors) {
    fprintf(file, "name\t\t%s\n", stem);
    fprintf(file, "author\t\tKivo CSG Object. Kivo version 1.01\n");
    fprintf(file, "type\t\tpolygon\n");
    fprintf(file, "geometry\t\tindexed_poly\tfff\t%s.geom\n", stem);
    if (with_colors) fprintf(file, "polygon_colors\tgeneric\t\tfff\t%s.pcol\n", stem);
    fprintf(file, "vertex_normals\tgeneric\t\tfff\t%s.vnorm\n", stem);
    fprintf(file, "vertex_order\tdefault\t\ts\tclockwise\n");
    return ferror(file) ? -1 : 0;
}

// Writes the split vertices and the faces that refer to them. The edge count comes from the
// unsplit wireframe.
int Write_OFF_Geometry(FILE *file, Wireframe *wireframe, SplitMesh *mesh) {
    fprintf(file, "%d %d %d\n", mesh->count, mesh->num_faces, Wireframe_Edge_Count(wireframe));
    for (int32_t i = 0; i < mesh->count; i++)
        fprintf(file, "%1.15g %1.15g %1.15g\n", mesh->positions[i].x, mesh->positions[i].y,
                mesh->positions[i].z);
    for (int32_t f = 0; f < mesh->num_faces; f++) {
        fprintf(file, "%d", mesh->corner_counts[f]);
        // Back to corner numbers that start at 1, as Read_OFF_Geometry expects.
        for (int32_t c = 0; c < mesh->corner_counts[f]; c++) fprintf(file, " %d", mesh->corners[f][c] + 1);
        fprintf(file, "\n");
    }
    return ferror(file) ? -1 : 0;
}

// Must keep the count and order of the vertices in Write_OFF_Geometry, because the reader pairs
// normals with vertices by position.
int Write_OFF_Normals(FILE *file, SplitMesh *mesh) {
    fprintf(file, "%d\n", mesh->count);
    for (int32_t i = 0; i < mesh->count; i++)
        fprintf(file, "%1.15g %1.15g %1.15g\n", mesh->normals[i].x, mesh->normals[i].y,
                mesh->normals[i].z);
    return ferror(file) ? -1 : 0;
}

int Write_OFF_Colors(FILE *file, Wireframe *wireframe) {
    fprintf(file, "%d\n", wireframe->num_faces);
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        const Attributes *a = wireframe->faces[f].attributes;
        // Every face gets a line, with the default colour when it has none of its own; skipping
        // one would shift the colours of all later faces.
        if (!a || !a->defined) a = &preferences.default_attributes;
        fprintf(file, "%5.3g %5.3g %5.3g\n", a->colour.red, a->colour.green, a->colour.blue);
    }
    return ferror(file) ? -1 : 0;
}

static const OFFHooks *off_hooks = NULL;

// Only the pointer is kept, so the hooks must outlive their use. NULL removes them.
void Set_OFF_Hooks(const OFFHooks *hooks) { off_hooks = hooks; }

// Writes the base's first triangulated wireframe as a header plus geometry, normal and, if any
// face has attributes, colour files. All files are opened before anything is written. Without
// file_name the name comes from the choose_open_file hook; with no hook or no choice nothing
// happens.
void Export_OFF_Base(BaseObject *base, const char *file_name) {
    if (!base || !base->triangulated_wireframes || !base->triangulated_wireframes[0]) return;
    Wireframe *wireframe = base->triangulated_wireframes[0];

    FILE *header = NULL;
    char *chosen = NULL;
    if (file_name) {
        header = Replace_File_Open(file_name);
        if (!header) {
            char *message = Join("Unable to open file: ", file_name);
            Popup_Error(message, NULL, "Error");
            free(message);
            return;
        }
        chosen = Strdup_Or_Exit(file_name);
    } else {
        char *proposal = Export_Proposal(base->name ? base->name : "");
        if (off_hooks && off_hooks->choose_open_file)
            header = off_hooks->choose_open_file(proposal, "Wireframe File:", "w", &chosen);
        free(proposal);
        if (!header) {
            free(chosen);
            return;
        }
    }

    char *directory = OFF_Directory(chosen);
    char *stem = OFF_Stem(chosen);
    int with_colors = Wireframe_Has_Face_Attributes(wireframe);
    // The order matches extensions and the write calls below. Without colours the last entry stays
    // NULL, and the loops stop at wanted.
    FILE *files[3] = {NULL, NULL, NULL};  // geometry, normals, colours
    const char *extensions[3] = {".geom", ".vnorm", ".pcol"};
    int wanted = with_colors ? 3 : 2;
    for (int i = 0; i < wanted; i++) {
        char *path = NULL;
        files[i] = Open_Export_File(directory, stem, extensions[i], &path);
        if (!files[i]) {
            char *message = Join("Unable to open file: ", path);
            Popup_Error(message, NULL, "Error");
            free(message);
            free(path);
            // Nothing is replaced: existing files keep their contents.
            for (int k = 0; k < i; k++) Replace_File_Close(files[k], 0);
            Replace_File_Close(header, 0);
            free(directory);
            free(stem);
            free(chosen);
            return;
        }
        free(path);
    }

    SplitMesh mesh;
    // Required, because Split_Vertices_By_Normal begins by freeing whatever the mesh holds.
    memset(&mesh, 0, sizeof(mesh));
    int ok = Split_Vertices_By_Normal(wireframe, &mesh);
    if (ok) {
        if (Write_OFF_Header(header, stem, base, with_colors) < 0) ok = 0;
        if (Write_OFF_Geometry(files[0], wireframe, &mesh) < 0) ok = 0;
        if (Write_OFF_Normals(files[1], &mesh) < 0) ok = 0;
        if (with_colors && Write_OFF_Colors(files[2], wireframe) < 0) ok = 0;
    }
    Free_Split_Mesh(&mesh);
    // Every file's data must be out before any of them replaces an old one,
    // so that a full disk leaves the old set whole; the header goes last.
    for (int i = 0; i < wanted; i++)
        if (fflush(files[i]) != 0 || ferror(files[i])) ok = 0;
    if (fflush(header) != 0 || ferror(header)) ok = 0;
    // Once ok is 0, here or earlier, the remaining files are closed without replacing anything,
    // and the header with them.
    for (int i = 0; i < wanted; i++)
        if (!Replace_File_Close(files[i], ok)) ok = 0;
    if (!Replace_File_Close(header, ok)) ok = 0;
    if (!ok) Popup_Error("Write Failed!", NULL, "Error");
    free(directory);
    free(stem);
    free(chosen);
}

// The capacity must be cleared with the buffer; otherwise the next Read_OFF_Token would take the
// old size as valid and write through NULL.
void OFF_Reset(void) {
    free(off_path);
    off_path = NULL;
    Reset_OFF_Header();
    free(token_buffer);
    token_buffer = NULL;
    token_capacity = 0;
}
