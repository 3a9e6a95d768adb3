// Functions of later parts of the program that the core utilities call.
// Each has a weak stand-in in core.cc that the real definition replaces.
#ifndef KIVO_SEAMS_CORE_H
#define KIVO_SEAMS_CORE_H

#include <stdio.h>

// Writes the whole scene to an open stream and closes it.
void Write_Scene(FILE *file);

#endif
