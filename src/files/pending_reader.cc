// Weak stand-ins for what the scene readers (current and older versions)
// need from code not written yet: the CSG window. The real definition
// replaces it.

#define WEAK __attribute__((weak))

WEAK void Create_CSG_Window(void) {}
