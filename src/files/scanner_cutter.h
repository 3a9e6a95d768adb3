// The scanner's tokenizer: cuts the input into batches of tokens (the
// tagged bytes of files/scanner.h), some thousands at a time, which the
// scanner's calls then hand to the reader one by one (files/scanner.cc). The same code cuts a batch
// on the reader's own thread, when the queue runs dry, or on the scanner's thread ahead of the
// reader; it calls nothing but its own matchers, the input's read and plain malloc, so that it may
// run on either.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>

#include <atomic>

#include "files/scanner.h"

struct alignas(64) CutBatch {
    unsigned char *bytes = NULL;  // with CUT_SLACK and padding past capacity
    size_t length = 0;
    size_t capacity = 0;
};

// A batch ends once its bytes pass CUT_BATCH_BYTES. Beyond its capacity it
// has CUT_SLACK bytes, the most a token's cut writes without asking for
// room (all but texts), and padding that lets the reader copy a short text
// sixteen bytes at once.
// The fuzz build cuts small batches from small blocks, so that its short
// inputs cross their ends as large files do.
#ifdef KIVO_FUZZ_SMALL_BLOCKS
const size_t CUT_BATCH_BYTES = 512;
#else
const size_t CUT_BATCH_BYTES = 64 * 1024;
#endif
const size_t CUT_SLACK = 256;

// The tokenizer's state: its input, its read-ahead buffer and its line.
struct Cutter {
    // The input: the stream, or (fd >= 0) a descriptor read at offset (in
    // order, for a pipe: offset -1).
    FILE *input = NULL;
    int fd = -1;
    off_t offset = 0;
    // Set by the reader when it stops the scanner's thread: nothing more is
    // read. NULL when the cutter runs on the reader's thread.
    const std::atomic<bool> *stop = NULL;

    // buffer[start .. end) holds bytes read and not yet cut, followed by a
    // NUL and zeroed padding. pinned (NOT_PINNED when unused) is the place
    // of a string's body read twice: refilling the buffer keeps it.
    unsigned char *buffer = NULL;
    size_t buffer_capacity = 0;
    size_t start = 0;
    size_t end = 0;
    size_t pinned = (size_t)-1;
    bool stream_ended = true;  // the input came back short: it is not asked again
    int line = 1;

    // A final record was cut (the end, binary data, a fork, an exhausted
    // heap): nothing follows it until the reader resumes a fork.
    bool done = true;
    // After CUT_FORK: the string at start is cut with this escapes flag,
    // which the reader sets, when cutting resumes.
    bool fork_pending = false;
    bool fork_escapes = false;
    size_t no_memory = 0;  // the size of an allocation that failed

    // The bytes of the batch being cut.
    unsigned char *bytes = NULL;
    size_t length = 0;
    size_t capacity = 0;
    int emitted_line = 1;  // the line the reader will have reached
    size_t echo_at = 0;    // where the batch's last echo lies (NOT_PINNED: none yet)
};

const size_t NOT_PINNED = (size_t)-1;

// Makes the stream (or, with fd >= 0, that descriptor from offset) the
// cutter's input and its line 1. Allocates the buffer when it has none
// (through the program's allocation, so on the reader's thread), and gives
// back one grown for a long token of the last input.
void Cutter_Start(Cutter *cutter, FILE *stream, int fd, off_t offset);
void Cutter_Free(Cutter *cutter);

// Cuts the next tokens into the batch (emptied first), up to its size or
// its text, or up to a final record.
void Cut_Batch(Cutter *cutter, CutBatch *batch);

// A batch's bytes of the usual size, through the program's
// allocation (on the reader's thread); Batch_Free gives them back.
void Batch_Allocate(CutBatch *batch);
void Batch_Free(CutBatch *batch);
