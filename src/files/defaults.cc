// Reading the defaults file. It is in the scene language; each entry is a
// keyword and its operands, with no terminator, so every block reader hands
// back the first token it could not use and the top-level loop starts the
// next entry from it. Errors are reported by line and reading goes on.
#include "files/defaults.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "objects/scene.h"
#include "objects/preferences.h"
#include "files/replace_file.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/declarations.h"
#include "objects/messages.h"
#include "objects/saved_views.h"
#include "objects/allocation.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

// Turns defaults text into live settings and writes the preferences back as such text.
// Load_Defaults settles the path, and Parse_Defaults hands each keyword to a reader that stores
// into the preferences, renderer commands, declarations or viewports. The readers share one token
// of lookahead and the scanner's lex_ variables; whoever keeps or frees a STRING's text must then
// set lex_string to NULL. Saving writes a replacement file: Save_New_Defaults puts in only the
// program's own entries, while Save_Defaults_Into first copies the entries it does not own from
// the old file.
RendererCommand renderer_commands[NUM_RENDERER_COMMANDS];
char *current_defaults_file = NULL;

static const DefaultsHooks *defaults_hooks = NULL;

// Only the pointer is kept, so the table must outlive its use here. The table and its members may
// be NULL; both are tested before each call.
void Set_Defaults_Hooks(const DefaultsHooks *hooks) { defaults_hooks = hooks; }

// Leaves the command strings NULL, not empty; Ensure_Renderer_Commands refills them before the
// table is used again. The preferences and the registered hooks stay as they are.
void Defaults_Reset(void) {
    for (RendererCommand &entry : renderer_commands) {
        free(entry.command);
        free(entry.options);
        entry.command = entry.options = NULL;
    }
    free(current_defaults_file);
    current_defaults_file = NULL;
    if (defaults_hooks && defaults_hooks->reset) defaults_hooks->reset();
}

