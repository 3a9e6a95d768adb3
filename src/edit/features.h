// The editor's side of the feature classes: the routines it puts into the
// class table (objects/features.h) at start-up, the hit tests that ignore the
// pointer, and the reset of what the first drawings put into the table.
#ifndef KIVO_EDIT_FEATURES_H
#define KIVO_EDIT_FEATURES_H

#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/geometry.h"
#include "objects/objects.h"

// Fills the drawing, hit-test, drag and constraint slots of every class.
void Register_Feature_Classes(void);

// Hit tests that ignore the pointer.
unsigned char Always_True(int x, int y, int index, EditInfo *edit);
unsigned char Always_False(int x, int y, int index, EditInfo *edit);

// Forgets what the first drawings put into the class table (GCs), for tests.
void Features_Reset(void);

#endif
