// Each test process works in a directory of its own under the test run
// directory, so tests that write fixed file names can run in parallel.
#ifndef KIVO_TESTS_SUPPORT_ISOLATE_H
#define KIVO_TESTS_SUPPORT_ISOLATE_H

// The directory this test process runs in (also its working directory).
const char *Test_Run_Dir(void);

#endif