namespace {

void Defaults_Error(void) { fprintf(stderr, "Error in defaults file line %d\n", lex_line); }

// A token the reader does not take: a STRING's text is the reader's to free.
void Drop_Token(int token) {
    if (token == STRING) {
        free(lex_string);
        lex_string = NULL;
    }
}

// Fills only the missing strings, so calling it again is harmless. The empty strings are heap
// copies because Read_Renderer_Entry frees the old string before it stores a new one.
void Ensure_Renderer_Commands(void) {
    for (RendererCommand &entry : renderer_commands) {
        if (!entry.command) entry.command = Strdup_Or_Exit("");
        if (!entry.options) entry.options = Strdup_Or_Exit("");
    }
}

// The TargetRenderer named by a renderer keyword, 0 for any other token.
int Keyword_Target(int token) {
    switch (token) {
    case LEX_POVRAY: return POVray;
    case LEX_RAYSHADE: return Rayshade;
    case LEX_RADIANCE: return Radiance;
    case LEX_RENDERMAN: return Renderman;
    case LEX_VRML: return VRML;
    default: return 0;
    }
}

// Reads one number (INT or FLOAT). 0, with the token left in *token, for
// anything else.
int Read_Number(double *value, int *token) {
    // A whole number also serves as a float, so "Diffuse 1" stores 1.0.
    int t = Scene_Lex();
    if (t == INT) {
        *value = (double)lex_int;
        return 1;
    }
    if (t == FLOAT) {
        *value = lex_double;
        return 1;
    }
    *token = t;
    return 0;
}

// Stops at the first token that is not a number, with the earlier values already stored. Callers
// therefore read into a local array and copy it only when the whole group was there.
int Read_Numbers(double *values, int count, int *token) {
    for (int i = 0; i < count; i++)
        if (!Read_Number(&values[i], token)) return 0;
    return 1;
}

// Takes INT only: for "Autosave 2.5" it returns 0 and leaves the FLOAT in *token, and *value keeps
// what it had.
int Read_Int(int *value, int *token) {
    int t = Scene_Lex();
    if (t == INT) {
        *value = lex_int;
        return 1;
    }
    *token = t;
    return 0;
}

// One float field: read, stored, and the next token in *token; 0 after an error.
int Read_Float_Field(float *field, int *token) {
    double value;
    if (!Read_Number(&value, token)) {
        Defaults_Error();
        return 0;
    }
    *field = (float)value;
    *token = Scene_Lex();
    return 1;
}

// The field changes only after all three numbers are read, so "Color 1 0" followed by a keyword
// leaves the old colour whole and hands that keyword back.
int Read_Colour_Field(ColourVector *field, int *token) {
    double values[3];
    if (!Read_Numbers(values, 3, token)) {
        Defaults_Error();
        return 0;
    }
    field->red = (float)values[0];
    field->green = (float)values[1];
    field->blue = (float)values[2];
    *token = Scene_Lex();
    return 1;
}

// Prints nothing on failure, unlike the float and colour readers; Read_Default_View reports its
// failed items in one place after its switch.
int Read_Vector_Item(Vector *field, int *token) {
    double values[3];
    if (!Read_Numbers(values, 3, token)) return 0;
    field->x = values[0];
    field->y = values[1];
    field->z = values[2];
    *token = Scene_Lex();
    return 1;
}

int Read_Directory(void) {
    int t = Scene_Lex();
    if (t != STRING) {
        // The unfit token is used up here instead of being handed back, so the next entry starts
        // at the token after it.
        Defaults_Error();
        Drop_Token(t);
        return Scene_Lex();
    }
    free(preferences.scene_directory);
    // The preference takes over the scanner's string without copying it. Clearing lex_string
    // afterwards keeps a later Drop_Token from freeing the same text.
    preferences.scene_directory = lex_string;
    lex_string = NULL;
    return Scene_Lex();
}

int Read_Target(void) {
    int t = Scene_Lex();
    int target = Keyword_Target(t);
    if (!target) {
        Defaults_Error();
        Drop_Token(t);
    } else {
        target_renderer = target;
    }
    return Scene_Lex();
}

int Read_Autosave(void) {
    int minutes = 0;
    int t = LEX_EOF;
    if (!Read_Int(&minutes, &t)) {
        Defaults_Error();
        return t;
    }
    // Stored before the hook runs, so a hook that looks at the preferences finds the new interval.
    preferences.autosave_minutes = minutes;
    if (defaults_hooks && defaults_hooks->autosave_changed) defaults_hooks->autosave_changed();
    return Scene_Lex();
}

// The two strings are followed by a syntax number: 3 or 3.0 turns pov3_syntax on and any other
// number turns it off. Without a number the flag keeps its value, an error is printed and the
// token found there starts the next entry.
int Read_POVray_Entry(void) {
    RendererCommand *entry = &renderer_commands[POVRAY_COMMAND];
    int t = Read_Renderer_Entry(&entry->command, &entry->options);
    if (t == INT) {
        preferences.pov3_syntax = lex_int == 3;
        return Scene_Lex();
    }
    if (t == FLOAT) {
        preferences.pov3_syntax = lex_double == 3.0;
        return Scene_Lex();
    }
    Defaults_Error();
    return t;
}

}  // namespace

// The result points into the shared table, so changes made through it are seen by everyone, and
// the entry itself must not be freed. Both strings are non-NULL on return; an unknown target gives
// NULL.
RendererCommand *Renderer_Command_Entry(int target) {
    int slot;
    switch (target) {
    case POVray: slot = POVRAY_COMMAND; break;
    case Rayshade: slot = RAYSHADE_COMMAND; break;
    case Radiance: slot = RADIANCE_COMMAND; break;
    case Renderman: slot = RENDERMAN_COMMAND; break;
    case VRML: slot = VRML_COMMAND; break;
    default: return NULL;
    }
    Ensure_Renderer_Commands();
    return &renderer_commands[slot];
}

// The path is recorded before the file is opened, so current_defaults_file is set even when the
// result is NULL.
FILE *Open_Defaults_File(const char *path) {
    free(current_defaults_file);
    current_defaults_file = NULL;
    if (path) {
        current_defaults_file = Strdup_Or_Exit(path);
    } else {
        const char *home = getenv("HOME");
        if (home) {
            static const char suffix[] = "/.scenerc";
            size_t length = strlen(home);
            // sizeof(suffix) counts the terminator, which the second memcpy brings along. With
            // HOME "/home/u", 7 + 10 bytes are filled and 18 are allocated.
            current_defaults_file = (char *)Alloc_Or_Exit(length + sizeof(suffix) + 1);
            memcpy(current_defaults_file, home, length);
            memcpy(current_defaults_file + length, suffix, sizeof(suffix));
        } else {
            current_defaults_file = Strdup_Or_Exit(".scenrc");
        }
    }
    return fopen(current_defaults_file, "r");
}

