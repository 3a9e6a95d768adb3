// A test of the engine on the program's own shapes: a built-in object of a
// type, placed by a transformation, as the engine sees it at a level.
#ifndef KIVO_TESTS_CSG_CSG_SHAPE_FIXTURE_H
#define KIVO_TESTS_CSG_CSG_SHAPE_FIXTURE_H

#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "objects/model_test_fixture.h"

class CSGShapeTest : public ModelTest {
protected:
    CSGPolyhedron *Shape(int type, Transformation t, int level) {
        ObjectInstance *instance = Make(type, "shape");
        Place(instance, t);
        return Instance_To_CSG(instance, level);
    }
};

#endif
