// The two dialogs of user-defined bases: "Modify" (a CSG base that still has
// instances: copy its tree, modify its instances, or cancel) and the modal
// "Format" choice of a base export.
#ifndef KIVO_OBJECT_DIALOGS_BASE_DIALOGS_H
#define KIVO_OBJECT_DIALOGS_BASE_DIALOGS_H

#include <X11/Intrinsic.h>

#include "objects/objects.h"

// Pops up "Modify" for the base; "Modify Instances" is sensitive or not. Its
// buttons answer through Modify_Base_Answer.
void Popup_Modify_Dialog(BaseObject *base, int modify_instances_sensitive);
// Asks in "Format" (local loop) and returns the BaseExportFormat chosen (1 to 5).
int Choose_Export_Format(BaseObject *base);

// The dialogs' shells (NULL until built).
Widget Modify_Shell(void);
Widget Format_Shell(void);
// Forgets both dialogs, for tests.
void Base_Dialogs_Reset(void);

#endif
