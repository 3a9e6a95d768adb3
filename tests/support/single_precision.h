// A number as a single-precision field of a record holds it: what a reader
// that stores floats must give back for the text of that number.
#ifndef KIVO_TEST_SINGLE_PRECISION_H
#define KIVO_TEST_SINGLE_PRECISION_H

namespace kivo_test {

inline float Single(double v) {
    volatile float f = (float)v;  // rounded to a float, not kept in a wider register
    return f;
}

}  // namespace kivo_test

#endif
