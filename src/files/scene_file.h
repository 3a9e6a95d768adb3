// Opening a scene file (plain, or compressed and read through zcat) and
// reading it whole with the reader its first token asks for.
#ifndef KIVO_FILES_SCENE_FILE_H
#define KIVO_FILES_SCENE_FILE_H

#include <stdio.h>
#include <sys/types.h>

struct ReadFollowUp;
struct Scene;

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
// first token asks for, and closes the stream. A load reads into the scene
// (the model's operations a read calls, on the base table, the layers, the
// declarations and the counters, act on the scene given), clearing it first
// (Clear_Scene with full set, objects/clear.h) when asked, but only once the
// first token shows a scene file; a merge reads into a record of its own
// and joins it to the scene once the whole file is read (Scene_Join,
// objects/scene.h). False (nothing cleared, nothing read) when the file
// holds no scene. A read that fails (an error in the file stops it, or zcat
// fails at the end) leaves the scene exactly as it was before (false; the
// stream's failure says why): a merge's never touched it; a load's is put
// back, its objects and sections, the windows' views, the counters that
// name new objects and layers, the target, camera, ambient light and
// declarations, and the changed flag, and only where no copy of the scene
// could be kept does the read's part stay.
// *read_whole (when given): whether the reader ran without an error
// stopping it (false too when the file held no scene).
// *follow_up (when given): what the windows must do now that the read has
// returned, the caller's to do and to free (files/scene_reader.h); for a
// load undone, what putting the scene back asks, and for a merge undone
// nothing. Without it the load does
// what a program without windows does: the trees read for the CSG window
// are freed with their leaves.
bool Load_Scene_Stream(SceneStream *stream, Scene *scene, int merge, bool clear_first,
                       bool *read_whole = NULL, ReadFollowUp *follow_up = NULL);
// The same for a file opened by other means, without clearing: true when
// the file held a scene and no error stopped its read.
bool Load_Scene_File(FILE *file, Scene *scene, int merge, ReadFollowUp *follow_up = NULL);
// Whether the token can begin a scene file: the current format's mark or a
// statement of a header-less file.
bool Begins_A_Scene(int token);
// Closes the stream (and waits for its zcat); nothing when it holds no file.
void Close_Scene_File(SceneStream *stream);

#endif
