// Weak stand-in for the edit window's bell, which the constraint-list
// operations ring. It does the least; the real definition, with exactly this
// signature, replaces it.
#define WEAK __attribute__((weak))

struct EditInfo;

WEAK void Edit_Ring_Bell(EditInfo *) {}