void Load_Defaults(char *file_name) {
    Ensure_Renderer_Commands();
    FILE *file = Open_Defaults_File(file_name);
    if (!file) {
        // Having no defaults file is normal, so only a file that was asked for by name is worth a
        // message.
        if (file_name) fprintf(stderr, "Couldn't open defaults file %s\n", file_name);
        return;
    }
    Parse_Defaults(file);
    fclose(file);
}

void Parse_Defaults(FILE *file) {
    Ensure_Renderer_Commands();
    Scene_Lex_Start(file);
    int token = Scene_Lex();
    // Each case must leave in token the first token it did not use. A case that left its own
    // keyword there would be entered again and again without end.
    while (token != LEX_EOF) {
        switch (token) {
        case LEX_MAINVIEWPORT:
            token = Read_Default_View(&main_window.viewport, "Main_Default");
            // A width of 0 means no window size is known, and the hook is not called. The test
            // looks at the live viewport, which is unchanged when the entry was dropped as faulty.
            if (main_window.viewport.screen_width != 0)
                if (defaults_hooks && defaults_hooks->main_view_size)
                    defaults_hooks->main_view_size(main_window.viewport.screen_width,
                                                   main_window.viewport.screen_height);
            main_window.magnification = main_window.viewport.magnification;
            break;
        case LEX_CSGVIEWPORT:
            token = Read_Default_View(&csg_window.viewport, "CSG_Default");
            break;
        case LEX_AGGVIEWPORT:
            token = Read_Default_View(&aggregate_window.viewport, "Agg_Default");
            break;
        case LEX_VIEWPORT: {
            int t = Scene_Lex();
            if (t != STRING) {
                Defaults_Error();
                token = t;
                break;
            }
            // The name is taken out of the scanner first, because Read_Default_View scans on and
            // may meet another string. With a NULL target the view is only added to the saved
            // views.
            char *name = lex_string;
            lex_string = NULL;
            token = Read_Default_View(NULL, name);
            free(name);
            break;
        }
        case LEX_ATTRIBUTES: token = Read_Default_Attributes(); break;
        case LEX_RAYSHADE:
            token = Read_Renderer_Entry(&renderer_commands[RAYSHADE_COMMAND].command,
                                        &renderer_commands[RAYSHADE_COMMAND].options);
            break;
        case LEX_RADIANCE:
            token = Read_Renderer_Entry(&renderer_commands[RADIANCE_COMMAND].command,
                                        &renderer_commands[RADIANCE_COMMAND].options);
            break;
        case LEX_RENDERMAN:
            token = Read_Renderer_Entry(&renderer_commands[RENDERMAN_COMMAND].command,
                                        &renderer_commands[RENDERMAN_COMMAND].options);
            break;
        case LEX_VRML:
            token = Read_Renderer_Entry(&renderer_commands[VRML_COMMAND].command,
                                        &renderer_commands[VRML_COMMAND].options);
            break;
        case LEX_POVRAY: token = Read_POVray_Entry(); break;
        case LEX_DECLARE: token = Read_Default_Declaration(); break;
        case LEX_TARGET: token = Read_Target(); break;
        case LEX_DIRECTORY: token = Read_Directory(); break;
        case LEX_COMPRESS:
            preferences.compress_output = 1;
            token = Scene_Lex();
            break;
        case LEX_WIREFRAME:
            token = Scene_Lex();
            // Without "Full" the preference stays as it is, and the token just read begins the
            // next entry.
            if (token == LEX_FULL) {
                preferences.save_simplified_wireframes = 1;
                token = Scene_Lex();
            }
            break;
        case LEX_AUTOSAVE: token = Read_Autosave(); break;
        default:
            Defaults_Error();
            // Dropping the token and scanning on is what guarantees progress past text no entry
            // accepts. It also frees strings that a block reader handed back unused.
            Drop_Token(token);
            token = Scene_Lex();
            break;
        }
    }
}

