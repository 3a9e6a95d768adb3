// Emptying the scene for Load, Reset and Clear Objects.
#ifndef KIVO_OBJECTS_CLEAR_H
#define KIVO_OBJECTS_CLEAR_H

// Frees the instances of the three windows; with full set also deletes the
// user bases, the layers above 1 and the scene's saved views. Clears
// scene_changed. Camera, ambient light, target, declarations and viewports stay.
void Clear_Scene(int full);
struct WindowInfo;
// Empties one window: its selection, its Edit menu and its instances (freed).
void Clear_Window_Instances(WindowInfo *window);
// Deletes every user base from the last table entry down to entry 12.
void Delete_All_Bases(void);

#endif
