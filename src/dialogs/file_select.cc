// The modal file selector and the path and listing helpers behind it.
#include "dialogs/file_select.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/List.h>
#include <X11/Xaw/TextSrc.h>
#include <X11/Xaw/Viewport.h>

#include "files/replace_file.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"

// --- Paths ----------------------------------------------------------------

// Removes the bytes [from, to) of s.
static void Remove_Span(char *s, size_t from, size_t to) {
    memmove(s + from, s + to, strlen(s + to) + 1);
}

// Start of the segment that ends just before the "/" at index slash,
// including that segment's own leading "/" (0 when it has none).
static size_t Segment_Start(const char *path, size_t slash) {
    if (slash == 0) return 0;  // the root: no segment before it
    size_t j = slash;
    while (j > 0 && path[j - 1] != '/') j--;
    return j > 0 ? j - 1 : 0;
}

static int Ends_With(const char *s, size_t n, const char *tail) {
    size_t t = strlen(tail);
    return n >= t && memcmp(s + n - t, tail, t) == 0;
}

void Normalise_Path(char *path, size_t size) {
    if (!path || size == 0) return;

    // Runs of "/" become one.
    char *w = path;
    for (const char *r = path; *r; r++) {
        if (*r == '/' && w > path && w[-1] == '/') continue;
        *w++ = *r;
    }
    *w = '\0';

    // "/./" becomes "/", a trailing "/." goes.
    char *p;
    while ((p = strstr(path, "/./")) != NULL)
        Remove_Span(path, (size_t)(p - path), (size_t)(p - path) + 2);
    size_t n;
    while (Ends_With(path, n = strlen(path), "/.")) path[n - 2] = '\0';

    // "segment/../" becomes "/", left to right; a trailing "segment/.." goes.
    while ((p = strstr(path, "/../")) != NULL) {
        size_t slash = (size_t)(p - path);
        size_t start = Segment_Start(path, slash);
        path[start] = '/';
        Remove_Span(path, start + 1, slash + 4);
    }
    while (Ends_With(path, n = strlen(path), "/..")) path[Segment_Start(path, n - 3)] = '\0';

    if (path[0] == '\0' && size >= 2) strcpy(path, "/");
}

int Copy_Bounded(char *out, size_t size, const char *source) {
    if (!out || size == 0) return 0;
    if (!source) source = "";
    size_t n = strlen(source);
    int whole = n < size;
    if (!whole) n = size - 1;
    memcpy(out, source, n);
    out[n] = '\0';
    return whole;
}

// directory + "/" + name in a block sized from the texts (with one spare
// byte, so the result can be normalised in place); the caller frees it.
static char *Joined_Copy(const char *directory, const char *name) {
    size_t d = strlen(directory), m = strlen(name);
    char *out = (char *)Alloc_Or_Exit(d + m + 3);
    memcpy(out, directory, d);
    out[d] = '/';
    memcpy(out + d + 1, name, m + 1);
    return out;
}

