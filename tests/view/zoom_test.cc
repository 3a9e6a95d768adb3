// The arithmetic of To Fit: the view's half sizes against the farthest
// screen-box sides of the displayed objects, times the magnification.
#include <gtest/gtest.h>

#include <string.h>

#include "objects/containers.h"
#include "objects/objects.h"
#include "view/view_menus.h"

namespace {

struct Box {
    int min_x, min_y, max_x, max_y;
    bool displayed;
};

// Fit of objects with the given boxes in a view centred on (200, 150).
bool Fit(std::initializer_list<Box> boxes, int hw, int hh, double magnification, double *f) {
    static ObjectInstance objects[8];
    InstanceList list = NULL;
    int i = 0;
    for (const Box &b : boxes) {
        ObjectInstance *o = &objects[i++];
        memset(o, 0, sizeof(*o));
        o->screen_box =
            ScreenBox{(int16_t)b.min_x, (int16_t)b.min_y, (int16_t)b.max_x, (int16_t)b.max_y};
        o->flags = b.displayed ? DISPLAYED : 0;
        Append_Element(&list, o);
    }
    bool fitted = Fit_Magnification(list, hw, hh, 200, 150, magnification, f) != 0;
    Free_List(list);
    return fitted;
}

TEST(FitMagnification, Cases) {
    struct Case {
        const char *what;
        Box box;
        int hw, hh;
        double magnification, expected;
    } cases[] = {
        {"100 right and 50 below the centre in 400 x 300",
         {190, 140, 300, 200, true},
         200,
         150,
         100,
         200},
        {"the smaller ratio wins (horizontal)", {0, 140, 400, 160, true}, 200, 150, 100, 100},
        {"left and above count by distance", {150, 50, 210, 160, true}, 200, 150, 10, 15},
        {"magnification 0 gives 1", {190, 140, 300, 200, true}, 200, 150, 0, 1},
        {"an object on the centre point counts as one pixel away",
         {200, 150, 200, 150, true},
         200,
         150,
         1,
         150},
        {"negative magnification keeps its sign", {190, 140, 300, 200, true}, 200, 150, -100, -200},
    };
    for (const Case &c : cases) {
        double f = -12345;
        EXPECT_TRUE(Fit({c.box}, c.hw, c.hh, c.magnification, &f)) << c.what;
        EXPECT_DOUBLE_EQ(f, c.expected) << c.what;
    }
}

TEST(FitMagnification, OnlyDisplayedObjectsCount) {
    double f = -1;
    EXPECT_FALSE(Fit({{0, 0, 400, 300, false}}, 200, 150, 100, &f));
    EXPECT_EQ(f, -1) << "left alone when nothing is displayed";
    EXPECT_FALSE(Fit({}, 200, 150, 100, &f));
    // The hidden object's larger box does not shrink the fit.
    EXPECT_TRUE(Fit({{0, 0, 400, 300, false}, {190, 140, 300, 200, true}}, 200, 150, 100, &f));
    EXPECT_DOUBLE_EQ(f, 200);
    // Several displayed objects: the farthest sides of all of them.
    EXPECT_TRUE(Fit({{190, 140, 300, 160, true}, {180, 100, 210, 160, true}}, 200, 150, 100, &f));
    EXPECT_DOUBLE_EQ(f, 200);
}

}  // namespace
