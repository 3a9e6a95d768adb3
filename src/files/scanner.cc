// The scanner's calls: they hand the reader the tokens that the cutter
// (files/scanner_cutter.h) cut ahead into batches, one record at a time.
//
// Two drivers fill the batches with the same cutter. A regular file of some
// size, and a pipe (a compressed file's zcat), are cut by a thread of the
// scanner's own, running ahead of the reader by a few batches and reading
// the input through a descriptor of its own (pread, or read for a pipe);
// batches go over under a lock, one at a time, never a token at a time.
// Every other input (a stream over memory, a small file) is cut on the
// reader's thread, a batch whenever the last one is used up; so is every
// input of a process that may run on one processor only.
//
// What the reader sees is what a scan token by token gives: the cutter
// keeps each token's line, echoes and binary data become records that take
// effect when the reader reaches them, and a string that the escapes flag
// reads otherwise carries both readings (or, where they end apart, stops
// the cutting until the reader, there, says which). A STRING's text is
// copied into a heap buffer of the caller's at the pop, on the reader's
// thread; a NAME points into the batch, which is kept until the reader has
// left the batch after it.
#include "files/scanner.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "files/scanner_cutter.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"

// Batches in the ring. The reader holds two (the one it reads and the one
// before, for a NAME taken at its end); the cutter may run ahead into the
// others.
const size_t SLOTS = 6;
// Cut on the reader's thread, a batch is cut when the last is read: the
// reader's two are all it needs.
const size_t OWN_THREAD_SLOTS = 2;

// The fields one side writes often lie on cache lines of their own, apart
// from those the other side reads: a line that both touch goes back and
// forth between their caches at every write.
const size_t LINE = 64;

struct ScanQueue {
    alignas(LINE) Cutter cutter;
    alignas(LINE) CutBatch batches[SLOTS];
    alignas(LINE) size_t taken = 0;  // batches the reader has taken; it reads taken - 1

    // The thread's side. published counts the batches cut, released those
    // the reader is done with. Each side waits for the other by spinning a
    // while, then asleep; a side that changes a
    // count wakes the other when it sleeps. Sequentially consistent stores
    // and loads of the counts and the waiting flags: a side that goes to
    // sleep sees the count changed, or the other sees it waiting.
    bool threaded = false;
    pthread_t thread;
    alignas(LINE) std::atomic<size_t> published{0};
    std::atomic<bool> reader_waiting{false};
    alignas(LINE) std::atomic<size_t> released{0};
    std::atomic<bool> cutter_waiting{false};
    std::atomic<bool> stop{false};
    alignas(LINE) std::mutex mutex;
    std::condition_variable reader_wakes, cutter_wakes;
    void *block = NULL;  // the allocation the record lies in
};

