// The renderer harness: running the programs, reading their pictures back,
// and the editor's projection to compare them with.
#include "export/render_harness.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "objects/density.h"
#include "objects/wireframe.h"
#include "objects/viewport.h"

// External renderers are run as shell commands, and their pictures are read into a RenderImage
// that holds RGB rows from the top down. Each pixel then gets a hue class from the ratios of its
// channels, which lets a painted object be boxed or averaged by colour. Separately, an instance's
// vertices go through world, view and screen coordinates for the same picture size. Both paths end
// in a PixelBox, so a rendered object and its projection can be compared edge by edge.
void PixelBox::Add(int x, int y) {
    // The starting corners, 1 and 0, only mark emptiness and must not take part in min and max.
    // Adding (50, 60) to a new box gives 50..50, 60..60; without this branch min_x would stay 1.
    if (Empty()) {
        min_x = max_x = x;
        min_y = max_y = y;
        return;
    }
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
}

std::string Box_Text(const PixelBox &box) {
    if (box.Empty()) return "(empty)";
    char text[96];
    snprintf(text, sizeof text, "x %d..%d, y %d..%d", box.min_x, box.max_x, box.min_y, box.max_y);
    return text;
}

int Box_Distance(const PixelBox &a, const PixelBox &b) {
    // An empty box counts as 1048576 pixels away, even from another empty one, so an object that
    // was not found cannot pass as a close match.
    if (a.Empty() || b.Empty()) return 1 << 20;
    // For x 10..20, y 5..9 against x 12..21, y 5..6 the edges differ by 2, 1, 0 and 3, which gives
    // 3.
    return std::max({abs(a.min_x - b.min_x), abs(a.max_x - b.max_x), abs(a.min_y - b.min_y),
                     abs(a.max_y - b.max_y)});
}

