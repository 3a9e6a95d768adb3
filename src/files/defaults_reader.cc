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
#include "files/regular_file.h"
#include "files/scanner.h"
#include "objects/targets.h"
#include "files/scene_reader.h"
#include "objects/declarations.h"
#include "objects/messages.h"
#include "objects/saved_views.h"
#include "objects/allocation.h"
#include "objects/attribute_fields.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

// Both strings of an entry are owned by the table: whoever stores a new one frees the old one
// first, as Read_Renderer_Entry does. They start as NULL and become "" at the first
// Ensure_Renderer_Commands.
RendererCommand renderer_commands[NUM_RENDERER_COMMANDS];
char *current_defaults_file = NULL;

void Defaults_Reset(void) {
    for (RendererCommand &entry : renderer_commands) {
        free(entry.command);
        free(entry.options);
        // The pointers go back to NULL so that a second reset frees nothing twice and the next
        // Ensure_Renderer_Commands fills the table again.
        entry.command = entry.options = NULL;
    }
    free(current_defaults_file);
    current_defaults_file = NULL;
}

namespace {

// The line is the one the scanner has reached. When an operand is missing, that is where the token
// found in its place was read, which can be below the entry's keyword. Each call also makes the
// final result of the read false.
void Defaults_Error(DefaultsRead *read) {
    fprintf(stderr, "Error in defaults file line %d\n", read->scanner->line);
    read->errors++;
}

// A token the reader does not take: a STRING's text is the reader's to free.
void Drop_Token(DefaultsRead *read, int token) {
    if (token == STRING) {
        free(read->scanner->string);
        read->scanner->string = NULL;
    }
}

// Only NULL strings are filled in, so it can be called before each use without losing a command
// that was already read.
void Ensure_Renderer_Commands(void) {
    for (RendererCommand &entry : renderer_commands) {
        if (!entry.command) entry.command = Strdup_Or_Exit("");
        if (!entry.options) entry.options = Strdup_Or_Exit("");
    }
}

// The TargetRenderer named by a renderer keyword, 0 for any other token.
int Keyword_Target(int token) {
    // The lookup can also yield a target that is no renderer; the filter turns it into 0, so
    // callers need just one test.
    int target = Target_By_Keyword(Scene_Lex_Keyword_Text(token));
    return Is_Renderer_Target(target) ? target : 0;
}

// Reads one number (INT or FLOAT). 0, with the token left in *token, for
// anything else.
int Read_Number(DefaultsRead *read, double *value, int *token) {
    int t = Scene_Lex(read->scanner);
    if (t == INT) {
        *value = (double)read->scanner->int_value;
        return 1;
    }
    if (t == FLOAT) {
        *value = read->scanner->double_value;
        return 1;
    }
    *token = t;
    return 0;
}

// Stops at the first token that is no number and leaves it in *token; the values before it are
// already written. On success *token is untouched, so the caller must fetch the next token itself.
int Read_Numbers(DefaultsRead *read, double *values, int count, int *token) {
    for (int i = 0; i < count; i++)
        if (!Read_Number(read, &values[i], token)) return 0;
    return 1;
}

// Stricter than Read_Number: a FLOAT is refused and handed back, so "2.0" does not do where a
// whole number is wanted.
int Read_Int(DefaultsRead *read, int *value, int *token) {
    int t = Scene_Lex(read->scanner);
    if (t == INT) {
        *value = read->scanner->int_value;
        return 1;
    }
    *token = t;
    return 0;
}

// The three numbers go through a local array, so the field changes only when all of them were
// read. With "1 2" and then a keyword it keeps its old value, and the keyword is left in *token.
int Read_Vector_Item(DefaultsRead *read, Vector *field, int *token) {
    double values[3];
    if (!Read_Numbers(read, values, 3, token)) return 0;
    field->x = values[0];
    field->y = values[1];
    field->z = values[2];
    *token = Scene_Lex(read->scanner);
    return 1;
}

int Read_Directory(DefaultsRead *read) {
    int t = Scene_Lex(read->scanner);
    if (t != STRING) {
        Defaults_Error(read);
        // A wrong operand is used up here, unlike in Read_Autosave, which hands it back to start
        // the next entry. The old directory stays.
        Drop_Token(read, t);
        return Scene_Lex(read->scanner);
    }
    free(preferences.scene_directory);
    preferences.scene_directory = read->scanner->string;
    // The string now belongs to the preferences; clearing the scanner's pointer keeps it from
    // having two owners.
    read->scanner->string = NULL;
    return Scene_Lex(read->scanner);
}

int Read_Target(DefaultsRead *read) {
    int t = Scene_Lex(read->scanner);
    int target = Keyword_Target(t);
    if (!target) {
        Defaults_Error(read);
        Drop_Token(read, t);
    } else {
        current_scene.target_renderer = target;
    }
    return Scene_Lex(read->scanner);
}

int Read_Autosave(DefaultsRead *read) {
    int minutes = 0;
    int t = LEX_EOF;
    if (!Read_Int(read, &minutes, &t)) {
        Defaults_Error(read);
        return t;
    }
    preferences.autosave_minutes = minutes;
    // Set only after a number was really read, so a faulty entry leaves both the interval and the
    // timer alone.
    read->follow_up.autosave_changed = true;
    return Scene_Lex(read->scanner);
}

// The entry is two strings and a syntax number: 3 or 3.0 turns pov3_syntax on, any other number
// turns it off. Without the number an error is counted, but strings already read stay stored, and
// the token found is handed back as the start of the next entry.
int Read_POVray_Entry(DefaultsRead *read) {
    RendererCommand *entry = &renderer_commands[POVRAY_COMMAND];
    int t = Read_Renderer_Entry(read, &entry->command, &entry->options);
    if (t == INT) {
        preferences.pov3_syntax = read->scanner->int_value == 3;
        return Scene_Lex(read->scanner);
    }
    if (t == FLOAT) {
        preferences.pov3_syntax = read->scanner->double_value == 3.0;
        return Scene_Lex(read->scanner);
    }
    Defaults_Error(read);
    return t;
}

}  // namespace

