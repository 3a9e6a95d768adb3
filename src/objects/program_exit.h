// The orderly exit (removing the program's temporary files) and the
// emergency save to "kivo.save" on exhausted memory, a fatal X error or a
// signal.
#ifndef KIVO_OBJECTS_PROGRAM_EXIT_H
#define KIVO_OBJECTS_PROGRAM_EXIT_H

[[noreturn]] void Emergency_Save(int quiet);
// The entry for signal and X error handlers: the same save, but with popups
// suppressed so that nothing tries to run a dialog from inside the handler.
[[noreturn]] void Emergency_Save_From_Handler(int quiet);
// While set, Popup_Error writes to standard error instead of showing a dialog.
void Set_Popups_Suppressed(int on);
int Popups_Suppressed(void);
void Add_Temporary_File(const char *name);
void Remove_Temporary_Files(void);
[[noreturn]] void Clean_Exit(int status);

// Forgets the temporary-file list (without deleting the files) and clears the
// popup suppression, so tests can start from a clean state.
void Program_Exit_Reset(void);

#endif