namespace {

inline int Clamped_Int(long value) {
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : (int)value;
}

const int SPINS = 2000;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until ready() holds, a while (some tens of microseconds: spinning
// longer costs the other side its processor when the two share one); then
// sleeps on wakes, with *waiting set, until it holds.
template <typename Ready>
void Wait_For(ScanQueue *q, std::atomic<bool> *waiting, std::condition_variable *wakes,
              Ready ready) {
    for (int i = 0; i < SPINS; i++) {
        if (ready()) return;
        Pause();
    }
    std::unique_lock<std::mutex> lock(q->mutex);
    waiting->store(true);
    while (!ready()) wakes->wait(lock);
    waiting->store(false);
}

// Wakes the other side when it sleeps.
void Wake(ScanQueue *q, std::atomic<bool> *waiting, std::condition_variable *wakes) {
    if (!waiting->load()) return;
    std::lock_guard<std::mutex> lock(q->mutex);
    wakes->notify_one();
}

// The scanner's thread: cuts batches into the free slots until the cutter
// is done or the reader stops it.
void *Cut_Ahead(void *argument) {
    ScanQueue *q = (ScanQueue *)argument;
    for (size_t cut = 0;; cut++) {
        // A slot is free once the batch SLOTS before is released.
        Wait_For(q, &q->cutter_waiting, &q->cutter_wakes,
                 [&] { return q->stop.load() || cut < q->released.load() + SLOTS; });
        if (q->stop.load()) break;
        CutBatch *batch = &q->batches[cut % SLOTS];
        Cut_Batch(&q->cutter, batch);
        bool done = q->cutter.done;
        q->published.store(cut + 1);
        Wake(q, &q->reader_waiting, &q->reader_wakes);
        if (done) break;
    }
    return NULL;
}

// Stops the thread, when there is one, and waits for it: it reads nothing
// more once stop is set.
void Join_Thread(ScanQueue *q) {
    if (!q->threaded) return;
    q->stop.store(true);
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        q->cutter_wakes.notify_one();
    }
    pthread_join(q->thread, NULL);
    q->threaded = false;
    q->cutter.stop = NULL;
}

// Lets go of the input: the thread joined, its descriptor closed.
void Stop(ScanQueue *q) {
    Join_Thread(q);
    if (q->cutter.fd >= 0) close(q->cutter.fd);
    q->cutter.fd = -1;
    q->cutter.input = NULL;
}

// The processors this process may run on (its affinity mask), which taskset
// or a container may hold below those the machine has.
int Usable_Processors(void) {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
#endif
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? (int)online : 1;
}

// The descriptor and offset through which the thread reads the stream: a
// regular file with at least from bytes left, or a pipe (the compressed
// load's zcat) that the stream has read nothing of yet, and a descriptor of
// its own (so that it reads nothing through the caller's stream). A pipe
// is read in order: offset -1. -1 for any other input, which the reader's
// thread cuts.
int Thread_Input(FILE *stream, size_t from, off_t *offset) {
    // The thread and the reader's would share one processor: the cutting
    // would only take turns with the reading.
    if (Usable_Processors() < 2) return -1;
    int fd = fileno(stream);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return -1;
    if (S_ISFIFO(st.st_mode)) {
#ifdef __GLIBC__
        // Bytes the stream holds read ahead would be lost to the descriptor.
        if (stream->_IO_read_ptr != stream->_IO_read_end) return -1;
        int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (own < 0) return -1;
        *offset = -1;
        return own;
#else
        return -1;
#endif
    }
    if (!S_ISREG(st.st_mode)) return -1;
    // What the stream holds read ahead is given back to the file's offset.
    if (fflush(stream) != 0) return -1;
    off_t at = ftello(stream);
    if (at < 0 || st.st_size < at || (size_t)(st.st_size - at) < from) return -1;
    int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return -1;
    *offset = at;
    return own;
}

// Starts the thread on the cutter's input. Signals stay with the program's
// own thread (the thread blocks them all), so that their handlers never run
// here. False when no thread could be had: the reader's thread cuts then.
bool Start_Thread(ScanQueue *q) {
    q->published.store(0);
    q->released.store(0);
    q->reader_waiting.store(false);
    q->cutter_waiting.store(false);
    q->stop.store(false);
    q->cutter.stop = &q->stop;
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    bool started = pthread_create(&q->thread, NULL, Cut_Ahead, q) == 0;
    pthread_sigmask(SIG_SETMASK, &old, NULL);
#ifdef __GLIBC__
    // Named, for whoever looks at the program's threads.
    if (started) pthread_setname_np(q->thread, SCANNER_THREAD_NAME);
#endif
    if (!started) q->cutter.stop = NULL;
    q->threaded = started;
    return started;
}

// Makes the next batch the one the reader reads: from the thread, or cut
// now. The batch before the one left stays, for a NAME taken at its end.
__attribute__((noinline)) void Next_Batch(Scanner *s) {
    ScanQueue *q = s->queue;
    if (!q->threaded) {
        CutBatch *batch = &q->batches[q->taken++ % OWN_THREAD_SLOTS];
        Cut_Batch(&q->cutter, batch);
        s->next = batch->bytes;
        return;
    }
    if (q->taken > 0) {
        q->released.store(q->taken - 1);
        Wake(q, &q->cutter_waiting, &q->cutter_wakes);
    }
    size_t wanted = q->taken;
    Wait_For(q, &q->reader_waiting, &q->reader_wakes, [&] { return q->published.load() > wanted; });
    CutBatch *batch = &q->batches[q->taken++ % SLOTS];
    s->next = batch->bytes;
}

template <typename T>
inline T Read(const unsigned char *p) {
    T value;
    memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

// Made on the reader's thread: freeing on another thread than the one that
// allocated costs more.
char *Scene_Lex_Heap_String(const unsigned char *text, size_t n) {
    // A short text goes over in one fixed move, so it gets 16 bytes (the
    // allocator's smallest block holds more anyway); the batch has padding
    // enough to read them.
    size_t size = n < 16 ? 16 : n + 1;
    char *copy = (char *)malloc(size);
    if (!copy) copy = New(char, size);  // fails again, and says so
    memcpy(copy, text, n < 16 ? 16 : n + 1);
    copy[n] = '\0';
    return copy;
}

namespace {

// Every tag but the commonest: the token it gives (having moved next past
// it), or -1 when it gives none and the next is to be taken.
__attribute__((noinline)) int Take_Other(Scanner *s) {
    const unsigned char *p = s->next;
    switch (*p) {
        case CUT_LINES:
            s->line += Read<int32_t>(p + 1);
            s->next = p + 5;
            return -1;
        case CUT_INT:
            s->long_value = Read<long>(p + 1);
            s->int_value = Clamped_Int(s->long_value);
            s->next = p + 1 + sizeof(long);
            return INT;
        case CUT_FLOAT:
            s->double_value = Read<double>(p + 1);
            s->next = p + 1 + sizeof(double);
            return FLOAT;
        case CUT_NAME: {
            size_t n = Read<size_t>(p + 1);
            s->string = (char *)p + 1 + sizeof n;
            s->next = p + 1 + sizeof n + n + 1;
            return NAME;
        }
        case CUT_STRING:
        case CUT_STRING_TWO_WAYS: {
            s->line = Read<int32_t>(p + 1);
            const unsigned char *text = p + 5 + sizeof(size_t);
            size_t n = Read<size_t>(p + 5);
            s->next = text + n + 1;
            if (*p == CUT_STRING_TWO_WAYS) {
                // The text read with escapes follows.
                size_t escaped = Read<size_t>(s->next);
                if (s->escapes) {
                    text = s->next + sizeof escaped;
                    n = escaped;
                }
                s->next += sizeof escaped + escaped + 1;
            }
            s->string = Scene_Lex_Heap_String(text, n);
            return STRING;
        }
        case CUT_ECHO: {
            size_t n = Read<size_t>(p + 1);
            fwrite(p + 1 + sizeof n, 1, n, stdout);
            s->next = p + 1 + sizeof n + n + 1;
            return -1;
        }
        case CUT_END:
            // next stays here: every later call answers 0 again.
            s->line = Read<int32_t>(p + 1);
            return 0;
        case CUT_BINARY:
            s->line = Read<int32_t>(p + 1);
            s->binary = true;
            return 0;
        case CUT_FORK: {
            // The cutter stopped before this string: it goes on, on this
            // thread, with the flag as it is now.
            s->line = Read<int32_t>(p + 1);
            s->next = p + 5;
            ScanQueue *q = s->queue;
            Join_Thread(q);
            q->cutter.fork_escapes = s->escapes;
            q->cutter.done = false;
            return -1;
        }
        case CUT_NO_MEMORY:
            // The cutter's thread may not end the program: it does so here,
            // as an allocation of the reader's own would.
            fprintf(stderr, "Unable to malloc %zu bytes.  Exiting.\n", Read<size_t>(p + 1));
            Emergency_Save(0);
        case CUT_BATCH_END:
            Next_Batch(s);
            return -1;
    }
    s->next = p + 1;  // no other tag is cut
    return -1;
}

}  // namespace

Scanner::~Scanner() {
    if (!queue) return;
    Stop(queue);
    Cutter_Free(&queue->cutter);
    for (CutBatch &batch : queue->batches) Batch_Free(&batch);
    void *block = queue->block;
    queue->~ScanQueue();
    free(block);
}

const unsigned char SCANNER_ENDED[] = {CUT_END, 1, 0, 0, 0};

namespace {

// The scanner's queue, made on its first start, with no batch taken.
ScanQueue *Ready_Queue(Scanner *s) {
    ScanQueue *q = s->queue;
    if (!q) {
        // Aligned by hand: the program's allocation gives no more than 16.
        void *block = Alloc_Or_Exit(sizeof(ScanQueue) + LINE);
        void *aligned = (char *)block + (LINE - (uintptr_t)block % LINE) % LINE;
        q = s->queue = new (aligned) ScanQueue;
        q->block = block;
    }
    // The other slots are made when a thread first cuts ahead into them.
    for (size_t i = 0; i < OWN_THREAD_SLOTS; i++)
        if (!q->batches[i].bytes) Batch_Allocate(&q->batches[i]);
    q->taken = 0;
    return q;
}

}  // namespace

namespace {

// Drops the last input and its flags; the scanner then stands at the end.
void Stop_Scanning(Scanner *s) {
    if (s->queue) Stop(s->queue);
    s->line = 1;
    s->escapes = false;
    s->binary = false;
    s->next = SCANNER_ENDED;
}

// Makes the stream, or (fd >= 0) the descriptor from offset, the cutter's
// input; the first batch is asked for by the first call.
ScanQueue *Start_Cutting(Scanner *s, FILE *stream, int fd, off_t offset) {
    ScanQueue *q = Ready_Queue(s);
    Cutter_Start(&q->cutter, stream, fd, offset);
    static const unsigned char first[] = {CUT_BATCH_END};
    s->next = first;
    return q;
}

}  // namespace

void Scene_Lex_Start(Scanner *s, FILE *stream) {
    Stop_Scanning(s);
    if (!stream) return;
    off_t offset = 0;
    int fd = Thread_Input(stream, s->thread_from, &offset);
    ScanQueue *q = Start_Cutting(s, stream, fd, offset);
    // Without a thread, the reader's thread cuts through the same descriptor.
    if (fd >= 0) {
        for (CutBatch &batch : q->batches)
            if (!batch.bytes) Batch_Allocate(&batch);
        Start_Thread(q);
    }
}

// The commonest tokens here, the others in Take_Other.
int Scene_Lex(Scanner *s) {
    for (;;) {
        const unsigned char *p = s->next;
        unsigned tag = *p;
        if (tag < CUT_LINE) {
            s->next = p + 1;
            s->long_value = s->int_value = (int)tag - CUT_SMALL_ZERO;
            return INT;
        }
        if (tag >= CUT_KEYWORD) {
            s->next = p + 1;
            return (int)tag - CUT_KEYWORD + LEX_MAINVIEWPORT;
        }
        if (tag == CUT_LINE) {
            s->line++;
            s->next = p + 1;
            continue;
        }
        if (tag == CUT_PLAIN_FLOAT) {
            s->double_value = Read<double>(p + 1);
            s->next = p + 1 + sizeof(double);
            return FLOAT;
        }
        if (tag == CUT_PLAIN_INT) {
            s->long_value = Read<long>(p + 1);
            s->int_value = Clamped_Int(s->long_value);
            s->next = p + 1 + sizeof(long);
            return INT;
        }
        int token = Take_Other(s);
        if (token >= 0) return token;
    }
}

// The run of plain numbers from next: each is taken with the line tags
// before it, and the run stops before the line tags of anything else.
template <typename Take>
inline __attribute__((always_inline)) int Plain_Run(Scanner *s, int count, Take take) {
    const unsigned char *p = s->next, *taken = p;
    int line = s->line, taken_line = line, n = 0;
    int kind = 0, last = 0;  // the kind of the number at p, of the last one taken
    long integer = 0, last_integer = 0;
    double real = 0, last_real = 0;
    while (n < count) {
        unsigned tag = *p;
        if (tag < CUT_LINE) {
            integer = (int)tag - CUT_SMALL_ZERO;
            kind = INT;
            p++;
        } else if (tag == CUT_LINE) {
            line++;
            p++;
            continue;
        } else if (tag == CUT_LINES) {
            line += Read<int32_t>(p + 1);
            p += 5;
            continue;
        } else if (tag == CUT_PLAIN_INT) {
            integer = Read<long>(p + 1);
            kind = INT;
            p += 1 + sizeof(long);
        } else if (tag == CUT_PLAIN_FLOAT) {
            real = Read<double>(p + 1);
            kind = FLOAT;
            p += 1 + sizeof(double);
        } else if (tag == CUT_BATCH_END && p == taken) {
            // A batch ends only between tokens.
            Next_Batch(s);
            p = taken = s->next;
            continue;
        } else {
            break;
        }
        if (!take(n, kind, integer, real)) break;
        n++;
        last = kind;
        last_integer = integer;
        last_real = real;
        taken = p;
        taken_line = line;
    }
    s->next = taken;
    s->line = taken_line;
    if (last == INT) {
        s->long_value = last_integer;
        s->int_value = Clamped_Int(last_integer);
    } else if (last == FLOAT) {
        s->double_value = last_real;
    }
    return n;
}

int Scene_Lex_Plain_Numbers_Rest(Scanner *s, double *values, int count) {
    return Plain_Run(s, count, [&](int n, int kind, long integer, double real) {
        values[n] = kind == INT ? (double)Clamped_Int(integer) : real;
        return true;
    });
}

int Scene_Lex_Plain_Integers_Rest(Scanner *s, long *values, int count) {
    return Plain_Run(s, count, [&](int n, int kind, long integer, double) {
        if (kind != INT) return false;
        values[n] = integer;
        return true;
    });
}