// The target numbers and the table slots follow different orders, so the switch maps them one by
// one: POV-Ray is target 1 and slot 1, VRML is target 5 but slot 4. The result points into the
// table itself, so a string replaced through it is replaced for everyone.
RendererCommand *Renderer_Command_Entry(int target) {
    int slot;
    switch (target) {
        case POVray:
            slot = POVRAY_COMMAND;
            break;
        case Rayshade:
            slot = RAYSHADE_COMMAND;
            break;
        case Radiance:
            slot = RADIANCE_COMMAND;
            break;
        case Renderman:
            slot = RENDERMAN_COMMAND;
            break;
        case VRML:
            slot = VRML_COMMAND;
            break;
        default:
            return NULL;
    }
    Ensure_Renderer_Commands();
    return &renderer_commands[slot];
}

FILE *Open_Defaults_File(const char *path, bool *not_regular) {
    // The old name is freed before path is copied, so path must not be current_defaults_file
    // itself. The new name is recorded before the open and stays when the open fails;
    // Load_Defaults prints it in its message.
    free(current_defaults_file);
    current_defaults_file = NULL;
    if (path) {
        current_defaults_file = Strdup_Or_Exit(path);
    } else {
        const char *home = getenv("HOME");
        if (home) {
            static const char suffix[] = "/.scenerc";
            size_t length = strlen(home);
            current_defaults_file = (char *)Alloc_Or_Exit(length + sizeof(suffix) + 1);
            memcpy(current_defaults_file, home, length);
            // sizeof(suffix) counts the terminating zero, so this copy also ends the string. For a
            // HOME of 7 characters, 7 bytes and then 10 are written.
            memcpy(current_defaults_file + length, suffix, sizeof(suffix));
        } else {
            current_defaults_file = Strdup_Or_Exit(".scenrc");
        }
    }
    return Open_Regular_File(current_defaults_file, not_regular);
}

bool Load_Defaults(char *file_name, DefaultsFollowUp *follow_up) {
    if (follow_up) *follow_up = DefaultsFollowUp();
    // Done before the open, so the renderer strings are non-NULL even when there is no defaults
    // file to read.
    Ensure_Renderer_Commands();
    bool not_regular = false;
    FILE *file = Open_Defaults_File(file_name, &not_regular);
    if (!file) {
        // A FIFO or a device is refused (never waited on), and said so
        // also for the file in the home directory.
        if (not_regular)
            fprintf(stderr, "Couldn't open defaults file %s: " NOT_REGULAR_TEXT "\n",
                    current_defaults_file);
        else if (file_name)
            fprintf(stderr, "Couldn't open defaults file %s\n", file_name);
        return false;
    }
    bool read = Parse_Defaults(file, follow_up);
    fclose(file);
    return read;
}

