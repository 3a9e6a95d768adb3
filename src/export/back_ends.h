// The export layer's row of each renderer target: the back end that writes
// the file and what the value checks and the preview need of the target. Row
// i is target i (objects/targets.h holds the rest of the target's row); the
// build refuses a table without a row per target or a renderer row without
// a back end.
#ifndef KIVO_EXPORT_BACK_ENDS_H
#define KIVO_EXPORT_BACK_ENDS_H

#include <stdio.h>

#include <string>

#include "export/dispatch.h"
#include "objects/targets.h"

// What a preview's command line is made of.
struct PreviewCommand {
    std::string command;     // the renderer's command text, shell text
    std::string options;     // its options text, shell text
    int width, height;       // the image size
    std::string scene_name;  // the temporary export
    std::string directory;   // where the renderer's image goes
};

struct ExportBackEnd {
    TargetRenderer target;
    // Writes the request into the open stream; the file name and the preview
    // flag serve the back ends that write files beside it. Non-zero on
    // success. NULL: the number has nothing to write.
    int (*write)(FILE *file, const char *file_name, ExportScene *scene, int preview);
    // The largest magnitude the renderer reads back; 0: no check.
    double value_limit;
    // The file holds a camera also when the scene's is undefined.
    bool camera_always_written;
    // Shown when the renderer has no command to preview with.
    const char *missing_renderer;
    // The built-in base of the light a preview without lights gets.
    const char *preview_light_base;
    // The preview's command line for the temporary export.
    std::string (*preview_line)(const PreviewCommand &command);
};

// The row of a number from NoTarget to LastTarget - 1, else NULL.
const ExportBackEnd *Export_Back_End(int target);

// The text as one single-quoted shell word (new string).
char *Shell_Quote(const char *text);
// The renderer's command line for the temporary file (new string); the
// file names are single shell words, the command and options texts shell text.
char *Preview_Command_Line(int target, const char *command, const char *options, int width,
                           int height, const char *scene_name, const char *directory);

#endif
