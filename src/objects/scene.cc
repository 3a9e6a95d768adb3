#include "objects/scene.h"

unsigned char scene_changed = 0;
int target_renderer = 0;
int Instance_Counters[NUM_OBJECT_TYPES];

char *scene_file_name = NULL;
double scene_version = 1.01;
char *merge_file_name = NULL;

ColourVector ambient_light = {0.0f, 0.0f, 0.0f};
