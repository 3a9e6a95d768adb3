// OFF objects: reading a header with its geometry, colour and normal files
// into a wireframe (the writer is off_writer.cc). Counts and indices come
// from files, so every one is checked before it is used, and arrays grow only
// with what was actually read.
#include "files/off.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "objects/attribute_fields.h"
#include "objects/attributes.h"
#include "objects/preferences.h"
#include "files/replace_file.h"
#include "files/regular_file.h"
#include "files/scanner.h"
#include "objects/messages.h"
#include "objects/normals.h"
#include "objects/allocation.h"

// Holds NULL or a heap string, because OFF_Reset passes it to free.
char *off_path = NULL;

namespace {

// 45 degrees in radians, used wherever vertex normals are computed because the object has no
// normal file or an unusable one.
const float crease_angle = (float)(M_PI / 4.0);

// Concatenation into a new heap string.
char *Join(const char *a, const char *b, const char *c = "") {
    // The third part defaults to "", so two-part calls work too: "models/" and "cube.geom" give
    // "models/cube.geom". The last memcpy takes lc + 1 bytes and so brings the terminator along.
    // The caller frees the result.
    size_t la = strlen(a), lb = strlen(b), lc = strlen(c);
    char *s = (char *)Alloc_Or_Exit(la + lb + lc + 2);
    memcpy(s, a, la);
    memcpy(s + la, b, lb);
    memcpy(s + la + lb, c, lc + 1);
    return s;
}

// The slot owns its string. Words from Read_OFF_Token live in a buffer that the next call
// overwrites, so the header has to keep copies.
void Replace_String(char **slot, const char *text) {
    char *copy = Strdup_Or_Exit(text);
    free(*slot);
    *slot = copy;
}

// A header that sets no colour or coefficient keeps attributes at NULL, and New_Colour_Record and
// Hand_Over_Header_Attributes test for just that.
Attributes *Header_Attributes(OFFHeader *header) {
    if (!header->attributes) header->attributes = New_Attributes(NULL, 1);
    return header->attributes;
}

// Clearing the pointer makes a second call do nothing, so Reset_OFF_Header and End_OFF_Header can
// follow one another.
void Free_Header_Attributes(OFFHeader *header) {
    if (!header->attributes) return;
    Free_Attributes(header->attributes);
    free(header->attributes);
    header->attributes = NULL;
}

// The wireframe's list takes the header attributes over (as its last entry).
void Hand_Over_Header_Attributes(OFFHeader *header, Wireframe *wireframe) {
    // Clearing header->attributes at the end moves the ownership, so End_OFF_Header no longer
    // frees a record that the wireframe's faces point to. The list is resized to exactly one more
    // entry, which makes any capacity tracked by Append_Record stale; no append may follow with
    // that old value.
    if (!header->attributes) return;
    wireframe->attributes =
        More(wireframe->attributes, Attributes *, wireframe->num_attributes + 1);
    wireframe->attributes[wireframe->num_attributes++] = header->attributes;
    header->attributes = NULL;
}

// A NULL word counts as a mismatch, so a Read_OFF_Token result can be passed in directly and the
// end of the file takes the same path as a wrong word.
int Same_Word(const char *word, const char *text) { return word && strcmp(word, text) == 0; }

// The attribute field a coefficient word of the header sets; NULL for any
// other word.
const AttributeField *Coefficient_Field(const char *word) {
    // Header words and attribute field names differ: "diffuse_coef" sets the field "diffuse". A
    // new coefficient needs only a row here, since Read_OFF_Header handles all rows alike.
    static const struct {
        const char *word, *field;
    } coefficients[] = {{"diffuse_coef", "diffuse"},
                        {"specular_coef", "specular"},
                        {"specular_power", "specular_power"}};
    for (const auto &c : coefficients)
        if (Same_Word(word, c.word)) return Find_Attribute_Field(c.field);
    return NULL;
}

// ---- geometry tokens ----

void Geometry_Error(const Scanner *s) {
    fprintf(stderr, "Malformed wireframe file line %d\n", s->line);
}

// Only an INT token is accepted. A STRING token comes with a heap string that the caller never
// sees, so it is freed here before refusing.
int Geometry_Int(Scanner *s, int *value) {
    int token = Scene_Lex(s);
    if (token == INT) {
        *value = s->int_value;
        return 1;
    }
    if (token == STRING) free(s->string);
    return 0;
}

// Coordinates may be written as integers, so INT tokens are widened to double; 2 and 2.0 are both
// accepted.
int Geometry_Number(Scanner *s, double *value) {
    int token = Scene_Lex(s);
    if (token == INT) {
        *value = (double)s->int_value;
        return 1;
    }
    if (token == FLOAT) {
        *value = s->double_value;
        return 1;
    }
    if (token == STRING) free(s->string);
    return 0;
}

// Capacity for the next entry of an array that may hold at most limit
// entries: doubling, so a count that the file does not back costs nothing.
int32_t Grown(int32_t capacity, int32_t limit) {
    // The 64-bit product cannot overflow when an int32_t capacity is doubled. With a limit of 21,
    // successive calls give 16 and then 21. Callers ask only when the index to be stored has
    // reached the capacity and is still below the limit, so the result is larger than before.
    int64_t next = capacity < 16 ? 16 : (int64_t)capacity * 2;
    if (next > limit) next = limit;
    return (int32_t)next;
}

// Cross product of the edges from the second corner to the first and to the third. Corners
// (1,0,0), (0,0,0), (0,1,0) give u = (1,0,0), w = (0,1,0) and the normal (0,0,1), which points to
// the side from which the corners run clockwise. Only the first three corners count.
Vector Off_Face_Normal(const Vector *vertices, const int32_t *corners, int32_t count) {
    Vector result = {1.0, 0.0, 0.0};
    if (count < 3) return result;
    Vector a = vertices[corners[0]], b = vertices[corners[1]], c = vertices[corners[2]];
    Vector u = {a.x - b.x, a.y - b.y, a.z - b.z};
    Vector w = {c.x - b.x, c.y - b.y, c.z - b.z};
    Vector n = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    double length2 = n.x * n.x + n.y * n.y + n.z * n.z;
    // Corners on one line or at one point give a product near zero, and dividing by its length
    // would give meaningless values. Such faces get (1,0,0), like those with fewer than three
    // corners.
    if (fabs(n.x) < 1e-13 && fabs(n.y) < 1e-13 && fabs(n.z) < 1e-13 && length2 < 1e-26)
        return result;
    double length = sqrt(length2);
    Vector unit = {n.x / length, n.y / length, n.z / length};
    return unit;
}

// ---- plain numbers of the colour and normal files ----

int Read_Plain_Word(FILE *file, char *buffer, size_t size) {
    // The character is kept as int, so that EOF stays distinct from every byte and isspace gets a
    // valid argument.
    int c;
    do c = getc(file);
    while (c != EOF && isspace(c));
    if (c == EOF) return 0;
    size_t n = 0;
    while (c != EOF && !isspace(c)) {
        // Keeps one byte for the terminator: with the callers' 64-byte buffers a word may have up
        // to 63 characters.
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
    // strtol reports an out-of-range value only through errno, which it does not clear on success,
    // so it is zeroed first. The test on *end demands that the whole word is a number: "12"
    // passes, "12x" and "3.0" do not.
    errno = 0;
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
    if (end == word || *end) return 0;
    *value = v;
    return 1;
}

int Read_Plain_Vector(FILE *file, double *v) {
    // The && chain reads x, y and z in file order and stops at the first failure, when v may be
    // partly filled.
    return Read_Plain_Real(file, &v[0]) && Read_Plain_Real(file, &v[1]) &&
           Read_Plain_Real(file, &v[2]);
}

void Colour_Error(void) { fprintf(stderr, "Malformed color file\n"); }

// A face colour record: the header attributes' values when there are any,
// else the defaults; never marked defined.
Attributes *New_Colour_Record(const OFFHeader *header, const double *rgb) {
    // Starting from the header attributes carries coefficients such as diffuse into each coloured
    // face; only the colour is then replaced. The header must still hold its attributes at this
    // point, so records are made before the hand-over.
    Attributes *record = New(Attributes, 1);
    if (header->attributes)
        Copy_Attributes(record, header->attributes);
    else
        New_Attributes(record, 0);
    record->defined = 0;
    record->colour.red = (float)rgb[0];
    record->colour.green = (float)rgb[1];
    record->colour.blue = (float)rgb[2];
    return record;
}

void Append_Record(Wireframe *wireframe, int32_t *capacity, Attributes *record) {
    // The capacity lives with the caller and starts at the current entry count, so the first
    // append always reallocates. From an empty list it goes 8, 16, 32. The list takes ownership of
    // the record.
    if (wireframe->num_attributes >= *capacity) {
        *capacity = *capacity < 8 ? 8 : *capacity * 2;
        wireframe->attributes = More(wireframe->attributes, Attributes *, *capacity);
    }
    wireframe->attributes[wireframe->num_attributes++] = record;
}

}  // namespace

// ---- reading ------------------------------------------------------------

void Reset_OFF_Header(OFFHeader *header) {
    // The word buffer is left alone so that it can serve another read. The pointers are cleared
    // below because this function may run again on the same header.
    free(header->geometry_file);
    free(header->colors_file);
    free(header->normals_file);
    free(header->name);
    Free_Header_Attributes(header);
    header->geometry_file = header->colors_file = header->normals_file = NULL;
    header->name = NULL;
    header->indexed = 0;
    header->default_colour = 0;
    // Without a vertex_order line the corners keep the order of the geometry file.
    header->clockwise = 1;
    header->line = 1;
}

void Start_OFF_Header(OFFHeader *header) {
    // Overwrites the pointers without freeing them, so it is for a fresh header only. It has to
    // run before Reset_OFF_Header or End_OFF_Header, which free whatever the pointers hold.
    memset(header, 0, sizeof(*header));
    header->clockwise = 1;
    header->line = 1;
}

void End_OFF_Header(OFFHeader *header) {
    Reset_OFF_Header(header);
    free(header->token_buffer);
    header->token_buffer = NULL;
    // Capacity and buffer go to zero together; a leftover capacity would make Read_OFF_Token write
    // through the NULL buffer.
    header->token_capacity = 0;
}

// Words are separated by white space, and a '#' starts a comment up to the end of the line, even
// directly after a word: "cube#old" gives "cube".
char *Read_OFF_Token(OFFHeader *header, FILE *file) {
    int c;
    for (;;) {
        c = getc(file);
        if (c == EOF) return NULL;
        if (c == '\n') {
            header->line++;
        } else if (c == '#') {
            while ((c = getc(file)) != EOF && c != '\n') {
            }
            if (c == EOF) return NULL;
            header->line++;
        } else if (!isspace(c)) {
            break;
        }
    }
    size_t n = 0;
    while (c != EOF && !isspace(c) && c != '#') {
        // Room is kept for the terminator, so a 128-byte buffer grows to 256 when the 128th
        // character arrives. The first character always finds a buffer allocated, because 1 is at
        // least the start capacity of 0; the terminator below relies on this.
        if (n + 1 >= header->token_capacity) {
            header->token_capacity = header->token_capacity ? header->token_capacity * 2 : 128;
            header->token_buffer =
                (char *)Realloc_Or_Exit(header->token_buffer, header->token_capacity);
        }
        header->token_buffer[n++] = (char)c;
        c = getc(file);
    }
    header->token_buffer[n] = '\0';
    // The character that ended the word is already consumed, so a newline has to be counted here,
    // and a comment skipped to its end.
    if (c == '\n') {
        header->line++;
    } else if (c == '#') {
        while ((c = getc(file)) != EOF && c != '\n') {
        }
        if (c == '\n') header->line++;
    }
    return header->token_buffer;
}

void Read_OFF_Header(OFFHeader *header, FILE *file) {
    header->line = 1;
    char *word;
    // Every call reuses one buffer, so each word must be compared or copied before the next is
    // read. On a failure the fields set so far stay in the header, and Read_OFF_Object goes by
    // whether geometry_file is set.
    while ((word = Read_OFF_Token(header, file))) {
        if (Same_Word(word, "name")) {
            if (!(word = Read_OFF_Token(header, file))) goto malformed;
            Replace_String(&header->name, word);
        } else if (Same_Word(word, "type")) {
            if (!Same_Word(Read_OFF_Token(header, file), "polygon")) {
                fprintf(stderr, "OFF file must be polygon format\n");
                return;
            }
        } else if (Same_Word(word, "geometry")) {
            if (!Same_Word(Read_OFF_Token(header, file), "indexed_poly")) goto malformed;
            if (!Same_Word(Read_OFF_Token(header, file), "fff")) goto malformed;
            if (!(word = Read_OFF_Token(header, file))) goto malformed;
            Replace_String(&header->geometry_file, word);
        } else if (Same_Word(word, "polygon_colors")) {
            if (!(word = Read_OFF_Token(header, file))) goto malformed;
            if (Same_Word(word, "default")) {
                // The three values are collected first, so a line cut short by the end of the file
                // leaves the header attributes untouched. "polygon_colors default 1 0.5 0" sets
                // red 1, green 0.5 and blue 0.
                float rgb[3];
                for (float &value : rgb) {
                    if (!(word = Read_OFF_Token(header, file))) goto malformed;
                    value = (float)atof(word);
                }
                Attributes *a = Header_Attributes(header);
                a->colour.red = rgb[0];
                a->colour.green = rgb[1];
                a->colour.blue = rgb[2];
                header->default_colour = 1;
                header->indexed = 0;
                // The last polygon_colors line wins: a default colour drops an earlier colour
                // file, and a later file line clears default_colour.
                free(header->colors_file);
                header->colors_file = NULL;
            } else {
                // The kind is tested now because reading the next word overwrites it. Any kind
                // other than "default" and "indexed" is read as one colour per face.
                unsigned char indexed = Same_Word(word, "indexed");
                if (!Same_Word(Read_OFF_Token(header, file), "fff")) goto malformed;
                if (!(word = Read_OFF_Token(header, file))) goto malformed;
                Replace_String(&header->colors_file, word);
                header->indexed = indexed;
                header->default_colour = 0;
            }
        } else if (Same_Word(word, "vertex_normals")) {
            // The word after vertex_normals is required but its value is not looked at.
            if (!Read_OFF_Token(header, file)) goto malformed;
            if (!Same_Word(Read_OFF_Token(header, file), "fff")) goto malformed;
            if (!(word = Read_OFF_Token(header, file))) goto malformed;
            Replace_String(&header->normals_file, word);
        } else if (Same_Word(word, "vertex_order")) {
            // Two words are passed over and the third gives the order. Anything but exactly
            // "clockwise" makes Read_OFF_Geometry reverse every face.
            if (!Read_OFF_Token(header, file) || !Read_OFF_Token(header, file)) goto malformed;
            if (!(word = Read_OFF_Token(header, file))) goto malformed;
            header->clockwise = Same_Word(word, "clockwise");
        } else if (const AttributeField *field = Coefficient_Field(word)) {
            // The form is the coefficient word, "default", "f" and a number: "diffuse_coef default
            // f 0.8" sets the field diffuse to 0.8.
            if (!Same_Word(Read_OFF_Token(header, file), "default")) goto malformed;
            if (!Same_Word(Read_OFF_Token(header, file), "f")) goto malformed;
            if (!(word = Read_OFF_Token(header, file))) goto malformed;
            Set_Attribute_Value(Header_Attributes(header), field, 0, atof(word));
        }
        // Any other word is skipped by itself.
    }
    return;
malformed:
    fprintf(stderr, "Malformed off header line %d\n", header->line);
}

Wireframe *Read_OFF_Geometry(const OFFHeader *header, FILE *file) {
    Scanner scanner;
    Scene_Lex_Start(&scanner, file);
    int num_vertices = 0, num_faces = 0, num_edges = 0;
    // The upper bound keeps num_vertices + 1, needed for the extra vertex, within int32_t. The
    // edge count must be present but is not used further, since Wireframe_Build_Edges makes the
    // edges later.
    if (!Geometry_Int(&scanner, &num_vertices) || !Geometry_Int(&scanner, &num_faces) ||
        !Geometry_Int(&scanner, &num_edges) || num_vertices < 0 || num_faces < 0 ||
        num_vertices > INT32_MAX - 1) {
        Geometry_Error(&scanner);
        return NULL;
    }

    Wireframe *wireframe = New(Wireframe, 1);
    // Zeroed counts and pointers let the malformed path hand a partly read wireframe to
    // Free_Wireframe.
    memset(wireframe, 0, sizeof(*wireframe));
    int32_t vertex_capacity = 0;
    int32_t face_capacity = 0;
    int32_t *corners = NULL;  // one face's kept corners
    int32_t corner_capacity = 0;

    for (int32_t i = 0; i < num_vertices; i++) {
        double v[3];
        if (!Geometry_Number(&scanner, &v[0]) || !Geometry_Number(&scanner, &v[1]) ||
            !Geometry_Number(&scanner, &v[2]))
            goto malformed;
        if (i >= vertex_capacity) {
            // The limit includes the extra vertex, so small objects get their full array at once:
            // 4 vertices allocate 5 entries.
            vertex_capacity = Grown(vertex_capacity, num_vertices + 1);
            wireframe->vertices = More(wireframe->vertices, Vector, vertex_capacity);
        }
        wireframe->vertices[i].x = v[0];
        wireframe->vertices[i].y = v[1];
        wireframe->vertices[i].z = v[2];
    }
    // The loop may end without room for the extra entry. With 16 vertices the capacity is 16 but
    // 17 are needed; with none, nothing has been allocated yet.
    if (vertex_capacity < num_vertices + 1)
        wireframe->vertices = More(wireframe->vertices, Vector, num_vertices + 1);
    wireframe->vertices[num_vertices].x = 0.0;
    wireframe->vertices[num_vertices].y = 0.0;
    wireframe->vertices[num_vertices].z = 0.0;
    // One zero vertex follows those of the file, so 4 vertices give num_real_vertices 4 and
    // num_vertices 5. Read_OFF_Normals compares its count with the real number.
    wireframe->num_real_vertices = num_vertices;
    wireframe->num_vertices = num_vertices + 1;

    for (int32_t f = 0; f < num_faces; f++) {
        int count = 0;
        if (!Geometry_Int(&scanner, &count) || count <= 0) goto malformed;
        int32_t kept = 0;
        for (int i = 0; i < count; i++) {
            int number = 0;
            // File indices start at 1 and may not name the extra vertex: with 4 vertices, 1 to 4
            // are valid and become 0 to 3.
            if (!Geometry_Int(&scanner, &number) || number < 1 || number > num_vertices)
                goto malformed;
            int32_t index = number - 1;
            // Drops a corner equal to the one before it and a last corner that repeats the first:
            // 1 1 2 3 1 becomes 0 1 2. The first corner is always kept, so a face has at least
            // one.
            if (kept > 0 && index == corners[kept - 1]) continue;
            if (i == count - 1 && kept > 0 && index == corners[0]) continue;
            if (kept >= corner_capacity) {
                corner_capacity = Grown(corner_capacity, INT32_MAX);
                corners = More(corners, int32_t, corner_capacity);
            }
            corners[kept++] = index;
        }
        // Faces are stored clockwise. Reversal comes before the normal is computed, since the
        // order decides its direction: 0 1 2 becomes 2 1 0 and the normal flips.
        if (!header->clockwise) {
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
        Face *face = &wireframe->faces[f];
        face->num_vertices = kept;
        face->vertex_indices = New(int32_t, kept);
        face->normal_indices = New(int32_t, kept);
        memcpy(face->vertex_indices, corners, sizeof(int32_t) * (size_t)kept);
        // Placeholders until Read_OFF_Normals or Compute_Vertex_Normals assigns the normals.
        memset(face->normal_indices, 0, sizeof(int32_t) * (size_t)kept);
        face->normal = Off_Face_Normal(wireframe->vertices, corners, kept);
        // All faces share the header's record, or NULL, without owning it. It has to reach the
        // wireframe's list through Hand_Over_Header_Attributes before the header is ended.
        face->attributes = header->attributes;
        // The count rises only once the face is filled in, so after an error Free_Wireframe does
        // not meet entries that were never set.
        wireframe->num_faces = f + 1;
    }
    free(corners);
    return wireframe;

malformed:
    Geometry_Error(&scanner);
    free(corners);
    Free_Wireframe(wireframe);
    return NULL;
}

void Read_OFF_Colors(OFFHeader *header, FILE *file, Wireframe *wireframe) {
    long num_colours = 0, num_faces = 0;
    int32_t capacity = wireframe->num_attributes;
    // An indexed file starts with the table size and the face count, such as "3 12"; any other
    // starts with the face count alone.
    if (header->indexed) {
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

    if (header->indexed) {
        // The table first; its entries exist only as far as the file holds them.
        int32_t first = wireframe->num_attributes;
        for (long m = 0; m < num_colours; m++) {
            double rgb[3];
            if (!Read_Plain_Vector(file, rgb)) {
                Colour_Error();
                goto done;
            }
            Append_Record(wireframe, &capacity, New_Colour_Record(header, rgb));
        }
        for (long i = 0; i < num_faces && i < wireframe->num_faces; i++) {
            long k = 0;
            // Indices start at 1 and are checked against the table just read. The table begins at
            // first, so with first 0 the index 2 selects attributes[1]. Several faces may share
            // one record.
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
            // Here each coloured face gets a record of its own, owned by the wireframe's list; the
            // face only points to it.
            Attributes *record = New_Colour_Record(header, rgb);
            Append_Record(wireframe, &capacity, record);
            wireframe->faces[i].attributes = record;
        }
    }
done:
    // Faces not coloured by the file keep the header attributes, which the
    // list must therefore own too.
    Hand_Over_Header_Attributes(header, wireframe);
}

void Read_OFF_Normals(FILE *file, Wireframe *wireframe) {
    long count = 0;
    Vector *normals = NULL;
    if (!Read_Plain_Int(file, &count)) {
        Colour_Error();
        goto computed;
    }
    // This check comes before the allocation, so the array is never larger than the number of
    // vertices read, and a negative count is refused too.
    if (count != wireframe->num_real_vertices) {
        fprintf(stderr, "Wireframe error: Incorrect number of vertex normals.\n");
        goto computed;
    }
    normals = New(Vector, count);
    for (long i = 0; i < count; i++) {
        double v[3];
        if (!Read_Plain_Vector(file, v)) {
            Colour_Error();
            // The wireframe is not touched until all normals are read, so a failure halfway only
            // has to drop the temporary array.
            free(normals);
            goto computed;
        }
        normals[i].x = v[0];
        normals[i].y = v[1];
        normals[i].z = v[2];
    }
    free(wireframe->vertex_normals);
    wireframe->vertex_normals = normals;
    wireframe->num_vertex_normals = (int32_t)count;
    // The file gives one normal per vertex in vertex order, so each corner's normal index equals
    // its vertex index.
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        Face *face = &wireframe->faces[f];
        for (int32_t c = 0; c < face->num_vertices; c++)
            face->normal_indices[c] = face->vertex_indices[c];
    }
    return;

computed:
    // Every corner must name a normal, so a normal file that cannot be used
    // gives way to computed normals.
    Compute_Vertex_Normals(wireframe, crease_angle);
}

char *OFF_Stem(const char *file_name) {
    // The directory goes first, so a dot in it does not count: "a.b/cube" gives "cube". Only the
    // last suffix is cut: "models/cube.v2.aoff" gives "cube.v2".
    const char *slash = strrchr(file_name, '/');
    char *stem = Strdup_Or_Exit(slash ? slash + 1 : file_name);
    char *dot = strrchr(stem, '.');
    if (dot) *dot = '\0';
    return stem;
}

char *OFF_Directory(const char *file_name) {
    const char *slash = strrchr(file_name, '/');
    // The slash is included so that Join can append a name directly: "models/cube.aoff" has length
    // 7 and gives "models/". Without a slash the result is "" and names stay relative to the
    // current directory.
    size_t length = slash ? (size_t)(slash - file_name) + 1 : 0;
    char *directory = (char *)Alloc_Or_Exit(length + 2);
    memcpy(directory, file_name, length);
    directory[length] = '\0';
    return directory;
}

// What follows a message on a file that could not be opened.
static const char *Refusal(bool not_regular) {
    return not_regular ? " (" NOT_REGULAR_TEXT ")" : "";
}

// The header record is this read's own: nothing of it outlives the read.
Wireframe *Read_OFF_Object(FILE *header_file, const char *header_name, char **name_out) {
    *name_out = NULL;
    OFFHeader read;
    OFFHeader *header = &read;
    Start_OFF_Header(header);
    Read_OFF_Header(header, header_file);
    fclose(header_file);
    // Nothing but the header is held yet, so this exit does not need the fail label.
    if (!header->geometry_file) {
        End_OFF_Header(header);
        return NULL;
    }
    // The object's name falls back to the header file's stem. It is a separate copy because
    // End_OFF_Header frees header->name.
    char *name = header->name ? Strdup_Or_Exit(header->name) : OFF_Stem(header_name);
    char *directory = OFF_Directory(header_name);
    Wireframe *wireframe = NULL;

    char *path = Join(directory, header->geometry_file);
    bool not_regular = false;
    FILE *file = Open_Regular_File(path, &not_regular);
    if (!file) {
        fprintf(stderr, "Unable to open geometry file: %s%s\n", path, Refusal(not_regular));
        goto fail;
    }
    wireframe = Read_OFF_Geometry(header, file);
    fclose(file);
    if (!wireframe) goto fail;
    free(path);
    // Cleared after each free because the fail label frees path again.
    path = NULL;

    if (header->colors_file) {
        path = Join(directory, header->colors_file);
        file = Open_Regular_File(path, &not_regular);
        if (!file) {
            fprintf(stderr, "Unable to open colors file: %s%s\n", path, Refusal(not_regular));
            // A colour or normal file that cannot be opened refuses the whole object, whereas one
            // with malformed contents still yields a wireframe, with the remaining faces in header
            // attributes or with computed normals.
            goto fail;
        }
        Read_OFF_Colors(header, file, wireframe);
        fclose(file);
        free(path);
        path = NULL;
    } else {
        // Read_OFF_Colors does this hand-over itself, so on either branch it happens once.
        Hand_Over_Header_Attributes(header, wireframe);
    }

    if (header->normals_file) {
        path = Join(directory, header->normals_file);
        file = Open_Regular_File(path, &not_regular);
        if (!file) {
            fprintf(stderr, "Unable to open normal file: %s%s\n", path, Refusal(not_regular));
            goto fail;
        }
        Read_OFF_Normals(file, wireframe);
        fclose(file);
        free(path);
        path = NULL;
    } else {
        Compute_Vertex_Normals(wireframe, crease_angle);
    }

    // Runs last, when faces, attributes and normals are final.
    Wireframe_Build_Edges(wireframe);
    free(directory);
    End_OFF_Header(header);
    *name_out = name;
    return wireframe;

fail:
    free(path);
    free(directory);
    free(name);
    // Header attributes not yet handed over are still the header's and are freed by
    // End_OFF_Header; after the hand-over its pointer is NULL. Either way they have one owner.
    // *name_out stays NULL.
    Free_Wireframe(wireframe);
    End_OFF_Header(header);
    return NULL;
}

void OFF_Reset(void) {
    free(off_path);
    // Clearing the pointer allows repeated calls and leaves no proposal for the next load.
    off_path = NULL;
}
