// Saving the preferences into a defaults file: a new file, or an existing one
// rewritten with every entry the program does not own copied unchanged.
#include "files/defaults.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "objects/attribute_fields.h"
#include "objects/preferences.h"
#include "files/replace_file.h"
#include "files/scene_reader.h"
#include "objects/messages.h"
#include "objects/allocation.h"

// ---- saving -------------------------------------------------------------

namespace {

// Keywords of the entries the program writes itself besides the attribute
// statements, and how many operands follow each. "Colour" is read as
// "Color" and must not survive a rewrite outside its block either.
struct OwnedKeyword {
    const char *text;
    int operands;
};
const OwnedKeyword owned_keywords[] = {
    {"Attributes", 0}, {"Compress", 0}, {"Colour", 3},   {"Directory", 1},
    {"Wireframe", 1},  {"Autosave", 1},
};

// Owned keywords count only as words of their own: not inside a quoted
// string (a renderer command or a declaration) and not inside a comment.
struct CopyState {
    int in_string;
    int in_comment;
    int after_backslash;
    int continued;  // the last word was cut, so the next one is no word start
};

// Runs the word through the scanner's string and comment rules; returns the
// offset at which a comment starts in it, or -1.
int Scan_Word(CopyState *state, const char *word, int length) {
    int comment_at = -1;
    for (int i = 0; i < length; i++) {
        char c = word[i];
        if (state->in_comment) {
            if (c == '\n') state->in_comment = 0;
        } else if (state->in_string) {
            if (c == '"' && !state->after_backslash) state->in_string = 0;
            state->after_backslash = c == '\\';
        } else if (c == '"') {
            state->in_string = 1;
            state->after_backslash = 0;
        } else if (c == '#') {
            state->in_comment = 1;
            if (comment_at < 0) comment_at = i;
        }
    }
    state->continued = length > 0 && !isspace((unsigned char)word[length - 1]);
    return comment_at;
}

int Owned_Operands(const char *word) {
    for (const OwnedKeyword &k : owned_keywords)
        if (strncmp(word, k.text, strlen(k.text)) == 0) return k.operands;
    for (int i = 0; i < num_attribute_fields; i++) {
        const AttributeField *f = &attribute_fields[i];
        if (f->keyword && strncmp(word, f->keyword, strlen(f->keyword)) == 0)
            return Attribute_Statement_Operands(f);
    }
    return -1;
}

void Set_Current_Defaults_File(const char *name) {
    char *copy = Strdup_Or_Exit(name);
    free(current_defaults_file);
    current_defaults_file = copy;
}

// A quoted string as the scanner reads it back: double quotes escaped.
int Write_Defaults_String(FILE *file, const char *text) {
    if (putc('"', file) == EOF) return -1;
    for (const char *p = text ? text : ""; *p; p++) {
        if (*p == '"' && putc('\\', file) == EOF) return -1;
        if (putc(*p, file) == EOF) return -1;
    }
    return putc('"', file) == EOF ? -1 : 0;
}

void Popup_Errno(int error_number) { Popup_Error(Error_String(error_number), NULL, "Error"); }

}  // namespace

int Read_Defaults_Word(FILE *file, char *buffer, int size) {
    if (!buffer || size < 4) return -1;
    int c;
    do {
        c = getc(file);
        if (c == '\n') {
            buffer[0] = '\n';
            buffer[1] = '\0';
            return 1;
        }
    } while (c != EOF && isspace(c));
    if (c == EOF) {
        buffer[0] = '\0';
        return -1;
    }
    int limit = size - 3;
    int n = 0;
    buffer[n++] = (char)c;
    for (;;) {
        c = getc(file);
        if (c == EOF) break;
        if (isspace(c)) {
            buffer[n++] = (char)c;
            break;
        }
        if (n >= limit) {
            // A long run comes back in pieces; the ending character stays
            // with the last piece.
            ungetc(c, file);
            break;
        }
        buffer[n++] = (char)c;
    }
    buffer[n] = '\0';
    return n;
}

