// Weak stand-in for what the scene readers (current and older versions)
// need from code not written yet: the Radiance export options. The real
// definition replaces it.

#define WEAK __attribute__((weak))

// No Radiance options dialog yet: the values read are not kept.
WEAK void Set_Radiance_Options(int, const char *, const char *, int, int, int, const char *) {}