// Builds the view in a local copy and publishes it only at the end, so a bad vector, distance or
// screen size leaves both the target and the saved views alone. A bad magnification or mode
// instead ends the block and keeps the items read so far. The first token that is no view item
// ends the block without an error.
int Read_Default_View(Viewport *target, const char *name) {
    Viewport view;
    memset(&view, 0, sizeof(view));
    // Items the entry does not mention keep the values set here.
    Init_Viewport(&view);
    int dropped = 0;
    int token = Scene_Lex();
    for (;;) {
        int value = 0;
        double number = 0.0;
        int ok = 1;
        switch (token) {
        case LEX_LOOKFROM: ok = Read_Vector_Item(&view.view_from, &token); break;
        case LEX_LOOKAT: ok = Read_Vector_Item(&view.look_at, &token); break;
        case LEX_LOOKUP: ok = Read_Vector_Item(&view.up, &token); break;
        case LEX_VIEWDIST:
        case LEX_EYEDIST: {
            int item = token;
            if (!Read_Number(&number, &token)) {
                ok = 0;
                break;
            }
            if (item == LEX_VIEWDIST)
                view.view_distance = number;
            else
                view.eye_distance = number;
            token = Scene_Lex();
            break;
        }
        case LEX_MAGNIFY:
        case LEX_MODE: {
            int item = token;
            if (!Read_Int(&value, &token)) {
                // The view stays; only the block ends here.
                Defaults_Error();
                goto done;
            }
            if (item == LEX_MAGNIFY)
                view.magnification = File_Magnification(value);
            else
                view.draw_mode = value;
            token = Scene_Lex();
            break;
        }
        case LEX_SCREEN: {
            int width = 0, height = 0;
            if (!Read_Int(&width, &token) || !Read_Int(&height, &token)) {
                ok = 0;
                break;
            }
            // Only the low 16 bits are kept, so 65536 would become 0, which Parse_Defaults treats
            // as no size.
            view.screen_width = (uint16_t)width;
            view.screen_height = (uint16_t)height;
            token = Scene_Lex();
            break;
        }
        default: goto done;
        }
        if (!ok) {
            Defaults_Error();
            dropped = 1;
            goto done;
        }
    }
done:
    if (!dropped) {
        view.from_defaults = 1;
        // The view is built before it is copied, so the target and the saved view both receive the
        // finished state.
        Build_Viewport(&view);
        if (target) *target = view;
        Add_Saved_View(&view, name);
    }
    return token;
}

int Read_Default_Attributes(void) {
    // Fields are written straight into the live preferences, so those read before an error keep
    // their new values. The switches such as Jitter can only be turned on here; leaving one out
    // does not turn it off.
    Attributes *a = &preferences.default_attributes;
    int token = Scene_Lex();
    for (;;) {
        switch (token) {
        case LEX_COLOUR:
            if (!Read_Colour_Field(&a->colour, &token)) return token;
            break;
        case LEX_INTENSITY:
            if (!Read_Colour_Field(&a->intensity, &token)) return token;
            break;
        case LEX_DIFFUSE:
            if (!Read_Float_Field(&a->diffuse, &token)) return token;
            break;
        case LEX_SPECULAR: {
            double value;
            if (!Read_Number(&value, &token)) {
                Defaults_Error();
                return token;
            }
            // Stored before the power is read: "Specular 0.5" without a second number changes the
            // first value, keeps the old power and reports an error.
            a->specular = (float)value;
            if (!Read_Float_Field(&a->specular_power, &token)) return token;
            break;
        }
        case LEX_TRANSPARENCY:
            if (!Read_Float_Field(&a->transparency, &token)) return token;
            break;
        case LEX_REFLECT:
            if (!Read_Float_Field(&a->reflect, &token)) return token;
            break;
        case LEX_REFRACT:
            if (!Read_Float_Field(&a->refraction, &token)) return token;
            break;
        case LEX_RADIUS:
            if (!Read_Float_Field(&a->radius, &token)) return token;
            break;
        case LEX_TIGHTNESS:
            if (!Read_Float_Field(&a->tightness, &token)) return token;
            break;
        case LEX_SAMPLES: {
            int value = 0;
            if (!Read_Int(&value, &token)) {
                Defaults_Error();
                return token;
            }
            // One byte is kept for each count, so 256 is stored as 0. The first count stays
            // changed when the second is missing.
            a->samples_x = (unsigned char)(value & 0xff);
            if (!Read_Int(&value, &token)) {
                Defaults_Error();
                return token;
            }
            a->samples_y = (unsigned char)(value & 0xff);
            token = Scene_Lex();
            break;
        }
        case LEX_JITTER:
            a->jitter = 1;
            token = Scene_Lex();
            break;
        case LEX_TRANSFORM:
            a->transform_texture = 1;
            token = Scene_Lex();
            break;
        case LEX_OPEN:
            a->open = 1;
            token = Scene_Lex();
            break;
        case LEX_INVERT:
            a->invert = 1;
            token = Scene_Lex();
            break;
        default: return token;
        }
    }
}

