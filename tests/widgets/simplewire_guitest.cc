// SimpleWire pictures under a real display: the picture of a wireframe
// scaled into the widget, stippled when insensitive, and the callbacks run
// by button releases and digit keys.
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/keysym.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "objects/base_objects.h"
#include "objects/geometry.h"
#include "objects/objects.h"
#include "objects/unit_wireframes.h"
#include "objects/wireframe.h"
#include "widgets/SimpleWire.h"
#include "widgets/SimpleWireP.h"
#include "objects/viewport.h"

namespace {

// A base object over one display wireframe, owning it.
struct TestBase {
    // display_wireframes points at the wires member of this same object, so a TestBase has to stay
    // where it was built: a copy would point into the first object and free its wireframe a second
    // time.
    BaseObject base = {};
    Wireframe *wires[1] = {nullptr};

    // Takes ownership of the wireframe but keeps just the pointer to the name, which must live as
    // long as the base; the tests pass string literals.
    TestBase(const char *name, Wireframe *wire) {
        base.name = const_cast<char *>(name);
        base.type = cube_obj;
        wires[0] = wire;
        base.display_wireframes = wires;
    }
    ~TestBase() { Free_Wireframe(wires[0]); }
};

// The caller owns the returned wireframe; the tests hand it straight to a TestBase, whose
// destructor frees it.
Wireframe *Cube_With_Edges() {
    Wireframe *wire = Cube_Base_Wireframe();
    Wireframe_Build_Edges(wire);
    return wire;
}

struct Calls {
    std::vector<intptr_t> counts;
};

// The count travels in the call_data pointer itself, so it is cast to an integer and not
// dereferenced. The client data must be a Calls that outlives the clicks and keys of the test.
void Record_Count(Widget, XtPointer client, XtPointer call) {
    static_cast<Calls *>(client)->counts.push_back(reinterpret_cast<intptr_t>(call));
}

class SimpleWireTest : public XFixture {
protected:
    // Creates a managed picture under the shell, or under the given parent when several pictures
    // share one box. A null base is allowed. It also fills in black_ and white_, so the pixel
    // checks have to come after it.
    Widget MakePicture(BaseObject *base, Dimension width = 118, Dimension height = 118,
                       Widget parent = nullptr) {
        black_ = BlackPixelOfScreen(XtScreen(top()));
        white_ = WhitePixelOfScreen(XtScreen(top()));
        Arg args[6];
        Cardinal n = 0;
        // XtSetArg is a macro that uses its first argument twice, so n is raised in a statement of
        // its own. The array has room for exactly the six resources set here.
        XtSetArg(args[n], XtNbasePtr, base);
        n++;
        XtSetArg(args[n], XtNwidth, width);
        n++;
        XtSetArg(args[n], XtNheight, height);
        n++;
        XtSetArg(args[n], XtNforeground, black_);
        n++;
        XtSetArg(args[n], XtNbackground, white_);
        n++;
        XtSetArg(args[n], XtNborderWidth, 0);
        n++;
        return XtCreateManagedWidget("baseNewObject", simpleWireWidgetClass,
                                     parent ? parent : top(), args, n);
    }

    // Reads the widget's private record by reference, so each use sees the current scale, pixmap
    // and wireframe. The cast is unchecked: pass it SimpleWire widgets only.
    static SimpleWirePart &Part(Widget w) { return ((SimpleWireWidget)w)->simple_wire; }

