// The numbers an export writes must be numbers its renderer reads: a value
// that is finite in the scene may still overflow once the back end or the
// renderer multiplies it (a matrix entry of 1e308 gives an infinite scale,
// an ambient colour beyond the float range an infinite level). These checks
// run before anything is written and name the first object that does not
// fit, so that no export reports success over a file its renderer refuses.
// Headless.
#ifndef KIVO_EXPORT_VALUE_LIMITS_H
#define KIVO_EXPORT_VALUE_LIMITS_H

#include "export/dispatch.h"

// The largest magnitude the target's readers hold, from its row of
// export/back_ends.h: POV-Ray, Rayshade and Radiance read doubles, RIB and
// VRML single floats; 0 for an unknown target.
double Export_Value_Limit(int target);

// NULL when every value the request's export uses, and the products the
// back ends and the renderer make of them, stay within the target's limit;
// else a new message (the caller frees it) naming the first object, the
// camera or the ambient light that does not.
char *Export_Values_Problem(const ExportScene *scene);

// The same for the export of one base on its own (OpenGL C, a VRML
// prototype), whose readers hold floats.
char *Export_Base_Values_Problem(BaseObject *base);

#endif