// Each string is stored as soon as it is read. If the second is missing, the new command stands
// beside the old options and the unfit token goes back to the caller. Neither pointer may hold a
// string constant, since the old text is freed.
int Read_Renderer_Entry(char **command, char **options) {
    int token = Scene_Lex();
    if (token != STRING) {
        Defaults_Error();
        return token;
    }
    free(*command);
    *command = lex_string;
    lex_string = NULL;
    token = Scene_Lex();
    if (token != STRING) {
        Defaults_Error();
        return token;
    }
    free(*options);
    *options = lex_string;
    lex_string = NULL;
    return Scene_Lex();
}

int Read_Default_Declaration(void) {
    int token = Scene_Lex();
    int target = Keyword_Target(token);
    // Nothing is printed here: the token goes back to Parse_Defaults, which reports it only if it
    // cannot start an entry.
    if (!target) return token;
    token = Scene_Lex();
    if (token != STRING) {
        Defaults_Error();
        return token;
    }
    Set_Declarations(target, lex_string, 0);
    // The text is still ours after the call, unlike in the readers that keep the string.
    free(lex_string);
    lex_string = NULL;
    return Scene_Lex();
}

// ---- saving -------------------------------------------------------------

namespace {

// Keywords of the entries the program writes itself, and how many operands
// follow each. "Colour" is read as "Color" and must not survive a rewrite
// outside its block either.
struct OwnedKeyword {
    const char *text;
    int operands;
};
// This list must agree with Write_Defaults_Entries in both keywords and operand counts. A keyword
// written there but absent here would survive the copy and appear once more after every save.
const OwnedKeyword owned_keywords[] = {
    {"Attributes", 0}, {"Compress", 0},   {"Invert", 0},       {"Transform", 0},
    {"Open", 0},       {"Jitter", 0},     {"Color", 3},        {"Colour", 3},
    {"Intensity", 3},  {"Diffuse", 1},    {"Reflect", 1},      {"Refract", 1},
    {"Transparency", 1}, {"Radius", 1},   {"Tightness", 1},    {"Directory", 1},
    {"Wireframe", 1},  {"Autosave", 1},   {"Specular", 2},     {"Samples", 2},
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
            // A quote after a backslash does not close the string: in "a\"b" the second quote is
            // passed over and the third ends it. The state lives on between calls because a string
            // or comment can span many words.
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
    // A word normally ends in the whitespace that closed it. One that does not was cut at the
    // buffer's limit or ended by the end of the file.
    state->continued = length > 0 && !isspace((unsigned char)word[length - 1]);
    return comment_at;
}

int Owned_Operands(const char *word) {
    // Only the keyword's own length is compared because the word still has its closing whitespace:
    // "Compress\n" has to match "Compress".
    for (const OwnedKeyword &k : owned_keywords)
        if (strncmp(word, k.text, strlen(k.text)) == 0) return k.operands;
    return -1;
}

void Set_Current_Defaults_File(const char *name) {
    // Copied before the old string is freed, so name may be current_defaults_file itself.
    char *copy = Strdup_Or_Exit(name);
    free(current_defaults_file);
    current_defaults_file = copy;
}

// A quoted string as the scanner reads it back: double quotes escaped.
int Write_Defaults_String(FILE *file, const char *text) {
    if (putc('"', file) == EOF) return -1;
    // The text a"b is written as "a\"b", and NULL is written as an empty pair of quotes.
    for (const char *p = text ? text : ""; *p; p++) {
        if (*p == '"' && putc('\\', file) == EOF) return -1;
        if (putc(*p, file) == EOF) return -1;
    }
    return putc('"', file) == EOF ? -1 : 0;
}

void Popup_Errno(int error_number) { Popup_Error(Error_String(error_number), NULL, "Error"); }

}  // namespace

