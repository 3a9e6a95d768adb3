// Weak stand-in for the Radiance back end, which the dispatcher calls before
// it exists. The real definition replaces it at link time.
#include "export/export.h"

#define WEAK __attribute__((weak))

// Until that back end exists nothing is written and the export fails.
WEAK int Export_Radiance(FILE *, const char *, ExportScene *, int) { return 0; }
