// The scene-wide sections of a scene file: view blocks and saved views,
// declarations and includes, the camera, layers, the ambient light and the
// skipped options.
#include "files/scene_reader.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "files/scene_reader_shared.h"
#include "objects/scene.h"
#include "objects/radiance_options.h"
#include "files/scanner.h"
#include "objects/targets.h"
#include "objects/camera.h"
#include "objects/camera_object.h"
#include "objects/declarations.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/saved_views.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

// ---- scene-wide sections ----

int Read_Viewport(SceneRead *read, Viewport *dest, const char *name, ObjectInstance *axes) {
    // Keywords may come in any order and the last of a repeated one wins; the first token that is
    // none of them ends the block and goes back to the caller as the token after it. A value that
    // fails to read returns 0 before dest or the saved views are touched.
    Viewport v;
    memset(&v, 0, sizeof(v));
    // A field whose keyword is missing from the block keeps the value it has after this call.
    Init_Viewport(&v);
    int t, i, j;
    for (;;) {
        t = Next_Token(read);
        switch (t) {
            case LEX_LOOKFROM:
                if (!Read_Single_Vector(read, &v.view_from)) return 0;
                continue;
            case LEX_LOOKAT:
                if (!Read_Single_Vector(read, &v.look_at)) return 0;
                continue;
            case LEX_LOOKUP:
                if (!Read_Single_Vector(read, &v.up)) return 0;
                continue;
            case LEX_VIEWDIST:
                if (!Read_Single(read, &v.view_distance)) return 0;
                continue;
            case LEX_EYEDIST:
                if (!Read_Single(read, &v.eye_distance)) return 0;
                continue;
            case LEX_MAGNIFY:
                if (!Read_Integer(read, &i)) return 0;
                v.magnification = File_Magnification(i);
                continue;
            case LEX_MODE:
                if (!Read_Integer(read, &i)) return 0;
                v.draw_mode = i;
                continue;
            case LEX_SCREEN:
                if (!Read_Integer(read, &i) || !Read_Integer(read, &j)) return 0;
                v.screen_width = (uint16_t)i;
                v.screen_height = (uint16_t)j;
                continue;
            case LEX_AXES: {
                long identity;
                if (!Lex_Long(read, &identity)) return Malformed_Input(read);
                // The identity is read even when there is no object for it, so that its number is
                // not taken for the token that ends the block.
                if (axes) Map_Identity(read, identity, axes, ID_INSTANCE);
                continue;
            }
            default:
                break;
        }
        // Reached only through default, since every keyword case continues the loop or returns.
        break;
    }
    v.from_defaults = 0;
    // A direction read as a unit vector to single precision stays as read:
    // normalising it again would move it by a rounding step on every load.
    Vector from = v.view_from, up = v.up;
    Build_Viewport(&v);
    // A unit vector rounded to single precision has a length within about 1e-7 of 1, so it passes
    // and is put back as read. A vector such as (0, 0, 2) has length 2, fails the test and keeps
    // what Build_Viewport made of it.
    if (fabs(VMod(from) - 1) < 1e-6) v.view_from = from;
    if (fabs(VMod(up) - 1) < 1e-6) v.up = up;
    if (dest) *dest = v;
    if (name) Add_Saved_View(read->scene, &v, name);
    return t;
}

// A window's view block; when loading, into its viewport (resizing its view)
// once the block is read whole. axes: as for Read_Viewport.
int Read_Window_Viewport(SceneRead *read, WindowInfo *window, bool load, ObjectInstance *axes) {
    // A merge still reads the block to stay in step with the file, but keeps nothing of it, not
    // even the identity of the axes.
    if (!load) return Read_Viewport(read, NULL, NULL, NULL);
    Viewport v;
    int t = Read_Viewport(read, &v, NULL, axes);
    // Read_Viewport can return before it has filled v, so v must not be copied from after a
    // failure; the window then keeps its old viewport.
    if (read->failed) return t;
    window->viewport = v;
    // A width of 0 asks for no resize, whatever the height. The follow-up has one place per
    // window, so a later block for the same window replaces the size noted earlier.
    if (v.screen_width != 0) {
        int i = Read_Window_Index(window);
        read->follow_up.resize[i] = true;
        read->follow_up.width[i] = v.screen_width;
        read->follow_up.height[i] = v.screen_height;
    }
    window->magnification = v.magnification;
    return t;
}

int Read_Saved_View(SceneRead *read, bool load) {
    int t = Next_Token(read);
    if (t != STRING) return t;  // the keyword alone is dropped
    char *name = Take_String(read);
    t = Read_Viewport(read, NULL, load ? name : NULL, NULL);
    free(name);
    return t;
}

void Read_Declaration(SceneRead *read, int target, bool append) {
    // There is no return value: the caller learns of the failure from read->failed.
    if (Next_Token(read) != STRING) {
        Malformed_Input(read);
        return;
    }
    char *text = Take_String(read);
    Set_Declarations(read->scene, target, text, append);
    free(text);
}