bool Parse_Defaults(FILE *file, DefaultsFollowUp *follow_up) {
    Ensure_Renderer_Commands();
    DefaultsRead state;
    DefaultsRead *read = &state;
    Scanner scanner;
    read->scanner = &scanner;
    Scene_Lex_Start(&scanner, file);
    int token = Scene_Lex(read->scanner);
    // On each pass token is the first one not yet used. Every case uses up at least that token,
    // which is what makes the loop end; a new case must do the same and leave the following token
    // behind.
    while (token != LEX_EOF) {
        switch (token) {
            case LEX_MAINVIEWPORT:
                token = Read_Default_View(read, &main_window.viewport, "Main_Default");
                // A later entry without a size leaves the size asked before.
                if (main_window.viewport.screen_width != 0) {
                    read->follow_up.main_view_resize = true;
                    read->follow_up.main_view_width = main_window.viewport.screen_width;
                    read->follow_up.main_view_height = main_window.viewport.screen_height;
                }
                // Taken from the viewport whether or not this entry was dropped; after a dropped
                // one it is the value the viewport had before.
                main_window.magnification = main_window.viewport.magnification;
                break;
            case LEX_CSGVIEWPORT:
                token = Read_Default_View(read, &csg_window.viewport, "CSG_Default");
                break;
            case LEX_AGGVIEWPORT:
                token = Read_Default_View(read, &aggregate_window.viewport, "Agg_Default");
                break;
            case LEX_VIEWPORT: {
                int t = Scene_Lex(read->scanner);
                if (t != STRING) {
                    Defaults_Error(read);
                    token = t;
                    break;
                }
                char *name = read->scanner->string;
                // The name is taken over from the scanner before the block is read, since a STRING
                // that ends the block needs the scanner's pointer for itself.
                read->scanner->string = NULL;
                token = Read_Default_View(read, NULL, name);
                free(name);
                break;
            }
            case LEX_ATTRIBUTES:
                token = Read_Default_Attributes(read);
                break;
            case LEX_DECLARE:
                token = Read_Default_Declaration(read);
                break;
            case LEX_TARGET:
                token = Read_Target(read);
                break;
            case LEX_DIRECTORY:
                token = Read_Directory(read);
                break;
            case LEX_COMPRESS:
                preferences.compress_output = 1;
                token = Scene_Lex(read->scanner);
                break;
            case LEX_WIREFRAME:
                token = Scene_Lex(read->scanner);
                // Without the second keyword the entry changes nothing, and the token just read
                // starts the next entry.
                if (token == LEX_FULL) {
                    preferences.save_simplified_wireframes = 1;
                    token = Scene_Lex(read->scanner);
                }
                break;
            case LEX_AUTOSAVE:
                token = Read_Autosave(read);
                break;
            default: {
                // A renderer's keyword: its command entry (POV-Ray's also
                // gives its syntax).
                int target = Keyword_Target(token);
                if (target == POVray) {
                    token = Read_POVray_Entry(read);
                } else if (target) {
                    RendererCommand *entry = Renderer_Command_Entry(target);
                    token = Read_Renderer_Entry(read, &entry->command, &entry->options);
                } else {
                    Defaults_Error(read);
                    // Also the place where a STRING handed back by a block reader is freed. One
                    // token is skipped per error, so three stray tokens in a row give three
                    // complaints.
                    Drop_Token(read, token);
                    token = Scene_Lex(read->scanner);
                }
                break;
            }
        }
    }
    if (read->scanner->binary && read->errors == 0) Defaults_Error(read);  // stopped at binary data
    // Handed over even after errors, because the entries that were understood have already taken
    // effect.
    if (follow_up) *follow_up = read->follow_up;
    return read->errors == 0;
}

