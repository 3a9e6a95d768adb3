// Opening a scene file (plain, or compressed and read through zcat) and
// reading it whole with the reader its first token asks for.
#ifndef KIVO_FILES_SCENE_FILE_H
#define KIVO_FILES_SCENE_FILE_H

#include <stdio.h>
#include <sys/types.h>

// An open scene file: the stream the scanner reads, and for a compressed
// file the zcat that writes it. Made by Open_Scene_File (or
// Plain_Scene_Stream), taken by Load_Scene_Stream or Close_Scene_File.
struct SceneStream {
    FILE *file = NULL;          // NULL: nothing could be opened
    bool through_pipe = false;  // file is zcat's output, until the close
    pid_t child = -1;           // that zcat, -1 once waited for (or none)
    bool failed = false;        // zcat's status at the close was not success
    // Why the open or the load gave up: NULL, or a text for the user's
    // message (NOT_REGULAR_TEXT, the system's text for the open's error,
    // that the compressed data is damaged or cut short, or the message of
    // the error that stopped the read, kept in stopped_by).
    const char *failure = NULL;
    char stopped_by[160] = "";
    // The read went to its end, but dropped a record, skipped a token or
    // changed a value on the way (failure then holds the first message):
    // the scene holds the file in part.
    bool in_part = false;
};

// What a load that replaces the scene needs: Clear_Scene (objects/clear.h),
// and what putting back the scene after a failed read needs: the CSG window
// that read made (it was not there before) goes again. NULL: nothing is
// cleared (and nothing put back), no window goes.
struct SceneFileHooks {
    void (*clear_scene)(int full);
    void (*drop_csg_window)(void);
};
// The table is kept, not copied; NULL: none.
void Set_Scene_File_Hooks(const SceneFileHooks *hooks);

// Opens the scene file *name for reading: names ending ".gz", ".z" or ".Z"
// through zcat (run without a shell, the file on its standard input), whose
// output streams to the reader once zcat has accepted the whole file; a
// plain name that does not exist or cannot be read is tried again with ".Z"
// added, and *name is then replaced by that longer heap string. Only a
// regular file is read: a FIFO, a device or a directory is refused at once.
// The stream's file is NULL when nothing could be opened or zcat rejected
// the file or gave nothing; its failure then tells why, where there is more
// to say than that the file could not be opened (a file that does not exist
// under either name has none).
SceneStream Open_Scene_File(char **name);
// The stream of a file opened by other means (a plain file, a pipe, a
// stream over memory): closing it closes the file.
SceneStream Plain_Scene_Stream(FILE *file);
// Starts a scanner on the stream, reads the whole file with the reader its
// first token asks for, and closes the stream, clearing the scene first
// when asked, but only once the first token shows a scene file; false
// (nothing cleared, nothing read) otherwise. A read that fails (an error in
// the file stops it, or zcat fails at the end) leaves the scene exactly as
// it was before: its objects and sections, the windows' views, the CSG
// window's existence, the counters that name new objects and layers, the
// target, camera, ambient light and declarations, and the changed flag
// (false; the stream's failure says why). Without the clearing hook the
// read's part stays.
// *read_whole (when given): whether the reader ran without an error
// stopping it (false too when the file held no scene).
bool Load_Scene_Stream(SceneStream *stream, int merge, bool clear_first, bool *read_whole = NULL);
// The same for a file opened by other means, without clearing: true when
// the file held a scene and no error stopped its read.
bool Load_Scene_File(FILE *file, int merge);
// Closes the stream (and waits for its zcat); nothing when it holds no file.
void Close_Scene_File(SceneStream *stream);

#endif