// Reads an optional camera object, then the renderer's keyword, then the camera's fields. The
// fields go straight into *c whether loading or merging, so those read before an error stay set.
// *camera_object_read is only ever set to true here, so the caller must clear it first. Returns
// the token after the section, 0 on failure, or -1 when no known renderer was named.
int Read_Camera(SceneRead *read, Camera *c, bool load, bool *camera_object_read) {
    int t = Next_Token(read);
    // An integer here is the camera object's shown flag; without one, t already holds the
    // renderer's keyword.
    if (t == INT) {
        int shown = read->scanner.int_value;
        long identity;
        if (!Lex_Long(read, &identity)) return Malformed_Input(read);
        // Mapped in a merge too, where it stands for the open scene's camera object, so that
        // objects in the file that refer to the camera find it.
        Map_Identity(read, identity, Read_Camera_Object(read), ID_INSTANCE);
        Transformation tr;
        if (Next_Token(read) != LEX_TRANSFORM || !Read_Exact_Vector(read, &tr.matrix.x) ||
            !Read_Exact_Vector(read, &tr.matrix.y) || !Read_Exact_Vector(read, &tr.matrix.z) ||
            !Read_Exact_Vector(read, &tr.displacement))
            return Malformed_Input(read);
        // The features go into a scratch record first: a merge drops them, a
        // load moves them to the camera object once the whole part is read.
        ObjectInstance scratch;
        // References noted while the features are read name this stack record as their owner. Once
        // the list has been read, each way out must drop them or hand them on, or they would point
        // at a record that is gone.
        memset(&scratch, 0, sizeof(scratch));
        Feature *features;
        int count;
        // A camera object that already has features fixes the count the file must give; one
        // without any accepts whatever count is read.
        int expected = Read_Camera_Object(read)->num_features > 0
                           ? Read_Camera_Object(read)->num_features
                           : -1;
        if (!Read_Feature_List(read, &scratch, expected, &features, &count)) return 0;
        const char *message;
        if (Next_Token(read) != LEX_DEPENDENTS || !Skip_Dependents(read, &message)) {
            // The pending references point at specs inside the features, so they are dropped
            // before the array is freed.
            Drop_References_Of(read, &scratch, NULL);
            Free_Feature_Array(features, count);
            return Malformed_Input(read);
        }
        if (load) {
            // A second camera section replaces the first: the references its
            // features left pending go with them.
            Drop_References_Of(read, Read_Camera_Object(read), NULL);
            Remove_All_References(Read_Camera_Object(read));
            Free_Features(Read_Camera_Object(read));
            Read_Camera_Object(read)->features = features;
            Read_Camera_Object(read)->num_features = count;
            // The array itself was taken over, not copied, so the specs are still where the
            // pending references expect them and only the owner changes.
            Drop_References_Of(read, &scratch, Read_Camera_Object(read));
            Transform_Read_Instance(read, Read_Camera_Object(read), tr);
            Read_Camera_Object(read)->flags = shown ? DISPLAYED : 0;
            *camera_object_read = true;
            read->follow_up.camera_shown_changed = true;
        } else {
            Drop_References_Of(read, &scratch, NULL);
            Free_Feature_Array(features, count);
        }
        t = Next_Token(read);
    }

    int target = Target_By_Keyword(Scene_Lex_Keyword_Text(t));
    if (target < 0) {
        // The fatal error has already printed its message, so no second one is reported.
        if (read->failed) return 0;
        Scene_Read_Report(read, "Error: Camera type expected file %s line %d\n",
                          Read_File_Name(read), read->scanner.line);
        // Not a failure: -1 differs from the 0 of a failed read, which lets the caller tell the
        // two apart.
        return -1;
    }
    if (target == Radiance) {
        // Radiance's options follow its keyword.
        int zone, variability, detail, quality;
        // These start as NULL so that the frees below hold wherever the chain of reads stops. If
        // detail is not an integer, for example, zone_text and exposure are freed and indirect is
        // still NULL.
        char *zone_text = NULL, *exposure = NULL, *indirect = NULL;
        bool ok = Lex_Int(read, &zone);
        if (ok && (ok = Next_Token(read) == STRING)) zone_text = Take_String(read);
        if (ok && (ok = Next_Token(read) == STRING)) exposure = Take_String(read);
        ok = ok && Lex_Int(read, &variability) && Lex_Int(read, &detail) && Lex_Int(read, &quality);
        if (ok && (ok = Next_Token(read) == STRING)) indirect = Take_String(read);
        if (ok)
            Set_Radiance_Options(read->scene, zone, zone_text, exposure, variability, detail,
                                 quality, indirect);
        free(zone_text);
        free(exposure);
        free(indirect);
        if (!ok) return Malformed_Input(read);
    }
    if (load) read->scene->target_renderer = target;

    // Set before any field is read, so a section without fields still defines the camera; only the
    // default keyword below clears it again.
    c->defined = 1;
    for (;;) {
        t = Next_Token(read);
        switch (t) {
            case LEX_LOOKFROM:
                if (!Read_Single_Vector(read, &c->location)) return 0;
                break;
            case LEX_LOOKAT:
                if (!Read_Single_Vector(read, &c->look_at)) return 0;
                break;
            case LEX_LOOKUP:
                if (!Read_Single_Vector(read, &c->up)) return 0;
                break;
            case LEX_EYEDIST:
                if (!Read_Float(read, &c->eye_distance)) return 0;
                break;
            case LEX_HFOV:
                if (!Read_Float(read, &c->hfov)) return 0;
                break;
            case LEX_VFOV:
                if (!Read_Float(read, &c->vfov)) return 0;
                break;
            case LEX_SCREEN: {
                int w, h;
                // Both sizes are read before either is stored. A token that is not an integer ends
                // the section here and is handed back without a message.
                if ((t = Next_Token(read)) != INT) return t;
                w = read->scanner.int_value;
                if ((t = Next_Token(read)) != INT) return t;
                h = read->scanner.int_value;
                c->image_width = (uint16_t)w;
                c->image_height = (uint16_t)h;
                break;
            }
            case LEX_DEFAULT:
                c->defined = 0;
                break;
            case LEX_UP:
            case LEX_RIGHT:
                // The one token after the keyword is dropped; left unread, it would end the
                // section.
                Next_Token(read);
                break;
            default:
                return t;
        }
    }
}

