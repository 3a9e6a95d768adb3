// Weak stand-ins; the scene writer's own definition takes their place.
#include "seams/core.h"

// Until the writer exists the stream is only closed, as the writer would do.
__attribute__((weak)) void Write_Scene(FILE *file) {
    if (file) fclose(file);
}
