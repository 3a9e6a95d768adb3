// The export layer's table of renderer targets.
#include "export/back_ends.h"

#include <float.h>
#include <stdlib.h>

#include "objects/allocation.h"

namespace {

// Each back end in the row's one form (defined here, so that the build can
// check that every renderer row names one).
int Write_POV(FILE *file, const char *, ExportScene *scene, int) { return Export_POV(file, scene); }
int Write_Rayshade(FILE *file, const char *, ExportScene *scene, int) {
    return Export_Rayshade(file, scene);
}
int Write_Radiance(FILE *file, const char *file_name, ExportScene *scene, int preview) {
    return Export_Radiance(file, file_name, scene, preview);
}
int Write_RenderMan(FILE *file, const char *file_name, ExportScene *scene, int preview) {
    return Export_RenderMan(file, file_name, scene, preview);
}
int Write_VRML(FILE *file, const char *, ExportScene *scene, int) {
    return Export_VRML(file, scene);
}

// Copies the malloc'd result of Shell_Quote into a std::string and frees it, so the line builders
// below can join quoted names without owning memory.
std::string Quoted(const std::string &text) {
    char *q = Shell_Quote(text.c_str());
    std::string out = q;
    free(q);
    return out;
}

// The renderers that read the scene from the file named last.
std::string Scene_Last(const PreviewCommand &c) {
    return c.command + " " + c.options + " " + Quoted(c.scene_name);
}

std::string POVray_Line(const PreviewCommand &c) {
    // The shell joins a quoted part to the letters before it, so -I'/tmp/a b.pov' reaches the
    // renderer as one argument even with the space in the name.
    return c.command + " -w" + std::to_string(c.width) + " -h" + std::to_string(c.height) + " -I" +
           Quoted(c.scene_name) + " -O" + Quoted(c.directory + "/preview.tga") + " " + c.options;
}

// The scene on standard input.
std::string Rayshade_Line(const PreviewCommand &c) {
    // The "<" stays outside the quotes, so the shell opens the scene file itself; the command line
    // therefore has to be run through a shell.
    return c.command + " " + c.options + " -O " + Quoted(c.directory + "/preview.rle") + " < " +
           Quoted(c.scene_name);
}

// Export_Back_End indexes this array directly by target number, so the order of the rows matters.
// The NoTarget row has a NULL write, which Export_Dispatch tests before calling.
constexpr ExportBackEnd back_ends[] = {
    {NoTarget, NULL, 0, false, NULL, "light", Scene_Last},
    {POVray, Write_POV, DBL_MAX, false, "POVRay does not exist on your system.", "light",
     POVray_Line},
    {Rayshade, Write_Rayshade, DBL_MAX, false, "Rayshade does not exist on your system.", "light",
     Rayshade_Line},
    {Radiance, Write_Radiance, DBL_MAX, true, "Radiance does not exist on your system.", "light",
     Scene_Last},
    // RenderMan reads single precision; the light of a preview shines along the view.
    {Renderman, Write_RenderMan, FLT_MAX, true,
     "A RenderMan renderer does not exist on your system.", "dirlight", Scene_Last},
    {VRML, Write_VRML, FLT_MAX, true, "A VRML browser does not exist on your system.", "light",
     Scene_Last},
};

constexpr bool Rows_Complete() {
    for (int i = 0; i < LastTarget; i++) {
        const ExportBackEnd &row = back_ends[i];
        if (row.target != i || !row.preview_light_base || !row.preview_line) return false;
        // Rows below FirstTarget may leave these fields empty; their light base and line builder
        // are still required by the check above.
        if (i >= FirstTarget && (!row.write || !row.missing_renderer || row.value_limit <= 0))
            return false;
    }
    return true;
}
static_assert(sizeof(back_ends) / sizeof(back_ends[0]) == LastTarget,
              "one back-end row per target");
static_assert(Rows_Complete(),
              "back-end row i must be target i, and every renderer target needs a back end");

}  // namespace

const ExportBackEnd *Export_Back_End(int target) {
    // The bounds are tested before the index is used, so -1 or LastTarget gives NULL. The row is
    // static and must not be freed.
    return target >= NoTarget && target < LastTarget ? &back_ends[target] : NULL;
}

char *Shell_Quote(const char *text) {
    std::string out = "'";
    for (const char *p = text ? text : ""; *p; p++) {
        // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
        // quote and reopens it: it's becomes 'it'\''s'. NULL or empty text gives '', still one
        // word.
        if (*p == '\'')
            out += "'\\''";
        else
            out += *p;
    }
    out += "'";
    return Strdup_Or_Exit(out.c_str());
}

char *Preview_Command_Line(int target, const char *command, const char *options, int width,
                           int height, const char *scene_name, const char *directory) {
    // A NULL directory becomes "." because the builders append "/preview.tga" or "/preview.rle";
    // an empty string would put the image in the root directory.
    PreviewCommand c = {command ? command : "",       options ? options : "",     width, height,
                        scene_name ? scene_name : "", directory ? directory : "."};
    // A number that is no target gets the plainest form.
    const ExportBackEnd *row = Export_Back_End(target);
    // preview_line needs no NULL test, as Rows_Complete has checked it for each row at build time.
    std::string line = row ? row->preview_line(c) : Scene_Last(c);
    return Strdup_Or_Exit(line.c_str());
}
