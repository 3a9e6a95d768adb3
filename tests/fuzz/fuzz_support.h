// What every fuzz target shares: the scene put back to its start-up state
// before each input, and the input as a stream.
#ifndef KIVO_TESTS_FUZZ_FUZZ_SUPPORT_H
#define KIVO_TESTS_FUZZ_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// A fresh scene: every record the readers touch at its start-up state, the
// camera object made.
void Fuzz_Fresh_Scene(void);
// The bytes as a stream to read (prefix first, when given); NULL when no
// stream could be made. Close it with fclose.
FILE *Fuzz_Stream(const char *prefix, const uint8_t *data, size_t size);

// Whether the input asks for wireframes of a density level above 3
// ("Dense" and a larger number): such levels are built in earnest, four
// times the faces per level, which takes minutes under the sanitizers and
// says nothing about the readers. The targets skip those inputs.
bool Fuzz_Too_Dense(const uint8_t *data, size_t size);

#endif
