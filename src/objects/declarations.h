// The program-wide declarations per target renderer: texts that scene files
// keep and exports write ahead of the objects.
#ifndef KIVO_OBJECTS_DECLARATIONS_H
#define KIVO_OBJECTS_DECLARATIONS_H

#include <stdio.h>

#include "objects/attributes.h"
#include "objects/scene.h"

// One declarations text per TargetRenderer, NULL or owned by the table.
// Entry 0 is unused; every target's entry is kept as edited and goes into
// the scene file's "Declare" block (files/declarations_writer.h).
// The table is the scene record's `Declarations` (objects/scene.h).

// NULL text: clears the entry unless append is set. With append and an
// existing entry the text is added to its end; otherwise the entry becomes a
// copy of the text. A target outside the table is ignored.
void Set_Declarations(Scene *scene, int target, const char *text, int append);
// Frees the entry and sets it to NULL.
void Clear_Declarations(Scene *scene, int target);

#endif
