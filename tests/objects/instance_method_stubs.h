// Stand-ins for the editor's drag and update methods: a table with a distinct
// function for each family, installed for the life of a guard, so headless
// tests can see which methods a new instance was given.
#ifndef KIVO_TESTS_OBJECTS_INSTANCE_METHOD_STUBS_H
#define KIVO_TESTS_OBJECTS_INSTANCE_METHOD_STUBS_H

#include "objects/instances.h"

namespace kivo_test {

// Each stub leaves its number here, so no two can be folded into one.
inline int last_method_stub = 0;

template <int N>
void Stub_Drag(EditInfo *, int, const Vector *, const Transformation *) {
    last_method_stub = N;
}
template <int N>
int Stub_Update(ObjectInstance *) {
    last_method_stub = N;
    return 0;
}

inline const InstanceMethodHooks stub_methods = {
    Stub_Drag<1>, Stub_Update<1>,  // generic
    Stub_Drag<2>, Stub_Update<2>,  // control points
    Stub_Drag<3>, Stub_Update<3>,  // torus
    Stub_Drag<4>, Stub_Update<4>,  // point light
    Stub_Drag<5>, Stub_Update<5>,  // directional light
};

// Installs stub_methods; puts back what was there before.
class StubMethodsGuard {
public:
    StubMethodsGuard() : saved_(Instance_Method_Hooks()) {
        Set_Instance_Method_Hooks(&stub_methods);
    }
    ~StubMethodsGuard() { Set_Instance_Method_Hooks(saved_); }

private:
    const InstanceMethodHooks *saved_;
};

}  // namespace kivo_test

#endif