int Names_Directory(const char *path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void Fill_Name_Text(char *text, size_t text_size, char *directory, size_t directory_size,
                    const char *initial_name, const char *working_directory) {
    char *full;
    if (initial_name && initial_name[0] == '/') {
        full = Strdup_Or_Exit(initial_name);
        // A directory that does not fit is not cut down to some other
        // directory: the old one stays.
        size_t last = (size_t)(strrchr(initial_name, '/') - initial_name);
        if (last == 0) last = 1;
        if (last < directory_size) {
            memcpy(directory, initial_name, last);
            directory[last] = '\0';
        }
    } else {
        const char *name = initial_name ? initial_name : "";
        full = Joined_Copy(working_directory ? working_directory : ".", name);
    }
    // Normalised before it is cut, so a long but redundant name still fits.
    Normalise_Path(full, strlen(full) + 2);
    Copy_Bounded(text, text_size, full);
    Normalise_Path(text, text_size);
    free(full);
}

// --- Listings -------------------------------------------------------------

static int Entry_Rank(const char *entry) {
    if (strcmp(entry, "./") == 0) return 0;
    if (strcmp(entry, "../") == 0) return 1;
    return 2;
}

int Compare_Listing_Entries(const void *a, const void *b) {
    const char *x = *(const char *const *)a;
    const char *y = *(const char *const *)b;
    int rx = Entry_Rank(x), ry = Entry_Rank(y);
    if (rx != ry || rx < 2) return rx - ry;
    return strcmp(x, y);
}

void Free_Listing(FileListing *listing) {
    if (!listing) return;
    for (int i = 0; i < listing->count; i++) free(listing->entries[i]);
    free(listing->entries);
    listing->entries = NULL;
    listing->count = listing->capacity = 0;
}

// Appends a copy of name (with "/" when is_directory), keeping a NULL after
// the last entry.
static void Append_Entry(FileListing *listing, const char *name, int is_directory) {
    if (listing->count + 1 >= listing->capacity) {
        listing->capacity = Grow_Capacity(listing->capacity, listing->count + 2, 10);
        listing->entries = More(listing->entries, char *, listing->capacity);
    }
    size_t n = strlen(name);
    char *entry = (char *)Alloc_Or_Exit(n + 2);
    memcpy(entry, name, n);
    if (is_directory) entry[n++] = '/';
    entry[n] = '\0';
    listing->entries[listing->count++] = entry;
    listing->entries[listing->count] = NULL;
}

int Read_Directory(const char *directory, FileListing *listing) {
    if (!directory || !listing) {
        errno = EINVAL;
        return 0;
    }
    DIR *dir = opendir(directory);
    if (!dir) return 0;

    FileListing fresh = {NULL, 0, 0};
    struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) {
        char *path = Joined_Copy(directory, entry->d_name);
        Normalise_Path(path, strlen(path) + 2);
        struct stat st;
        int known = stat(path, &st) == 0;
        free(path);
        if (known) Append_Entry(&fresh, entry->d_name, S_ISDIR(st.st_mode));
    }
    closedir(dir);

    if (fresh.count > 1)
        qsort(fresh.entries, (size_t)fresh.count, sizeof(char *), Compare_Listing_Entries);
    if (!fresh.entries) {
        // Even an empty listing ends in a NULL the List widget can count up to.
        fresh.capacity = 10;
        fresh.entries = New(char *, fresh.capacity);
        fresh.entries[0] = NULL;
    }
    Free_Listing(listing);
    *listing = fresh;
    return 1;
}

// --- The dialog -----------------------------------------------------------

// The name text is edited in place by the text field, which holds at most
// FILE_NAME_LENGTH characters and writes its NUL after them.
static char name_text[FILE_NAME_SIZE];
static char current_directory[FILE_NAME_SIZE];
static FileListing listing = {NULL, 0, 0};

static Widget file_shell = NULL;
static Widget file_label = NULL;
static Widget file_text = NULL;
static Widget file_list = NULL;

static volatile int dialog_result = 0;  // 0 up, 1 Done, 2 Cancel
static int dialog_running = 0;

static void Forget_File_Dialog(Widget, XtPointer, XtPointer) {
    file_shell = file_label = file_text = file_list = NULL;
    // The List widget that showed these strings is gone with the shell.
    Free_Listing(&listing);
    if (dialog_running) dialog_result = 2;
}

// The process's working directory in a private block, or "." when it cannot
// be had.
static char *Working_Directory(void) {
    size_t size = PATH_MAX + 1;
    char *buffer = (char *)Alloc_Or_Exit(size);
    if (!getcwd(buffer, size)) strcpy(buffer, ".");
    return buffer;
}

static void Show_Name_Text(void) {
    XtVaSetValues(file_text, XtNstring, name_text, NULL);
    XawTextSetInsertionPoint(file_text, (XawTextPosition)strlen(name_text));
}

// Makes sure the name text ends where the field's text ends.
static void Terminate_Name_Text(void) {
    name_text[FILE_NAME_LENGTH] = '\0';
    Widget source = XawTextGetSource(file_text);
    XawTextPosition last = XawTextSourceScan(source, 0, XawstAll, XawsdRight, 1, True);
    if (last >= 0 && last <= FILE_NAME_LENGTH) name_text[last] = '\0';
}

// Lists directory in the List widget; on failure rings the bell, tells the
// user why and keeps the old listing.
static int Show_Listing(const char *directory) {
    if (!Read_Directory(directory, &listing)) {
        int error = errno;
        XBell(XtDisplay(file_shell), 0);
        Popup_Error(Error_String(error), file_shell, "Error");
        return 0;
    }
    XawListChange(file_list, (const char **)listing.entries, listing.count, 0, True);
    return 1;
}