static std::string Read_All(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Read_PPM(const std::string &path, RenderImage *image) {
    std::string data = Read_All(path);
    size_t at = 0;
    // The header: magic, width, height, maximum; comments between.
    auto next_token = [&](std::string *token) {
        // Blanks and comments may alternate, so after each comment the blanks are skipped again.
        for (;;) {
            while (at < data.size() && isspace((unsigned char)data[at])) at++;
            if (at < data.size() && data[at] == '#') {
                while (at < data.size() && data[at] != '\n') at++;
                continue;
            }
            break;
        }
        size_t start = at;
        while (at < data.size() && !isspace((unsigned char)data[at])) at++;
        *token = data.substr(start, at - start);
        return !token->empty();
    };
    std::string magic, w, h, maximum;
    if (!next_token(&magic) || magic != "P6" || !next_token(&w) || !next_token(&h) ||
        !next_token(&maximum) || maximum != "255")
        return false;
    // Exactly one byte is skipped, because the first pixel bytes may themselves have the value of
    // a blank.
    at++;  // the one blank after the maximum
    image->width = atoi(w.c_str());
    image->height = atoi(h.c_str());
    size_t size = (size_t)image->width * image->height * 3;
    // Bytes after the last pixel are ignored. On this failure the width and height are already
    // overwritten, so the image counts only when true is returned.
    if (image->width <= 0 || image->height <= 0 || data.size() < at + size) return false;
    image->rgb.assign(data.begin() + (long)at, data.begin() + (long)(at + size));
    return true;
}

// Builds a little-endian number from its highest byte down: bytes 0x80 0x02 give 0x0280, which is
// 640. The caller must have checked that the bytes exist.
static uint32_t Little(const std::string &d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | (unsigned char)d[at + (size_t)i];
    return v;
}

bool Read_BMP(const std::string &path, RenderImage *image) {
    std::string d = Read_All(path);
    // The two BMP headers take 54 bytes, so this length check also covers the fixed offsets read
    // below.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    uint32_t offset = Little(d, 10, 4);
    int32_t width = (int32_t)Little(d, 18, 4), height = (int32_t)Little(d, 22, 4);
    if (Little(d, 28, 2) != 24 || Little(d, 30, 4) != 0 || width <= 0 || height == 0) return false;
    // A positive height means the bottom row is stored first, a negative one the top row.
    bool bottom_up = height > 0;
    height = abs(height);
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    size_t row = ((size_t)width * 3 + 3) / 4 * 4;
    if (d.size() < offset + row * (size_t)height) return false;
    image->width = width;
    image->height = height;
    image->rgb.resize((size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        size_t source = offset + row * (size_t)(bottom_up ? height - 1 - y : y);
        for (int x = 0; x < width; x++) {
            unsigned char *p = &image->rgb[(size_t)(y * width + x) * 3];
            // BMP stores blue, green, red; the swap gives the same channel order as Read_PPM.
            p[0] = (unsigned char)d[source + (size_t)x * 3 + 2];
            p[1] = (unsigned char)d[source + (size_t)x * 3 + 1];
            p[2] = (unsigned char)d[source + (size_t)x * 3];
        }
    }
    return true;
}

int Run_Command(const std::string &command) {
    int status = system(command.c_str());
    // system returns a wait status, not the exit code itself. A shell that cannot find the program
    // exits with 127, so that shows up as an ordinary failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Have_Program(const char *name) {
    return Run_Command(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}

// Writes the PPM that Read_PPM takes. Anti-aliasing stays off because blended edge pixels could
// fall into another hue class.
bool Render_Povray(const std::string &pov, const std::string &ppm, int width, int height,
                   std::string *log) {
    std::string log_path = ppm + ".log";
    // +Q4: no reflection, refraction or area-light sampling, which only
    // slow a picture that is judged by shapes and colours.
    std::string command = "povray +I'" + pov + "' +O'" + ppm + "' +W" + std::to_string(width) +
                          " +H" + std::to_string(height) + " -D -A +FP +Q4 >'" + log_path +
                          "' 2>&1";
    int status = Run_Command(command);
    *log = Read_All(log_path);
    return status == 0;
}

std::vector<std::string> Povray_Warnings(const std::string &log) {
    std::vector<std::string> warnings;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("Warning:") != std::string::npos ||
            line.find("Possible Parse Error") != std::string::npos)
            // The banner lists "Warning Stream to console", which is no warning.
            if (line.find("Warning Stream") == std::string::npos) warnings.push_back(line);
    return warnings;
}

std::string Copy_For_Castle_Tools(const std::string &wrl) {
    std::string text = Read_All(wrl);
    // Seven characters, the tab, the word and the blank, are replaced and the bracket stays. The
    // new text no longer matches the pattern, so searching again from the same place moves on.
    for (size_t at = text.find("\tlevel [ "); at != std::string::npos;
         at = text.find("\tlevel [ ", at))
        text.replace(at, 7, "\tchildren");
    std::string copy = wrl + ".castle.wrl";
    // The temporary stream is closed at the end of this statement, so the copy is written out
    // before a tool opens it.
    std::ofstream(copy, std::ios::binary) << text;
    return copy;
}

int Check_Tovrmlx3d(const std::string &wrl, std::string *messages) {
    if (!Have_Program("tovrmlx3d")) return -1;
    std::string copy = Copy_For_Castle_Tools(wrl);
    std::string log = wrl + ".tovrmlx3d.log";
    int status = Run_Command("tovrmlx3d '" + copy + "' >/dev/null 2>'" + log + "'");
    *messages = Read_All(log);
    // -1 already means a missing tool, so a run that did not exit normally is reported as 98.
    if (status != 0) return status < 0 ? 98 : status;
    // It exits 0 after some errors; its messages tell.
    if (messages->find("Warning") != std::string::npos ||
        messages->find("Error") != std::string::npos)
        return 99;
    return 0;
}

bool Screenshot_View3dscene(const std::string &wrl, const std::string &bmp, int width, int height,
                            std::string *log) {
    const char *display = getenv("DISPLAY");
    if (!display || !*display || !Have_Program("view3dscene")) return false;
    std::string copy = Copy_For_Castle_Tools(wrl);
    std::string log_path = bmp + ".log";
    // A picture left by an earlier run must not be taken for the result of this one.
    remove(bmp.c_str());
    // One window at a time on the shared display, so that no screenshot
    // reads pixels another test's window covers.
#ifdef KIVO_TEST_RUN_DIR
    std::string lock_path = std::string(KIVO_TEST_RUN_DIR) + "/view3dscene.lock";
#else
    std::string lock_path = "view3dscene.lock";
#endif
    // The lock lasts while any copy of this descriptor is open; O_CLOEXEC keeps the started
    // program from inheriting one.
    int lock = open(lock_path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    // Waits until the current holder is done. If the lock file could not be opened, the screenshot
    // goes ahead without it.
    if (lock >= 0) flock(lock, LOCK_EX);
    std::string command = "view3dscene '" + copy + "' --geometry " + std::to_string(width) + "x" +
                          std::to_string(height) + " --screenshot 0 '" + bmp + "' >'" + log_path +
                          "' 2>&1";
    int status = Run_Command(command);
    // Closing releases the lock, so it has to come after the command has ended.
    if (lock >= 0) close(lock);
    *log = Read_All(log_path);
    return status == 0;
}

int Hue_Class(const unsigned char *p) {
    int top = std::max({p[0], p[1], p[2]});
    // Below 40 the pixel is background. Above that the brightest channel always passes the test
    // below, so a lit pixel never gets class 0.
    if (top < 40) return 0;
    int hue = 0;
    // A channel counts from 60 percent of the brightest, so even shading keeps the class. For
    // (200, 130, 30) the limit is 120: red and green pass, giving 1 + 2 = 3.
    for (int c = 0; c < 3; c++)
        if (p[c] * 10 >= top * 6) hue |= 1 << c;
    return hue;
}

// When no pixel has the hue the box stays empty, which Box_Distance treats as far away.
PixelBox Hue_Box(const RenderImage &image, int hue) {
    PixelBox box;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (Hue_Class(image.At(x, y)) == hue) box.Add(x, y);
    return box;
}

void Hue_Mean(const RenderImage &image, int hue, double mean[3]) {
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            const unsigned char *p = image.At(x, y);
            if (Hue_Class(p) != hue) continue;
            for (int c = 0; c < 3; c++) sum[c] += p[c];
            n++;
        }
    // Without a matching pixel the mean is 0 in each channel instead of a division by zero.
    for (int c = 0; c < 3; c++) mean[c] = n ? sum[c] / (double)n : 0;
}

PixelBox Projected_Box(const Camera &camera, ObjectInstance *instance, int width, int height) {
    Viewport viewport;
    Init_Viewport(&viewport);
    Camera_To_Viewport(&camera, &viewport);

    // The shapes at a dense level, so that round silhouettes are met.
    std::vector<Vector> world;
    BaseObject *base = instance->base;
    int dense =
        base && (base->type == sphere_obj || base->type == cylinder_obj || base->type == cone_obj);
    // Other shapes, and round ones for which no dense wireframe comes back, use the instance's own
    // vertices.
    Wireframe *w = dense ? Dense_Wireframe(base, 3, 0) : NULL;
    if (w) {
        for (int i = 0; i < w->num_real_vertices; i++)
            world.push_back(TPoint(instance->transform, w->vertices[i]));
    } else {
        // These are taken as stored, without applying the transform, so they must be up to date
        // with it.
        for (int i = 0; i < instance->num_real_vertices; i++)
            world.push_back(instance->world_vertices[i]);
    }
    // Sized beforehand, because the conversion writes through the bare pointer.
    std::vector<ViewVertex> view(world.size());
    Convert_World_To_View(world.data(), view.data(), (int)world.size(), &viewport);
    // The size is narrowed to 16 bits, so width and height must not exceed 32767.
    Convert_View_To_Screen(view.data(), (int)view.size(), &viewport, (int16_t)width,
                           (int16_t)height, viewport.magnification);
    PixelBox box;
    for (const ViewVertex &v : view) box.Add(v.sx, v.sy);
    return box;
}

// Takes the same steps as Projected_Box for a single point, so its result can be set against such
// a box at the same picture size.
void Projected_Point(const Camera &camera, Vector point, int width, int height, int *x, int *y) {
    Viewport viewport;
    Init_Viewport(&viewport);
    Camera_To_Viewport(&camera, &viewport);
    ViewVertex v;
    Convert_World_To_View(&point, &v, 1, &viewport);
    Convert_View_To_Screen(&v, 1, &viewport, (int16_t)width, (int16_t)height,
                           viewport.magnification);
    *x = v.sx;
    *y = v.sy;
}