int Copy_Foreign_Defaults(FILE *old_file, FILE *new_file) {
    char word[256];
    CopyState state = {0, 0, 0, 0};
    int failed = 0;
    int last = '\n';
    int length;
    while ((length = Read_Defaults_Word(old_file, word, (int)sizeof(word))) >= 0) {
        int at_start = !state.in_string && !state.in_comment && !state.continued;
        int operands = at_start ? Owned_Operands(word) : -1;
        if (operands < 0) {
            Scan_Word(&state, word, length);
            if (fwrite(word, 1, (size_t)length, new_file) != (size_t)length) failed = 1;
            last = word[length - 1];
            continue;
        }
        // Drop the entry: the keyword and its operands. A quoted operand is
        // one operand however many words it has; a comment begun inside a
        // dropped word is kept as a comment.
        int units = operands + 1;
        for (;;) {
            int comment_at = Scan_Word(&state, word, length);
            if (comment_at >= 0) {
                size_t kept = (size_t)(length - comment_at);
                if (fwrite(word + comment_at, 1, kept, new_file) != kept) failed = 1;
                last = word[length - 1];
                break;
            }
            if (!state.in_string && !state.continued && --units == 0) break;
            length = Read_Defaults_Word(old_file, word, (int)sizeof(word));
            if (length < 0) break;
        }
        if (length < 0) break;
    }
    // The owned entries follow; they must not run into a last word or a
    // comment that had no line end.
    if (last != '\n' && putc('\n', new_file) == EOF) failed = 1;
    return failed || ferror(new_file) ? -1 : 0;
}

// The attribute statements in the file's own order: a flag as its bare
// keyword when set, any other field as its keyword and values, together
// with the fields that follow it on its statement.
static void Write_Default_Attribute_Entries(FILE *file, const Attributes *a) {
    fprintf(file, "Attributes\n");
    for (int rank = 0; rank < num_attribute_fields; rank++) {
        int i = 0;
        while (i < num_attribute_fields && attribute_fields[i].defaults_rank != rank) i++;
        if (i == num_attribute_fields) continue;
        const AttributeField *f = &attribute_fields[i];
        if (f->member.kind == ATTRIBUTE_FLAG) {
            if (Attribute_Value(a, f, 0) != 0) fprintf(file, "\t%s\n", f->keyword);
            continue;
        }
        fprintf(file, "\t%s", f->keyword);
        // Its values, then those of the fields that follow it.
        do {
            for (int c = 0; c < Attribute_Components(f); c++) {
                if (f->member.kind == ATTRIBUTE_SAMPLES)
                    fprintf(file, " %d", (int)Attribute_Value(a, f, c));
                else
                    fprintf(file, " %g", Attribute_Value(a, f, c));
            }
            f++;
        } while (f < attribute_fields + num_attribute_fields && f->follows);
        fprintf(file, "\n");
    }
}

int Write_Defaults_Entries(FILE *file, Preferences *record) {
    Write_Default_Attribute_Entries(file, &record->default_attributes);
    fprintf(file, "Directory ");
    Write_Defaults_String(file, record->scene_directory);
    fprintf(file, "\n");
    if (record->compress_output) fprintf(file, "Compress\n");
    if (record->save_simplified_wireframes) fprintf(file, "Wireframe Full\n");
    if (record->autosave_minutes != 0) fprintf(file, "Autosave %d\n", record->autosave_minutes);
    return ferror(file) ? -1 : 0;
}

int Save_New_Defaults(const char *name, Preferences *record) {
    FILE *file = Replace_File_Open(name);
    if (!file) {
        Popup_Error("Error opening file: Defaults not saved", NULL, "Error");
        return 0;
    }
    time_t now = time(NULL);
    const char *date = ctime(&now);
    fprintf(file, "# Kivo defaults. Created %s\n", date ? date : "\n");
    errno = 0;
    int result = Write_Defaults_Entries(file, record);
    int error_number = result < 0 ? errno : 0;
    errno = 0;
    if (!Replace_File_Close(file, result >= 0)) {
        if (!error_number && errno != ECANCELED) error_number = errno;
        Popup_Errno(error_number ? error_number : EIO);
        return 0;
    }
    Set_Current_Defaults_File(name);
    return 1;
}

// The new text goes to a fresh file beside the old one (with its
// permissions), which replaces it in one rename only when complete, so the
// old file is never lost nor half rewritten.
int Save_Defaults_Into(const char *name, Preferences *record) {
    FILE *old_file = fopen(name, "r");
    FILE *new_file = old_file ? Replace_File_Open(name) : NULL;
    if (!old_file || !new_file) {
        Popup_Error("Error opening file: Defaults not saved", NULL, "Error");
        if (old_file) fclose(old_file);
        return 0;
    }

    errno = 0;
    int ok = Copy_Foreign_Defaults(old_file, new_file) >= 0;
    if (ferror(old_file)) ok = 0;
    int error_number = ok ? 0 : errno;
    if (Write_Defaults_Entries(new_file, record) < 0) ok = 0;
    fclose(old_file);
    errno = 0;
    if (!Replace_File_Close(new_file, ok)) {
        if (!error_number && errno != ECANCELED) error_number = errno;
        Popup_Errno(error_number ? error_number : EIO);
        return 0;
    }
    Set_Current_Defaults_File(name);
    return 1;
}
