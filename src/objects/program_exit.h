// The orderly exit (removing the program's temporary files) and the
// emergency save to "kivo.save" on exhausted memory, a fatal X error or a
// signal.
#ifndef KIVO_OBJECTS_PROGRAM_EXIT_H
#define KIVO_OBJECTS_PROGRAM_EXIT_H

#include <stdio.h>

// Writes the scene to "kivo.save" in the working directory and ends the
// program. The old "kivo.save" is replaced only by a complete new one (the
// scene goes to ".kivo.save.saving" first, which is synced and renamed over
// it); a save that fails says so on standard error even when quiet, and
// leaves the old file whole. The program then ends with status 1, or, after
// Emergency_Save_For_Signal, as the signal itself ends it; never through
// abort(), so no core file. Temporary files stay for the user to recover.
[[noreturn]] void Emergency_Save(int quiet);
// What writes the scene's sections to the open save file: 1 when all were
// written. Connect_Model_Layers sets the scene writer; with none the save fails.
void Set_Emergency_Save_Writer(int (*write_scene)(FILE *file));
// The entry for signal and X error handlers: the same save, but with popups
// suppressed so that nothing tries to run a dialog from inside the handler.
[[noreturn]] void Emergency_Save_From_Handler(int quiet);
// The save for SIGHUP or SIGTERM (quiet, popups suppressed), after which the
// signal's default action ends the program.
[[noreturn]] void Emergency_Save_For_Signal(int signal_number);

// Records a signal whose emergency save is due; safe in a signal handler.
void Note_Emergency_Signal(int signal_number);
// The signal recorded, 0 when none: code that waits in a system call gives
// up the wait when an interrupted call finds one, so the save can run.
int Emergency_Signal_Pending(void);

// While set, Popup_Error writes to standard error instead of showing a dialog.
void Set_Popups_Suppressed(int on);
int Popups_Suppressed(void);
void Add_Temporary_File(const char *name);
void Remove_Temporary_Files(void);
[[noreturn]] void Clean_Exit(int status);

// Forgets the temporary-file list (without deleting the files), the signal
// recorded and the popup suppression, so tests can start from a clean state.
void Program_Exit_Reset(void);

#endif
