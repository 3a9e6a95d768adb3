// The floor above's side of model commands that must reach the windows: the
// view's redraw for the density levels' commands, and the windows, Edit menus
// and base deletion that clearing the scene goes through.
#ifndef KIVO_APP_OBJECT_COMMANDS_H
#define KIVO_APP_OBJECT_COMMANDS_H

// Gives "Dense Wire" and "Thin Wire" the view's redraw (Set_Density_Hooks).
void Register_Density_Hooks(void);
// Gives Clear_Scene the windows' side (Set_Clear_Hooks).
void Register_Clear_Hooks(void);

#endif
