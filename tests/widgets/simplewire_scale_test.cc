// The magnification rule of SimpleWire pictures: fill the widget with a
// 5-pixel margin, whole numbers only, 50 when there is nothing to fit.
#include <gtest/gtest.h>

#include "widgets/SimpleWire.h"

namespace {

struct ScaleCase {
    double mx, my;
    int width, height;
    int expected;
};

TEST(SimpleWireScale, FitsTheTighterDimensionTruncated) {
    const ScaleCase cases[] = {
        {0.0, 0.0, 118, 118, 50},                             // everything on the view axis
        {0.0, 0.0, 0, 0, 50},      {0.0, 2.0, 118, 118, 56},  // only y extent: (118 - 5) / 2 = 56.5
        {3.0, 0.0, 118, 118, 37},                             // only x extent: 113 / 3 = 37.67
        {2.0, 4.0, 118, 118, 28},                             // y is tighter: min(56, 28)
        {4.0, 2.0, 118, 118, 28},                             // x is tighter
        {2.0, 4.0, 205, 60, 13},                              // min(100, 13.75)
        {1.0, 1.0, 3, 118, -2},     // narrower than the margin: (3 - 5) / 1 truncates to -2
        {0.3, 0.7, 118, 118, 161},  // 113 / 0.7 = 161.4 beats 376.7
    };
    for (const ScaleCase &c : cases) {
        EXPECT_EQ(SimpleWire_Scale(c.mx, c.my, c.width, c.height), c.expected)
            << "mx " << c.mx << " my " << c.my << " in " << c.width << "x" << c.height;
    }
}

TEST(SimpleWireScale, RoundingResiduesCountAsNoExtent) {
    // Points on the view axis come out a hair off it after the projection.
    EXPECT_EQ(SimpleWire_Scale(1e-15, 3e-16, 118, 118), 50);
    EXPECT_EQ(SimpleWire_Scale(1e-15, 2.0, 118, 118), 56);
    EXPECT_EQ(SimpleWire_Scale(2.0, 1e-15, 118, 118), 56);
    // Tiny but real extents give huge scales, kept in the 32-bit range.
    EXPECT_EQ(SimpleWire_Scale(1e-12, 1e-12, 118, 118), 2147483647);
}

TEST(SimpleWireScale, ExtentIgnoresVerticesBehindTheProjectionPlane) {
    ViewVertex v[4] = {};
    v[0].view = Vec(-3.0, 1.0, 0.0);  // on the plane: counts
    v[1].view = Vec(2.0, -2.5, 10.0);
    v[2].view = Vec(100.0, 100.0, -0.5);  // between the plane and the eye: ignored
    v[3].view = Vec(1.0, 1.0, 500.0);
    double mx = -1, my = -1;
    SimpleWire_Extent(v, 4, &mx, &my);
    EXPECT_DOUBLE_EQ(mx, 3.0);
    EXPECT_DOUBLE_EQ(my, 2.5);

    SimpleWire_Extent(v + 2, 1, &mx, &my);
    EXPECT_EQ(mx, 0.0);
    EXPECT_EQ(my, 0.0);
    SimpleWire_Extent(v, 0, &mx, &my);
    EXPECT_EQ(mx, 0.0);
    EXPECT_EQ(my, 0.0);
}

}  // namespace
