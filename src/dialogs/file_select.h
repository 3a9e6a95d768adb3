// The modal file selector: a prompt, an editable path, a list of the current
// directory's entries, and "Done" / "Cancel". Every file name the program
// asks the user for comes from here.
//
// The path and listing helpers below need no display; the dialog itself is
// in the same file but callers need no toolkit headers.
#ifndef KIVO_DIALOGS_FILE_SELECT_H
#define KIVO_DIALOGS_FILE_SELECT_H

#include <stddef.h>
#include <stdio.h>

// Declared as the toolkit declares them, so that this header stays light.
// (String is char * and Cardinal unsigned int, so File_Action fits the
// toolkit's action procedure type.)
typedef struct _WidgetRec *Widget;
union _XEvent;

// The longest name the text field holds. The buffers behind it have one byte
// more for the terminating NUL, which the text widget writes after the text.
#define FILE_NAME_LENGTH 260
#define FILE_NAME_SIZE (FILE_NAME_LENGTH + 1)

// Runs the dialog. Returns a private copy of the chosen name (strlen + 2
// bytes, the caller frees it) after "Done", NULL after "Cancel". The initial
// name may be NULL, empty, relative or absolute.
char *Choose_File(const char *initial_name, const char *prompt);

// The same dialog; after "Done" stores a private copy of the name in
// *name_out and returns the name opened with fopen(name, mode), or NULL with
// an "Error" popup when it cannot be opened (the name is stored all the
// same). After "Cancel" returns NULL and stores nothing. Mode "w" opens
// through Replace_File_Open (files/replace_file.h): the stream must be closed
// with Replace_File_Close, which puts the file in place.
FILE *Choose_Open_File(const char *initial_name, const char *prompt, const char *mode,
                       char **name_out);

// Action bound to Return in the dialog's text field: acts as "Done".
void File_Action(Widget widget, union _XEvent *event, char **params, unsigned int *num_params);

// --- Pieces without a display -------------------------------------------

// Normalises an absolute path in place: runs of "/" become one, "/./" and
// a trailing "/." go, "dir/../" and a trailing "dir/.." go with their
// directory (at the root the ".." is dropped), and an empty result becomes
// "/". size is the capacity of path (at least strlen + 1).
void Normalise_Path(char *path, size_t size);

// Copies at most size - 1 bytes of source into out, always terminated.
// Returns 0 when source had to be cut.
int Copy_Bounded(char *out, size_t size, const char *source);

// 1 when path names an existing directory.
int Names_Directory(const char *path);

// Fills the name text for a run from the caller's initial name: an absolute
// name is copied (cut at the text's capacity) and its part before the last
// "/" becomes the current directory ("/" for a name in the root); any other
// name is put after working_directory and a "/" (only the directory when
// the name is NULL or empty) and the current directory stays. The text is
// normalised. text and directory have the capacities text_size and
// directory_size.
void Fill_Name_Text(char *text, size_t text_size, char *directory, size_t directory_size,
                    const char *initial_name, const char *working_directory);

// The entries of one directory as shown: private copies, directories with a
// trailing "/". entries always has room for a NULL after the last entry.
struct FileListing {
    char **entries;
    int count;
    int capacity;
};

// Reads the directory into listing, replacing (and freeing) what it held,
// and sorts it. Entries that stat cannot query are left out. Returns 0, with
// errno set and the listing untouched, when the directory cannot be opened.
int Read_Directory(const char *directory, FileListing *listing);

// "./" first, then "../", then everything else in strcmp order. Takes two
// char ** as qsort passes them.
int Compare_Listing_Entries(const void *a, const void *b);

// Frees the entries and the array and empties the record.
void Free_Listing(FileListing *listing);

#endif
