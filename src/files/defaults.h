// The defaults file: read once at start-up (views, default attributes,
// renderer commands, target, declarations, preferences), and the save of the
// preferences into such a file. The save's dialogs are in
// file_menus/defaults_dialogs.h.
#ifndef KIVO_FILES_DEFAULTS_H
#define KIVO_FILES_DEFAULTS_H

#include <stdio.h>

struct Preferences;
struct Scanner;
struct Viewport;
// ---- renderer commands --------------------------------------------------
// One outside renderer's command line for the preview: both strings are
// heap strings, "" until the defaults file sets them.
struct RendererCommand {
    char *command;
    char *options;
};
enum RendererCommandSlot {
    RAYSHADE_COMMAND = 0,
    POVRAY_COMMAND = 1,
    RADIANCE_COMMAND = 2,
    RENDERMAN_COMMAND = 3,
    VRML_COMMAND = 4,
    NUM_RENDERER_COMMANDS = 5
};
// In the order Rayshade, POV-Ray, Radiance, RenderMan, VRML. Before the
// first Load_Defaults (or after Defaults_Reset) the pointers may be NULL;
// Renderer_Command_Entry always gives non-NULL strings.
extern RendererCommand renderer_commands[NUM_RENDERER_COMMANDS];
// The entry of a TargetRenderer (1 POV-Ray .. 5 VRML), its strings made ""
// when unset; NULL for any other target.
RendererCommand *Renderer_Command_Entry(int target);

// ---- reading ------------------------------------------------------------
// The name Load_Defaults last tried to open, or the name a save last wrote;
// a heap string or NULL.
extern char *current_defaults_file;

// What a read of the defaults leaves to the windows; the caller does it once
// the read has returned (file_menus/defaults_dialogs.h: Follow_Up_Defaults).
struct DefaultsFollowUp {
    // The main view takes this size: the last "MainViewport" entry after
    // which the main viewport's screen width was not 0.
    bool main_view_resize = false;
    int main_view_width = 0;
    int main_view_height = 0;
    // An "Autosave" entry set the interval: the timer follows it.
    bool autosave_changed = false;
};

// Reads the defaults file: the given path (option D) used unchanged, else
// "$HOME/.scenerc", else ".scenrc" in the current directory. Only a given
// path that cannot be opened is reported. True when a file was opened and
// every entry of it was understood. What the windows must do after it goes
// into *follow_up (emptied first; none from a file that did not open); a
// caller without windows passes NULL.
bool Load_Defaults(char *file_name, DefaultsFollowUp *follow_up = NULL);
// Builds and records the name as above and opens it for reading;
// *not_regular is set when it is a FIFO, a device or a directory (refused).
FILE *Open_Defaults_File(const char *path, bool *not_regular);
// Reads every entry of the open stream; complaints are
// "Error in defaults file line %d" on standard error, after which reading
// goes on. True when there was no complaint. The follow-up as for
// Load_Defaults.
bool Parse_Defaults(FILE *file, DefaultsFollowUp *follow_up = NULL);

// The state of one read of a defaults file, made by Parse_Defaults and
// passed to the block readers.
struct DefaultsRead {
    int errors = 0;              // complaints so far: any makes the read's result false
    Scanner *scanner = NULL;     // the file's, started by Parse_Defaults
    DefaultsFollowUp follow_up;  // handed to the caller at the end
};

// Block readers: each is called with its keyword consumed and returns the
// first token it did not consume.
// view items into a fresh viewport; unless dropped, copied into target (when
// not NULL) and added to the saved views under name.
int Read_Default_View(DefaultsRead *read, Viewport *target, const char *name);
int Read_Default_Attributes(DefaultsRead *read);
// Two strings into the slots (an old string is freed when replaced).
int Read_Renderer_Entry(DefaultsRead *read, char **command, char **options);
int Read_Default_Declaration(DefaultsRead *read);

// ---- saving -------------------------------------------------------------
// Write a new file / rewrite an existing one. 1 on success, after which the
// name is the current defaults file; 0 after an "Error" popup.
int Save_New_Defaults(const char *name, Preferences *record);
int Save_Defaults_Into(const char *name, Preferences *record);
// The owned entries; negative when a write failed.
int Write_Defaults_Entries(FILE *file, Preferences *record);
// Copies every entry of the old file except the owned ones; negative when a
// write failed.
int Copy_Foreign_Defaults(FILE *old_file, FILE *new_file);
// One word (with the white-space character that ended it) into buffer; its
// length, 1 for a lone newline, -1 at the end of the file.
int Read_Defaults_Word(FILE *file, char *buffer, int size);
// Frees the renderer table and the current name, for tests (the save's
// dialogs are forgotten by Defaults_Dialogs_Reset).
void Defaults_Reset(void);

#endif