int Read_Default_View(DefaultsRead *read, Viewport *target, const char *name) {
    Viewport view;
    memset(&view, 0, sizeof(view));
    // Every entry starts from fresh values, not from the target's: a second entry for the same
    // view replaces the first one whole, including items it does not mention.
    Init_Viewport(&view);
    int dropped = 0;
    int token = Scene_Lex(read->scanner);
    for (;;) {
        int value = 0;
        double number = 0.0;
        int ok = 1;
        switch (token) {
            case LEX_LOOKFROM:
                ok = Read_Vector_Item(read, &view.view_from, &token);
                break;
            case LEX_LOOKAT:
                ok = Read_Vector_Item(read, &view.look_at, &token);
                break;
            case LEX_LOOKUP:
                ok = Read_Vector_Item(read, &view.up, &token);
                break;
            case LEX_VIEWDIST:
            case LEX_EYEDIST: {
                // The keyword is kept because a failed Read_Number overwrites token with the
                // offending one.
                int item = token;
                if (!Read_Number(read, &number, &token)) {
                    ok = 0;
                    break;
                }
                if (item == LEX_VIEWDIST)
                    view.view_distance = number;
                else
                    view.eye_distance = number;
                token = Scene_Lex(read->scanner);
                break;
            }
            case LEX_MAGNIFY:
            case LEX_MODE: {
                int item = token;
                if (!Read_Int(read, &value, &token)) {
                    // The view stays; only the block ends here.
                    Defaults_Error(read);
                    goto done;
                }
                if (item == LEX_MAGNIFY)
                    view.magnification = File_Magnification(value);
                else
                    view.draw_mode = value;
                token = Scene_Lex(read->scanner);
                break;
            }
            case LEX_SCREEN: {
                int width = 0, height = 0;
                // The || stops at the first failure, so token holds the operand that was wrong and
                // nothing after it has been read.
                if (!Read_Int(read, &width, &token) || !Read_Int(read, &height, &token)) {
                    ok = 0;
                    break;
                }
                view.screen_width = (uint16_t)width;
                view.screen_height = (uint16_t)height;
                token = Scene_Lex(read->scanner);
                break;
            }
            default:
                // Any token that is no view item ends the block; that is normal and no error.
                goto done;
        }
        if (!ok) {
            Defaults_Error(read);
            // A half-read item discards the whole view: after "lookat 1 2" and a keyword, neither
            // the target nor the saved views change, even if earlier items were good.
            dropped = 1;
            goto done;
        }
    }
done:
    if (!dropped) {
        view.from_defaults = 1;
        // Built before the copy, so the target and the saved view both get the finished viewport.
        Build_Viewport(&view);
        if (target) *target = view;
        Add_Saved_View(&current_scene, &view, name);
    }
    return token;
}

// The statements of the entry, each a field's keyword: a flag's word sets
// it; the others take their values and those of the fields that follow.
// A count is stored as read, any other field once all its values are.
int Read_Default_Attributes(DefaultsRead *read) {
    Attributes *a = &preferences.default_attributes;
    int token = Scene_Lex(read->scanner);
    for (;;) {
        const AttributeField *field = Find_Attribute_Keyword(Scene_Lex_Keyword_Text(token));
        // The token may be the next entry's keyword or the end of the file, so no error is counted
        // here; the top-level loop judges it.
        if (!field) return token;
        if (field->member.kind == ATTRIBUTE_FLAG) {
            Set_Attribute_Value(a, field, 0, 1);
            token = Scene_Lex(read->scanner);
            continue;
        }
        // One statement can fill several neighbouring fields of the table. With a field of three
        // components followed by one of a single component there are 4 operands: c runs to 3, the
        // field is stored, field moves on, and the fourth number becomes component 0 of the next
        // field.
        int operands = Attribute_Statement_Operands(field);
        double values[3];
        for (int i = 0, c = 0; i < operands; i++) {
            // Worked out anew for each operand, since field may have moved on to one of another
            // kind.
            bool count = field->member.kind == ATTRIBUTE_SAMPLES;
            int whole = 0;
            if (count ? !Read_Int(read, &whole, &token) : !Read_Number(read, values + c, &token)) {
                Defaults_Error(read);
                return token;
            }
            if (count) Set_Attribute_Value(a, field, c, whole);
            if (++c < Attribute_Components(field)) continue;
            if (!count)
                for (int k = 0; k < c; k++) Set_Attribute_Value(a, field, k, values[k]);
            field++;
            c = 0;
        }
        token = Scene_Lex(read->scanner);
    }
}

int Read_Renderer_Entry(DefaultsRead *read, char **command, char **options) {
    int token = Scene_Lex(read->scanner);
    if (token != STRING) {
        Defaults_Error(read);
        return token;
    }
    // The command is replaced before the options are read, so an entry that lacks its second
    // string leaves the new command beside the old options.
    free(*command);
    *command = read->scanner->string;
    read->scanner->string = NULL;
    token = Scene_Lex(read->scanner);
    if (token != STRING) {
        Defaults_Error(read);
        return token;
    }
    free(*options);
    *options = read->scanner->string;
    read->scanner->string = NULL;
    return Scene_Lex(read->scanner);
}

int Read_Default_Declaration(DefaultsRead *read) {
    int token = Scene_Lex(read->scanner);
    int target = Keyword_Target(token);
    // No renderer keyword means no declaration and no complaint from here; the token goes back to
    // the top-level loop as the start of an entry.
    if (!target) return token;
    token = Scene_Lex(read->scanner);
    if (token != STRING) {
        Defaults_Error(read);
        return token;
    }
    Set_Declarations(&current_scene, target, read->scanner->string, 0);
    // The string is freed as soon as the call returns, so Set_Declarations must not hold on to
    // this pointer.
    free(read->scanner->string);
    read->scanner->string = NULL;
    return Scene_Lex(read->scanner);
}
