// The Radiance options' line of a scene file's target section.
#ifndef KIVO_FILES_RADIANCE_OPTIONS_WRITER_H
#define KIVO_FILES_RADIANCE_OPTIONS_WRITER_H

#include <stdio.h>

#include "objects/radiance_options.h"

// The options as they are written and exported: a copy whose unset texts
// (a scene whose options were never set) are those of the starting values,
// zone and exposure "" and indirect "0". The texts are not copied.
RadianceOptions Radiance_Options_As_Set(const RadianceOptions *options);

// The options as one line (the scene writer has written "Radiance " before):
// zone, the zone and exposure texts, the three levels and the indirect text,
// the texts through the scene writer's string routine. Its last write's result.
int Write_Radiance_Options(FILE *file, const RadianceOptions *options);

#endif
