// The functions of the floor above that the model calls back: a redraw after
// a load, the windows a scene file fills, the dialogs an export asks through,
// a type's create-features method. The model never names this floor; it
// keeps tables of function pointers that are filled here at start-up.
#ifndef KIVO_APP_MODEL_HOOKS_H
#define KIVO_APP_MODEL_HOOKS_H

// Fills every model hook table, the model's own layers' (Connect_Model_Layers)
// first. Start_Up calls it before anything else; tests of the upper floors
// have it called before main.
void Register_Model_Hooks(void);

#endif