    // Bounding rectangle and count of the foreground pixels of a region.
    struct Ink {
        long count = 0;
        // Starting values of an inverted box: the first matching pixel replaces all four. With no
        // match min stays above max, so callers check the count before they trust the bounds.
        int min_x = 1 << 30, min_y = 1 << 30, max_x = -1, max_y = -1;
    };
    // The bounds are relative to (x0, y0), not to the drawable. A window must be viewable and the
    // region must lie inside the drawable, or the X server refuses the XGetImage request. A
    // failure is recorded and an empty Ink returned, because ASSERT macros cannot be used in a
    // function that returns a value.
    Ink InkIn(Drawable d, int x0, int y0, int w, int h, unsigned long pixel) {
        Ink ink;
        XImage *image = XGetImage(display(), d, x0, y0, w, h, AllPlanes, ZPixmap);
        if (!image) {
            ADD_FAILURE() << "XGetImage failed";
            return ink;
        }
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                if (XGetPixel(image, x, y) != pixel) continue;
                ink.count++;
                if (x < ink.min_x) ink.min_x = x;
                if (y < ink.min_y) ink.min_y = y;
                if (x > ink.max_x) ink.max_x = x;
                if (y > ink.max_y) ink.max_y = y;
            }
        }
        XDestroyImage(image);
        return ink;
    }

    // Pixel values of the screen, zero until MakePicture sets them.
    unsigned long black_ = 0, white_ = 0;
};