static void Pick_Callback(Widget, XtPointer, XtPointer call_data) {
    XawListReturnStruct *pick = (XawListReturnStruct *)call_data;
    if (!pick || !pick->string) return;
    size_t n = strlen(pick->string);
    int is_directory = n > 0 && pick->string[n - 1] == '/';

    char *path = Joined_Copy(current_directory, pick->string);
    Normalise_Path(path, strlen(path) + 2);
    // A path too long for the field would be cut into a different name.
    if (strlen(path) > FILE_NAME_LENGTH) {
        free(path);
        XBell(XtDisplay(file_shell), 0);
        return;
    }
    strcpy(name_text, path);
    free(path);

    // The listing (and with it pick->string) is replaced here.
    if (is_directory && Show_Listing(name_text)) strcpy(current_directory, name_text);
    Show_Name_Text();
}

static void Accept_Name(void) {
    if (!file_shell || !dialog_running || dialog_result != 0) return;
    Terminate_Name_Text();
    if (Names_Directory(name_text)) {
        XBell(XtDisplay(file_shell), 0);
        return;
    }
    XtPopdown(file_shell);
    dialog_result = 1;
}

static void Done_Callback(Widget, XtPointer, XtPointer) { Accept_Name(); }

static void Cancel_Callback(Widget, XtPointer, XtPointer) {
    if (!dialog_running || dialog_result != 0) return;
    XtPopdown(file_shell);
    dialog_result = 2;
}

void File_Action(Widget, union _XEvent *, char **, unsigned int *) { Accept_Name(); }

static int Outer_Height(Widget w) {
    Dimension height = 0, border = 0;
    XtVaGetValues(w, XtNheight, &height, XtNborderWidth, &border, NULL);
    return (int)height + 2 * (int)border;
}

static void Build_File_Dialog(void) {
    Widget parent = Main_Shell();
    XtAppContext app = XtWidgetToApplicationContext(parent);
    // Registered here as well, so the dialog works wherever it is built.
    static XtActionsRec actions[] = {{(String) "File_Action", File_Action}};
    XtAppAddActions(app, actions, XtNumber(actions));

    file_shell = XtVaCreatePopupShell("fileShell", transientShellWidgetClass, parent, XtNtitle,
                                      "File Select", XtNallowShellResize, True, NULL);
    XtAddCallback(file_shell, XtNdestroyCallback, Forget_File_Dialog, NULL);

    int shell_width = 200, shell_height = 400;
    Shell_Geometry_Size(file_shell, &shell_width, &shell_height);

    Widget form = XtVaCreateManagedWidget("fileForm", formWidgetClass, file_shell, NULL);
    int distance = 4;
    XtVaGetValues(form, XtNdefaultDistance, &distance, NULL);
    int inner = shell_width - 2 * distance - 2;
    if (inner < 1) inner = 1;
    Dimension width = (Dimension)inner;

    file_label = XtVaCreateManagedWidget("fileLabel", labelWidgetClass, form, XtNresizable, True,
                                         XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop,
                                         XawChainTop, XtNbottom, XawChainTop, XtNwidth, width,
                                         XtNborderWidth, 0, XtNlabel, "", NULL);

    file_text = XtVaCreateManagedWidget(
        "fileText", asciiTextWidgetClass, form, XtNleft, XawChainLeft, XtNright, XawChainRight,
        XtNtop, XawChainTop, XtNbottom, XawChainTop, XtNwidth, width, XtNfromVert, file_label,
        XtNeditType, XawtextEdit, XtNuseStringInPlace, True, XtNstring, name_text, XtNlength,
        FILE_NAME_LENGTH, XtNresize, XawtextResizeWidth, NULL);
    Fit_Text_Field_Height(file_text, 0);
    XtOverrideTranslations(file_text, XtParseTranslationTable(":<Key>Return: File_Action()"));

    Widget viewport = XtVaCreateManagedWidget(
        "fileViewport", viewportWidgetClass, form, XtNresizable, False, XtNleft, XawChainLeft,
        XtNright, XawChainRight, XtNtop, XawChainTop, XtNbottom, XawChainBottom, XtNwidth, width,
        XtNfromVert, file_text, XtNallowVert, True, NULL);

    file_list = XtVaCreateManagedWidget("fileList", listWidgetClass, viewport, XtNdefaultColumns, 1,
                                        XtNforceColumns, True, XtNverticalList, True, XtNwidth,
                                        width, NULL);
    XtAddCallback(file_list, XtNcallback, Pick_Callback, NULL);

    Widget buttons[2];
    buttons[0] = XtVaCreateManagedWidget("fileDone", commandWidgetClass, form, XtNlabel, "Done",
                                         XtNresizable, True, XtNtop, XawChainBottom, XtNbottom,
                                         XawChainBottom, XtNleft, XawChainLeft, XtNright,
                                         XawChainLeft, XtNfromVert, viewport, NULL);
    XtAddCallback(buttons[0], XtNcallback, Done_Callback, NULL);
    buttons[1] = XtVaCreateManagedWidget(
        "fileCancel", commandWidgetClass, form, XtNlabel, "Cancel", XtNresizable, True, XtNtop,
        XawChainBottom, XtNbottom, XawChainBottom, XtNleft, XawChainLeft, XtNright, XawChainLeft,
        XtNfromVert, viewport, XtNfromHoriz, buttons[0], NULL);
    XtAddCallback(buttons[1], XtNcallback, Cancel_Callback, NULL);
    Equalise_Widths(buttons, 2);

    // The list takes the height the other rows leave, so that the form's
    // own layout already fits the shell and the buttons stay in sight.
    int rows = Outer_Height(file_label) + Outer_Height(file_text) + Outer_Height(buttons[0]);
    Dimension viewport_border = 0;
    XtVaGetValues(viewport, XtNborderWidth, &viewport_border, NULL);
    int list_height = shell_height - 5 * distance - rows - 2 * (int)viewport_border;
    if (list_height < 20) list_height = 20;
    XtVaSetValues(viewport, XtNheight, (Dimension)list_height, NULL);

    XtRealizeWidget(file_shell);

    char *working = Working_Directory();
    // A directory too long for the buffer is listed as "." rather than cut.
    if (strlen(working) > FILE_NAME_LENGTH)
        strcpy(current_directory, ".");
    else
        strcpy(current_directory, working);
    free(working);
}

