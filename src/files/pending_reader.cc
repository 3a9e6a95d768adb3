// Weak stand-ins for what the scene readers (current and older versions)
// need from code not written yet: the CSG window and the Radiance export
// options. The real definitions replace them.

#define WEAK __attribute__((weak))

WEAK void Create_CSG_Window(void) {}

// No Radiance options dialog yet: the values read are not kept.
WEAK void Set_Radiance_Options(int, const char *, const char *, int, int, int, const char *) {}
