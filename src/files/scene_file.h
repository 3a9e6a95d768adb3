// Opening a scene file (plain, or compressed and read through zcat) and
// reading it whole with the reader its first token asks for.
#ifndef KIVO_FILES_SCENE_FILE_H
#define KIVO_FILES_SCENE_FILE_H

#include <stdio.h>

// Set while the open scene stream is a pipe from zcat.
extern unsigned char load_through_pipe;

// What a load that replaces the scene needs: Clear_Scene (objects/clear.h).
// NULL: nothing is cleared.
struct SceneFileHooks {
    void (*clear_scene)(int full);
};
// The table is kept, not copied; NULL: none.
void Set_Scene_File_Hooks(const SceneFileHooks *hooks);

// Opens the scene file *name for reading: names ending ".gz", ".z" or ".Z"
// through zcat (run without a shell, the file on its standard input), whose
// output streams to the reader once zcat has accepted the whole file; a
// plain name that does not exist or cannot be read is tried again with ".Z"
// added, and *name is then replaced by that longer heap string. Only a
// regular file is read: a FIFO, a device or a directory is refused at once.
// NULL when nothing could be opened or zcat rejected the file or gave
// nothing; Scene_File_Failure then tells why, where there is more to say
// than that the file could not be opened.
FILE *Open_Scene_File(char **name);
// Why the last Open_Scene_File or Load_Scene_Stream gave up: NULL, or a
// text for the user's message (NOT_REGULAR_TEXT, or that the compressed
// data is damaged or cut short).
const char *Scene_File_Failure(void);
// Starts the scanner on the stream, reads the whole file with the reader its
// first token asks for, and closes the stream. True when the file held a
// scene and no error stopped its read.
bool Load_Scene_File(FILE *file, int merge);
// The same, clearing the scene first when asked, but only once the first
// token shows a scene file; false (nothing cleared, nothing read) otherwise.
// A compressed file whose read fails (an error in it, or zcat failing at
// the end) leaves the scene as it was before (false; Scene_File_Failure
// says so).
// *read_whole (when given): whether the reader ran without an error
// stopping it (false too when the file held no scene).
bool Load_Scene_Stream(FILE *file, int merge, bool clear_first, bool *read_whole = NULL);
// Closes a stream of Open_Scene_File.
void Close_Scene_File(FILE *file);

#endif
