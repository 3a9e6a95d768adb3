// Replacing a user's file safely: the bytes go to a new file beside the
// target, which is renamed over it only once every write has succeeded, so a
// failed write (full disk, a dead compression command) leaves the old file as
// it was.
#ifndef KIVO_FILES_REPLACE_FILE_H
#define KIVO_FILES_REPLACE_FILE_H

#include <stdio.h>
#include <sys/types.h>

// Opens a new, exclusively created file (O_CREAT|O_EXCL, unique name) in the
// directory of the file `name` finally names (a symbolic link, also a chain
// or a dangling one, is followed to the file it names, so the link stays a
// link), to be renamed over it by Replace_File_Close. The new file takes the
// old file's permission bits when it exists (else 0666 & ~umask). Returns
// NULL with errno set on failure, also for an existing file the caller may
// not write (EACCES). A target that exists but is not a regular
// file (a device such as /dev/null, a FIFO) cannot be replaced: it is opened
// and written in place.
FILE *Replace_File_Open(const char *name);

// For a stream from Replace_File_Open: when ok is non-zero and every write,
// fflush, fsync and fclose succeeded, renames the temporary file over the
// target and returns 1; otherwise removes the temporary file, leaves the
// target byte for byte unchanged and returns 0. Any other stream is fclose'd
// and the result is ok && the close succeeded. NULL gives 0.
int Replace_File_Close(FILE *file, int ok);

// Like Replace_File_Open, but the bytes reach the file through a compression
// command's standard input (the command runs without a shell: argv[0] is the
// program, its stdout is the temporary file); Replace_File_Close then also
// requires the command's exit status 0.
FILE *Replace_File_Open_Compressed(const char *name, const char *const argv[]);

// 1 for an open stream of Replace_File_Open_Compressed (its bytes go to the
// command), 0 for any other.
int Replace_File_Through_Command(FILE *file);

// Starts argv[0] (looked up on PATH, no shell) with `input` as its standard
// input and `output` as its standard output, and with SIGPIPE at its default
// action even while this program ignores it, so that a command whose reader
// has gone ends quietly. 0 with *child set, or the error number.
int Spawn_Command(const char *const argv[], int input, int output, pid_t *child);

#endif