int Read_Layers(SceneRead *read) {
    // In a merge the file's layers are moved above the scene's: if the next free number is 5, the
    // offset is 4 and the file's layer 1 becomes 5. The offset stays in the read for layer numbers
    // met later.
    read->layer_offset = read->merging ? Next_Layer_Number(read->scene) - 1 : 0;
    return Read_Layer_Records(read);
}

int Read_Layer_Records(SceneRead *read) {
    int t;
    while ((t = Next_Token(read)) == STRING) {
        char *name = Take_String(read);
        int number, visible;
        if (!Read_Integer(read, &number) || !Read_Integer(read, &visible)) {
            free(name);
            return 0;
        }
        // The layer table numbers the next layer one above the highest.
        long shifted = (long)number + read->layer_offset;
        // INT32_MAX itself is refused because the number after it would overflow, so 2147483646 is
        // the highest accepted. With an offset of 4, a number of -5 gives -1 and is refused too.
        // Layers added before the bad record stay.
        if (shifted < 0 || shifted >= INT32_MAX) {
            free(name);
            return Malformed_Input(read);
        }
        Add_Layer(read->scene, (int)shifted, name, visible != 0);
        free(name);
    }
    return t;
}

int Read_Ambient(SceneRead *read, bool load) {
    float r, g, b;
    // Read into locals first, so a missing component never leaves the scene with half a colour.
    if (!Read_Float(read, &r) || !Read_Float(read, &g) || !Read_Float(read, &b)) return 0;
    return Keep_Ambient(read, r, g, b, load);
}

int Keep_Ambient(SceneRead *read, float red, float green, float blue, bool load) {
    if (load) {
        read->scene->ambient_light.red = red;
        read->scene->ambient_light.green = green;
        read->scene->ambient_light.blue = blue;
    }
    return Next_Token(read);
}

// Every file holds the texts of the first four targets; each target added
// since (VRML from version 1.02 on) has its text after them in target
// order, and a file written before a target was added has none for it.
int Read_Declarations(SceneRead *read, bool merge) {
    int t = Next_Token(read);
    for (int target = FirstTarget; target < LastTarget; target++) {
        // Up to Renderman a missing text is an error. For a later target, t is already the first
        // token of what follows and is returned as such.
        if (t != STRING) return target <= Renderman ? Malformed_Input(read) : t;
        char *text = Take_String(read);
        // A merge appends to the target's text, while a load replaces it.
        Set_Declarations(read->scene, target, text, merge);
        free(text);
        t = Next_Token(read);
    }
    return t;
}

int Read_Includes(SceneRead *read) {
    int t;
    while ((t = Next_Token(read)) == STRING) {
        char *name = Take_String(read);
        // sizeof counts the terminating zero: a name of 5 characters gives 5 + 13 = 18, which is
        // the 17 characters of the line and its end.
        size_t length = strlen(name) + sizeof("#include \"\"\n");
        char *line = New(char, length);
        snprintf(line, length, "#include \"%s\"\n", name);
        // The line is appended for whichever renderer the scene has at this moment, so a camera
        // section read earlier in a load decides where it goes.
        Set_Declarations(read->scene, read->scene->target_renderer, line, 1);
        free(line);
        free(name);
    }
    return t;
}

int Skip_Options(SceneRead *read) {
    int n;
    if (!Read_Integer(read, &n)) return 0;
    // n counts tokens, and zero or less skips none. Stopping at a 0 token keeps a huge count from
    // looping on after the read has failed.
    for (int i = 0; i < n; i++)
        if (Next_Token(read) == 0) break;
    return Next_Token(read);
}
