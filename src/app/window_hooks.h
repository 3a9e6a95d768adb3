// The functions of the upper folders that lower ones call back: the views'
// edge drawer for the widgets' pictures, editing for the views, the CSG and
// aggregate windows and the File menu for the object dialogs. A lower folder
// never names a higher one; it keeps function pointers, filled here.
#ifndef KIVO_APP_WINDOW_HOOKS_H
#define KIVO_APP_WINDOW_HOOKS_H

// Start_Up calls it after Register_Model_Hooks; tests of the upper floors
// have it called before main.
void Register_Window_Hooks(void);

#endif