// One run of the dialog: 1 after "Done", 0 after "Cancel".
static int Run_File_Dialog(const char *initial_name, const char *prompt) {
    if (dialog_running || !Main_Shell()) {
        // Only one selector at a time; and none without a window to put it on.
        if (Main_Shell()) XBell(XtDisplay(Main_Shell()), 0);
        return 0;
    }
    if (!file_shell) Build_File_Dialog();

    XtVaSetValues(file_label, XtNlabel, prompt ? prompt : "", NULL);
    char previous_directory[FILE_NAME_SIZE];
    strcpy(previous_directory, current_directory);
    char *working = Working_Directory();
    Fill_Name_Text(name_text, sizeof name_text, current_directory, sizeof current_directory,
                   initial_name, working);
    free(working);
    Show_Name_Text();
    // The directory of an initial name that cannot be listed does not
    // become current: picks would be joined to it.
    if (!Show_Listing(current_directory) && file_shell)
        strcpy(current_directory, previous_directory);

    dialog_result = 0;
    dialog_running = 1;
    if (file_shell) {
        Place_At_Pointer(file_shell, 0);
        XtPopup(file_shell, XtGrabExclusive);
        Run_Modal_Loop(XtWidgetToApplicationContext(file_shell), &dialog_result, 0);
    } else {
        dialog_result = 2;  // the main shell went away while an error was shown
    }
    dialog_running = 0;
    return dialog_result == 1;
}

char *Choose_File(const char *initial_name, const char *prompt) {
    if (!Run_File_Dialog(initial_name, prompt)) return NULL;
    return Strdup_Or_Exit(name_text);
}

FILE *Choose_Open_File(const char *initial_name, const char *prompt, const char *mode,
                       char **name_out) {
    if (!Run_File_Dialog(initial_name, prompt)) return NULL;
    // Writing makes a replacement that appears only when it is closed
    // after a complete write, so a failed or abandoned one spoils nothing.
    FILE *file = mode && strcmp(mode, "w") == 0 ? Replace_File_Open(name_text)
                                                : fopen(name_text, mode ? mode : "r");
    int error = errno;
    if (name_out) *name_out = Strdup_Or_Exit(name_text);
    if (!file) {
        Popup_Error(Error_String(error), file_shell, "Error");
        return NULL;
    }
    return file;
}
