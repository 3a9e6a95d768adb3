// The save stream: the file a scene is saved to, opened as a replacement
// that takes the old file's place only once the write is complete (plain, or
// through a compression command), and the flags the Save commands
// (file_menus/save.h) and the autosave share. What one save needs at its close
// (the temporary file, the compression command) is the stream's own record
// (files/replace_file.h), so saves open at the same time keep apart.
#ifndef KIVO_FILES_SAVE_STREAM_H
#define KIVO_FILES_SAVE_STREAM_H

#include <stdio.h>

struct SaveState {
    // What a Save was started for: the PendingSave values of
    // object_dialogs/quit.h (0 none, 1 quit, 2 load, 3 reset, 4 clear
    // objects, 5 plain Save). Outside Save_File it is 0.
    int post_save_action;
    // Set while Save_File or a base-object export runs; the autosave skips then.
    unsigned char saving_in_progress;
};
extern SaveState save_state;

// Opens a replacement for *name (files/replace_file.h: the file itself is
// replaced only when the stream is closed after a complete write), through
// "compress -c -f" when compression is on (the name gets ".Z" unless it ends
// in ".gz", ".z" or ".Z"; *name is then replaced by a new heap string). With
// compression off a name ending in one of those is written through gzip, so
// that it loads back (Replace_File_Through_Command tells the stream of a
// command). No shell is involved. NULL with errno set when there is no name
// or nothing could be opened (no message: see Report_Save_Open_Failure).
FILE *Open_Save_File(char **name);
// Closes a stream of Open_Save_File (waiting for the compression command)
// and puts the file in place; 0 when a write, the closing or the command
// failed, and the old file is then unchanged.
int Close_Save_File(FILE *file);
// Closes a stream of Open_Save_File after a failed write: the old file stays.
void Discard_Save_File(FILE *file);
// The "Write Failed!" popup for a save file that could not be opened.
void Report_Save_Open_Failure(void);

#endif