// The scale of a 118x118 cube from the picture's own viewpoint, with the
// largest |x| and |y| of its corners in view coordinates.
int Expected_Cube_Scale(double *mx_out, double *my_out) {
    // Repeats the picture's viewpoint independently of the widget, so that a change of its view
    // constants shows up as a different scale.
    Viewport vp = {};
    vp.view_from = Vec(5, 4, 3);
    vp.look_at = Vec(0, 0, 0);
    vp.up = Vec(0, 0, 1);
    vp.view_distance = 500;
    vp.eye_distance = 250;
    EXPECT_EQ(Build_Viewport(&vp), 1);
    double mx = 0, my = 0;
    for (int i = 0; i < 8; i++) {
        // The three low bits of i choose the signs of x, y and z: i = 5 is binary 101 and gives
        // the corner (1, -1, 1).
        Vector c = Vec(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        Vector v = TPoint(vp.world_to_view, c);
        if (v.z < 0) continue;
        mx = std::max(mx, std::fabs(v.x));
        my = std::max(my, std::fabs(v.y));
    }
    *mx_out = mx;
    *my_out = my;
    // 113 is the 118-pixel side less the 5-pixel margin. The cast truncates, so an extent of 1.5
    // gives 113 / 1.5 = 75.3 and thus 75; the larger extent decides.
    return std::min(static_cast<int>(113 / mx), static_cast<int>(113 / my));
}

TEST_F(SimpleWireTest, CubePictureFillsAThirdOfTheWidgetAroundItsCentre) {
    TestBase cube("", Cube_With_Edges());
    Widget picture = MakePicture(&cube.base);
    // The widget uses the base's own wireframe, not a copy, so the base has to outlive any
    // drawing.
    EXPECT_EQ(Part(picture).wireframe, cube.wires[0]);
    EXPECT_EQ(Part(picture).pixmap, static_cast<Pixmap>(None))
        << "no pixmap before the first resize";
    RealizeAndWait(top());
    Pump();

    ASSERT_NE(Part(picture).pixmap, static_cast<Pixmap>(None))
        << "the first expose makes the picture";
    double mx, my;
    int scale = Expected_Cube_Scale(&mx, &my);
    EXPECT_GT(scale, 50);
    EXPECT_EQ(Part(picture).scale, scale);

    // The cube lies at view z about 500, so it shows at about a third of the
    // scale (|250 / 750|), centred in the widget.
    Window window = XtWindow(picture);
    Ink ink = InkIn(window, 0, 0, 118, 118, black_);
    ASSERT_GT(ink.count, 100) << "no edges drawn";
    EXPECT_NEAR((ink.min_x + ink.max_x) / 2.0, 59, 1.5);
    EXPECT_NEAR((ink.min_y + ink.max_y) / 2.0, 59, 1.5);
    // The extent reaches mx to both sides of the centre, hence the 2, and perspective divides it
    // by 3. A scale of 75 with mx 1.4 gives 2 * 75 * 1.4 / 3 = 70 pixels. The tolerance covers
    // rounding and corners that lie nearer or farther than the centre.
    EXPECT_NEAR(ink.max_x - ink.min_x, 2 * scale * mx / 3, 3);
    EXPECT_NEAR(ink.max_y - ink.min_y, 2 * scale * my / 3, 3);
    EXPECT_EQ(GetPixel(window, 2, 2), white_);

    // The window shows exactly the pixmap.
    Ink in_pixmap = InkIn(Part(picture).pixmap, 0, 0, 118, 118, black_);
    EXPECT_EQ(in_pixmap.count, ink.count);
}

// Both pictures show the same cube at the same size and differ in the name alone, so the pixels
// that differ between the two pixmaps belong to the name.
TEST_F(SimpleWireTest, NameIsDrawnInTheBottomLeftCorner) {
    TestBase unnamed("", Cube_With_Edges());
    TestBase named("Cube", Cube_With_Edges());
    Widget box = XtCreateManagedWidget("box", boxWidgetClass, top(), nullptr, 0);
    Widget plain = MakePicture(&unnamed.base, 118, 118, box);
    Widget labelled = MakePicture(&named.base, 118, 118, box);
    RealizeAndWait(top());
    Pump();
    XImage *a = XGetImage(display(), Part(plain).pixmap, 0, 0, 118, 118, AllPlanes, ZPixmap);
    XImage *b = XGetImage(display(), Part(labelled).pixmap, 0, 0, 118, 118, AllPlanes, ZPixmap);
    ASSERT_TRUE(a && b);
    int differ = 0, min_x = 118, max_y = 0, min_y = 118;
    for (int y = 0; y < 118; y++) {
        for (int x = 0; x < 118; x++) {
            if (XGetPixel(a, x, y) == XGetPixel(b, x, y)) continue;
            differ++;
            min_x = std::min(min_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    }
    XDestroyImage(a);
    XDestroyImage(b);
    XFontStruct *font = Part(labelled).font;
    ASSERT_NE(font, nullptr);
    // Must hold for the limits below to mean anything: with no differing pixel the starting values
    // 118, 0 and 118 would satisfy them too.
    EXPECT_GT(differ, 10);
    EXPECT_GE(min_x, font->min_bounds.lbearing + 5);
    EXPECT_LE(max_y, 118 - 6);
    // The text stands on the 5-pixel margin, so its top is one full font height above that. With
    // an ascent of 11 and a descent of 2 the first row allowed is 118 - 5 - 2 - 11 = 100.
    EXPECT_GE(min_y, 118 - 5 - font->max_bounds.descent - font->max_bounds.ascent);
}

TEST_F(SimpleWireTest, OnlyFrontEdgesAreDrawn) {
    // A cube seen from (5, 4, 3) shows three faces and nine edges; the three
    // hidden edges meet at the far corner (-1, -1, -1), whose pixel stays clear.
    TestBase cube("", Cube_With_Edges());
    Widget picture = MakePicture(&cube.base);
    RealizeAndWait(top());
    Pump();
    Viewport vp = {};
    vp.view_from = Vec(5, 4, 3);
    vp.up = Vec(0, 0, 1);
    vp.view_distance = 500;
    vp.eye_distance = 250;
    ASSERT_EQ(Build_Viewport(&vp), 1);
    Vector corner = Vec(-1, -1, -1);
    ViewVertex far_corner = {};
    Convert_World_To_View(&corner, &far_corner, 1, &vp);
    // Uses the scale the widget settled on, so this must follow the Pump that draws the picture;
    // before that the corner would land elsewhere.
    Convert_View_To_Screen(&far_corner, 1, &vp, 118, 118, Part(picture).scale);
    // A 5x5 square centred on the corner, which allows two pixels of rounding each way.
    Ink around = InkIn(XtWindow(picture), far_corner.sx - 2, far_corner.sy - 2, 5, 5, black_);
    EXPECT_EQ(around.count, 0) << "a hidden edge was drawn at " << far_corner.sx << ","
                               << far_corner.sy;
}

TEST_F(SimpleWireTest, BuiltInClosedShapesAllShowAPicture) {
    const ObjectType types[] = {cube_obj, sphere_obj, cylinder_obj, cone_obj, torus_obj};
    Widget box = XtCreateManagedWidget("box", boxWidgetClass, top(), nullptr, 0);
    std::vector<BaseObject *> bases;
    std::vector<Widget> pictures;
    for (ObjectType type : types) {
        bases.push_back(Create_Base_Object(type));
        pictures.push_back(MakePicture(bases.back(), 118, 118, box));
    }
    RealizeAndWait(top());
    Pump();
    for (size_t i = 0; i < pictures.size(); i++) {
        // Searches the top 80 rows only, because the name in the bottom-left corner would add to
        // the count and pull the centre to the left.
        Ink shape = InkIn(XtWindow(pictures[i]), 0, 0, 118, 80, black_);
        EXPECT_GT(shape.count, 100) << bases[i]->name;
        EXPECT_NEAR((shape.min_x + shape.max_x) / 2.0, 59, 3) << bases[i]->name;
    }
    // The pictures hold pointers into the bases, so the box and its children are destroyed, and
    // pending events handled, before the bases are freed.
    XtDestroyWidget(box);
    Pump();
    for (BaseObject *base : bases) Free_Base_Wireframes_And_Record(base);
}

// Both points project onto the view axis, so the extents are zero or mere rounding residue.
// Dividing 113 by a residue such as 1e-15 would give an enormous scale, hence the fixed value.
TEST_F(SimpleWireTest, VerticesOnTheViewAxisUseScaleFifty) {
    // Two vertices on the line of sight through the box's centre.
    Wireframe *wire = Unit_Wireframe_New(3, 2, 1, 0);
    wire->vertices[0] = Vec(0, 0, 0);
    wire->vertices[1] = Vec(5, 4, 3);
    wire->vertices[2] = Vec(0, 0, 0);
    wire->vertex_normals[0] = Vec(1, 0, 0);
    Wireframe_Build_Edges(wire);
    TestBase point("Point", wire);
    Widget picture = MakePicture(&point.base);
    RealizeAndWait(top());
    Pump();
    EXPECT_EQ(Part(picture).scale, 50);
}

TEST_F(SimpleWireTest, InsensitivePictureIsStippled) {
    TestBase cube("Cube", Cube_With_Edges());
    Widget picture = MakePicture(&cube.base);
    RealizeAndWait(top());
    Pump();
    Window window = XtWindow(picture);
    long plain = InkIn(window, 0, 0, 118, 118, black_).count;
    ASSERT_GT(plain, 100);

    XtSetSensitive(picture, False);
    Pump();
    long stippled = InkIn(window, 0, 0, 118, 118, black_).count;
    // Stippling leaves out part of the pixels. The wide band accepts different patterns: with 400
    // plain pixels, 101 to 299 pass.
    EXPECT_LT(stippled, plain * 3 / 4);
    EXPECT_GT(stippled, plain / 4);

    XtSetSensitive(picture, True);
    Pump();
    EXPECT_EQ(InkIn(window, 0, 0, 118, 118, black_).count, plain);

    // Insensitive through its parent too.
    XtSetSensitive(top(), False);
    Pump();
    // The picture's own sensitive resource is still True here; Xt passes the parent's state down
    // to it.
    EXPECT_LT(InkIn(window, 0, 0, 118, 118, black_).count, plain * 3 / 4);
}

TEST_F(SimpleWireTest, NewForegroundRedrawsThePicture) {
    TestBase cube("Cube", Cube_With_Edges());
    Widget picture = MakePicture(&cube.base);
    RealizeAndWait(top());
    Pump();
    unsigned long red = NamedPixel("red");
    long before = InkIn(XtWindow(picture), 0, 0, 118, 118, black_).count;
    XtVaSetValues(picture, XtNforeground, red, nullptr);
    Pump();
    // An equal count shows the same picture in the new colour, and the check for black below shows
    // that nothing of the old one is left.
    EXPECT_EQ(InkIn(XtWindow(picture), 0, 0, 118, 118, red).count, before);
    EXPECT_EQ(InkIn(XtWindow(picture), 0, 0, 118, 118, black_).count, 0);
}

TEST_F(SimpleWireTest, ResizeMakesANewPictureOfTheNewSize) {
    TestBase cube("Cube", Cube_With_Edges());
    Widget picture = MakePicture(&cube.base);
    RealizeAndWait(top());
    Pump();
    int small = Part(picture).scale;
    XtResizeWidget(picture, 236, 236, 0);
    Pump();
    // The margin stays 5 pixels while the side doubles, so the scale at least doubles: with an
    // extent of 1.5 it goes from 113 / 1.5 = 75 to 231 / 1.5 = 154.
    EXPECT_GE(Part(picture).scale, 2 * small);
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    ASSERT_TRUE(XGetGeometry(display(), Part(picture).pixmap, &root, &x, &y, &width, &height,
                             &border, &depth));
    EXPECT_EQ(width, 236u);
    EXPECT_EQ(height, 236u);
}

TEST_F(SimpleWireTest, WithoutABaseNothingIsDrawn) {
    Widget picture = MakePicture(nullptr, 60, 60);
    EXPECT_EQ(Part(picture).wireframe, nullptr);
    RealizeAndWait(top());
    Pump();
    EXPECT_EQ(InkIn(XtWindow(picture), 0, 0, 60, 60, black_).count, 0);
    // Destroying a picture that never had a wireframe must work too; the Pump lets it finish
    // inside the test.
    XtDestroyWidget(picture);
    Pump();
}

TEST_F(SimpleWireTest, ReleasesAndDigitKeysCallTheCallbacksWithACount) {
    TestBase cube("Cube", Cube_With_Edges());
    Widget picture = MakePicture(&cube.base);
    Calls calls;
    XtAddCallback(picture, XtNcallback, Record_Count, &calls);
    RealizeAndWait(top());
    Pump();

    Click(picture, 40, 40);
    ASSERT_EQ(calls.counts.size(), 1u) << "one call on the release, none on the press";
    EXPECT_EQ(calls.counts[0], 1);

    // X sends a key to the window under the pointer when that window lies within the focus, so the
    // pointer has to be inside the picture.
    MoveTo(picture, 50, 50);
    // Digits stand for themselves except 0, which counts as ten.
    const struct {
        KeySym key;
        intptr_t count;
    } keys[] = {{XK_7, 7}, {XK_0, 10}, {XK_1, 1}, {XK_9, 9}};
    for (const auto &k : keys) {
        calls.counts.clear();
        PressKey(k.key);
        ASSERT_EQ(calls.counts.size(), 1u) << "key " << XKeysymToString(k.key);
        EXPECT_EQ(calls.counts[0], k.count) << "key " << XKeysymToString(k.key);
    }

    calls.counts.clear();
    PressKey(XK_a);
    EXPECT_TRUE(calls.counts.empty()) << "other keys are not bound";
}

TEST_F(SimpleWireTest, ActionsAreRegisteredUnderTheirNames) {
    TestBase cube("Cube", Cube_With_Edges());
    Widget picture = MakePicture(&cube.base);
    Calls calls;
    XtAddCallback(picture, XtNcallback, Record_Count, &calls);
    RealizeAndWait(top());
    XEvent event = {};
    // The event carries no keycode, so the count of 3 can come only from the action's string
    // parameter. The actions run directly within XtCallActionProc, so no Pump is needed before the
    // counts are read.
    event.type = KeyPress;
    String three[] = {(String) "3"};
    XtCallActionProc(picture, "keypressWireframe", &event, three, 1);
    XtCallActionProc(picture, "selectWireframe", &event, nullptr, 0);
    ASSERT_EQ(calls.counts.size(), 2u);
    EXPECT_EQ(calls.counts[0], 3);
    EXPECT_EQ(calls.counts[1], 1);
}

}  // namespace
