// The instances section of a large scene file read ahead on several
// threads. The section is most of such a file, and its records are
// independent until the fix-up: each thread reads the records that begin in
// its stretch of the file into instances of its own, in none of the
// scene-wide lists, and the program's read then takes them in file order,
// as if it had read them itself.
//
// Nothing read ahead is taken on trust. A stretch starts at a guess (a line
// that begins with a quote), so its records are taken only from a place the
// program's read itself reached as a record's start; from there the two
// reads cannot differ, since a record is read the same wherever the read
// began. A stretch's read stops at the first record that would print
// anything or change anything outside it (a malformed record, a dense
// wireframe, a base with a create method of its own); the program's read
// reads on from there itself, with its messages.
#ifndef KIVO_FILES_INSTANCES_AHEAD_H
#define KIVO_FILES_INSTANCES_AHEAD_H

#include <stddef.h>

#include "objects/containers.h"

struct SceneRead;
struct InstancesAhead;

// The section is read ahead when at least this much of a regular file is
// left from its first record (tests lower it).
extern size_t instances_ahead_from;
// At most this many threads (0: as many as the machine has processors, up
// to sixteen).
extern int instances_ahead_threads;

// The name the threads go by.
const char *const INSTANCES_AHEAD_THREAD_NAME = "kivo reader";

// How many records the last read took from the stretches (for the tests
// and the benchmark).
extern size_t instances_ahead_taken;

// At the first record's STRING of the main window's section (the current
// token): starts the threads, and waits for them, when the input allows;
// NULL when it does not, and the read goes on alone.
InstancesAhead *Read_Instances_Ahead(SceneRead *read);

// At a record's STRING (the current token): when records read ahead begin
// here, takes them into the read (identities, scene-wide lists, pending
// references, the instances read) and hands them to take in file order; the
// scanner resumes after them and the token there is returned. -1 (the
// current token stays) when none begin here.
int Take_Instances_Ahead(SceneRead *read, InstancesAhead *ahead,
                         void (*take)(ObjectInstance *instance, void *context), void *context);

// Frees the records not taken and the rest.
void Free_Instances_Ahead(InstancesAhead *ahead);

#endif
