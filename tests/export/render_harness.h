// The real renderers in the loop: povray renders a POV-Ray export at a small
// size, view3dscene takes a screenshot of a VRML export under the test's X
// server, tovrmlx3d reads a VRML file; the pictures are read back and each
// object found by its colour, to be compared with the editor's own
// projection of the same camera.
#ifndef KIVO_TESTS_EXPORT_RENDER_HARNESS_H
#define KIVO_TESTS_EXPORT_RENDER_HARNESS_H

#include <string>
#include <vector>

#include "objects/objects.h"
#include "objects/camera.h"
#include "objects/geometry.h"

struct RenderImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows top to bottom, 3 bytes a pixel
    const unsigned char *At(int x, int y) const { return &rgb[(size_t)(y * width + x) * 3]; }
};

// A pixel rectangle, both corners included; empty when max < min.
struct PixelBox {
    int min_x = 1, min_y = 1, max_x = 0, max_y = 0;
    bool Empty() const { return max_x < min_x || max_y < min_y; }
    void Add(int x, int y);
};
std::string Box_Text(const PixelBox &box);
// The largest distance between corresponding edges of the two boxes.
int Box_Distance(const PixelBox &a, const PixelBox &b);

// Binary PPM (P6, 8 bits) and uncompressed 24-bit BMP.
bool Read_PPM(const std::string &path, RenderImage *image);
bool Read_BMP(const std::string &path, RenderImage *image);

// Runs a command line made only of the test's own paths; its exit status,
// or -1 when it did not exit.
int Run_Command(const std::string &command);
bool Have_Program(const char *name);

// povray on the file into a PPM of the given size, without anti-aliasing,
// at a quality that keeps shapes and colours; the log holds what it
// printed. True when it exited with 0.
bool Render_Povray(const std::string &pov, const std::string &ppm, int width, int height,
                   std::string *log);
// The warnings povray printed ("Warning" and "Possible Parse Error" lines).
std::vector<std::string> Povray_Warnings(const std::string &log);

// A copy of the VRML file for the Castle tools, which know a VRML 2.0 LOD's
// "level" field only by its X3D name "children": the files keep the
// standard's name, and only this copy is renamed.
std::string Copy_For_Castle_Tools(const std::string &wrl);
// tovrmlx3d reads the file: 0 when it read it without a warning or error,
// -1 when the tool is missing, else its exit status (99 for messages).
int Check_Tovrmlx3d(const std::string &wrl, std::string *messages);
// A screenshot of the file by view3dscene in a window of the given size
// (at least 100 by 100); false when there is no display or no view3dscene.
bool Screenshot_View3dscene(const std::string &wrl, const std::string &bmp, int width, int height,
                            std::string *log);

// The hue class of a pixel: 0 for background (dark), else a bit mask of the
// channels near its brightest one (1 red, 2 green, 4 blue).
int Hue_Class(const unsigned char *pixel);
// The box of the pixels of one hue class.
PixelBox Hue_Box(const RenderImage &image, int hue);
// The mean colour of the pixels of one hue class.
void Hue_Mean(const RenderImage &image, int hue, double mean[3]);

// The box of the instance's dense wireframe projected through the camera
// with the editor's own camera code, in an image of the given size.
PixelBox Projected_Box(const Camera &camera, ObjectInstance *instance, int width, int height);

// Where the world point lands in an image of the given size, through the
// editor's own camera code.
void Projected_Point(const Camera &camera, Vector point, int width, int height, int *x, int *y);

// A test scene's placement: the matrix and the displacement.
static inline Transformation Placed(Matrix m, Vector d) {
    Transformation t;
    t.matrix = m;
    t.displacement = d;
    return t;
}

static inline Matrix Diagonal(double x, double y, double z) {
    Matrix m;
    m.x = Vec(x, 0, 0);
    m.y = Vec(0, y, 0);
    m.z = Vec(0, 0, z);
    return m;
}

// The objects of a rendered scene, each with the hue it is painted in, so
// that its box can be found in the picture.
struct Painted {
    ObjectInstance *instance;
    int hue;
};

struct RenderScene {
    std::vector<Painted> objects;
};

#endif
