// The floor above's side of model commands that must reach the windows: the
// view's redraw for the density levels' commands, the windows, Edit menus
// and base deletion that clearing the scene goes through, and the menus and
// redraw that follow the table of user bases.
#ifndef KIVO_APP_OBJECT_COMMANDS_H
#define KIVO_APP_OBJECT_COMMANDS_H

// Gives "Dense Wire" and "Thin Wire" the view's redraw (Set_Density_Hooks).
void Register_Density_Hooks(void);
// Gives Clear_Scene the windows' side (Set_Clear_Hooks).
void Register_Clear_Hooks(void);
// Gives the table of user bases its menus, edit test and redraw
// (Set_User_Base_Hooks).
void Register_User_Base_Hooks(void);

#endif
