// Opening a file the program reads (a scene, the defaults, an OFF file):
// only a regular file is read. A FIFO, a device or a directory is refused at
// once: the open never waits for a writer, and nothing endless (/dev/zero)
// is ever read.
#ifndef KIVO_FILES_REGULAR_FILE_H
#define KIVO_FILES_REGULAR_FILE_H

#include <stdio.h>

// A descriptor open for reading on the regular file name, or -1 with errno
// set; *not_regular (when given) tells whether the file exists but is none.
int Open_Regular_Fd(const char *name, bool *not_regular = NULL);
// The same as a stdio stream.
FILE *Open_Regular_File(const char *name, bool *not_regular = NULL);

// The words the readers' messages give for a refused file.
#define NOT_REGULAR_TEXT "not a regular file"

#endif