// Returns the length of the next word including the whitespace character that ended it, or -1 at
// the end of the file. A line end met before any word comes back as a word of its own, which lets
// blank lines survive the copy.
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
    // Leaves room for the closing whitespace and the terminator. With a 256-byte buffer a piece
    // holds at most 253 characters, or 254 with its whitespace.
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
        // An owned keyword counts only at the start of a real word, so "Compress" inside a
        // renderer command or a comment is copied like other text.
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
        // For "Color 1 0 0" units starts at 4 and reaches 0 at the last number, whose line end
        // goes with it.
        for (;;) {
            int comment_at = Scan_Word(&state, word, length);
            if (comment_at >= 0) {
                size_t kept = (size_t)(length - comment_at);
                if (fwrite(word + comment_at, 1, kept, new_file) != kept) failed = 1;
                last = word[length - 1];
                break;
            }
            // A word that leaves a string open or was cut short is not counted yet. In Directory
            // "/my scenes" the path arrives as two words, but only the second, which closes the
            // quote, uses up the operand.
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

// Switches are written only when set, because the keyword alone turns them on when read. Autosave
// is likewise left out at 0, while a negative interval is written.
int Write_Defaults_Entries(FILE *file, Preferences *record) {
    const Attributes *a = &record->default_attributes;
    fprintf(file, "Attributes\n");
    fprintf(file, "\tColor %g %g %g\n", a->colour.red, a->colour.green, a->colour.blue);
    fprintf(file, "\tDiffuse %g\n", a->diffuse);
    fprintf(file, "\tSpecular %g %g\n", a->specular, a->specular_power);
    fprintf(file, "\tReflect %g\n", a->reflect);
    fprintf(file, "\tRefract %g\n", a->refraction);
    fprintf(file, "\tTransparency %g\n", a->transparency);
    if (a->transform_texture) fprintf(file, "\tTransform\n");
    if (a->open) fprintf(file, "\tOpen\n");
    fprintf(file, "\tIntensity %g %g %g\n", a->intensity.red, a->intensity.green,
            a->intensity.blue);
    fprintf(file, "\tRadius %g\n", a->radius);
    fprintf(file, "\tTightness %g\n", a->tightness);
    fprintf(file, "\tSamples %d %d\n", a->samples_x, a->samples_y);
    if (a->invert) fprintf(file, "\tInvert\n");
    if (a->jitter) fprintf(file, "\tJitter\n");
    fprintf(file, "Directory ");
    Write_Defaults_String(file, record->scene_directory);
    fprintf(file, "\n");
    if (record->compress_output) fprintf(file, "Compress\n");
    if (record->save_simplified_wireframes) fprintf(file, "Wireframe Full\n");
    if (record->autosave_minutes != 0) fprintf(file, "Autosave %d\n", record->autosave_minutes);
    // The single writes are not checked one by one; the stream's error flag stays set after a
    // failure and is tested once here.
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
    // ctime's text ends in a line end of its own, so a blank line follows the comment. The
    // fallback supplies that line end when there is no date.
    fprintf(file, "# Kivo defaults. Created %s\n", date ? date : "\n");
    errno = 0;
    int result = Write_Defaults_Entries(file, record);
    int error_number = result < 0 ? errno : 0;
    errno = 0;
    if (!Replace_File_Close(file, result >= 0)) {
        // The first known cause wins: an error from writing is kept over one from closing.
        // ECANCELED is never shown as the cause; with nothing better, EIO is reported.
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
    // The old file has to exist, since its other entries are copied from it; without it nothing is
    // written and the result is 0.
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
    // Taken now because the calls that follow, fclose among them, may change errno.
    int error_number = ok ? 0 : errno;
    // The program's entries go in after the copy, so they stand together at the end of the new
    // file.
    if (Write_Defaults_Entries(new_file, record) < 0) ok = 0;
    fclose(old_file);
    errno = 0;
    if (!Replace_File_Close(new_file, ok)) {
        if (!error_number && errno != ECANCELED) error_number = errno;
        Popup_Errno(error_number ? error_number : EIO);
        return 0;
    }
    // Reached only once the replacement succeeded; after a failed save the recorded path is the
    // same as before.
    Set_Current_Defaults_File(name);
    return 1;
}
