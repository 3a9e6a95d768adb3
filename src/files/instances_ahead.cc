// The instances section read ahead in stretches, one thread a stretch
// (files/instances_ahead.h).
#include "files/instances_ahead.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <vector>

#include "files/scene_reader.h"
#include "files/scene_reader_shared.h"
#include "objects/instances.h"

size_t instances_ahead_from = 4u << 20;
int instances_ahead_threads = 0;
size_t instances_ahead_taken = 0;

namespace {

const int MOST_THREADS = 16;
// A stretch shorter than this does not pay for its thread.
const off_t LEAST_STRETCH = 2 << 20;
// How far past a stretch's planned start a line that begins with a quote
// is looked for.
const off_t SEARCH = 1 << 20;

struct AheadRecord {
    ObjectInstance *instance;  // NULL once taken
    long identity;
    size_t pending_from, pending_to;  // its references in its stretch's pending list
};

// Records read one after the other from a record's start, and where the
// program's read goes on after them: the start of the record that ended the
// run (the first past the stretch, the first that failed, or the last of
// the section, which is read again to see how the section ends), with its
// line counted from the run's start (1); -1 when the name there spans lines.
struct AheadRun {
    off_t start = 0;
    std::vector<AheadRecord> records;
    off_t stop = 0;
    int stop_line = 1;
    const std::vector<PendingReference> *pending = NULL;  // its stretch's
};

struct Stretch {
    // What the thread is given.
    int file = -1;            // the file, for pread alone
    off_t start = 0;          // a line's start, a quote
    off_t next_start = -1;    // the next stretch's start; -1 for the last
    off_t size = 0;           // the file's
    const SceneRead *shared;  // the read the identity map is looked up in
    bool escapes = false;

    // What it gives back: runs in file order. A run ends at a record that
    // fails; the next starts at the next line that begins with a quote.
    std::vector<AheadRun> runs;
    std::vector<PendingReference> pending;

    pthread_t thread;
    bool started = false;
};

}  // namespace

struct InstancesAhead {
    std::vector<Stretch> stretches;
    std::vector<AheadRun *> runs;  // every stretch's, in file order
    size_t next = 0;               // the first run not taken or passed
};

namespace {

// The newlines of the file in [from, to).
long Count_Newlines(int fd, off_t from, off_t to) {
    static const size_t BLOCK = 1 << 14;
    char buffer[BLOCK];
    long count = 0;
    while (from < to) {
        size_t wanted = (size_t)(to - from) < BLOCK ? (size_t)(to - from) : BLOCK;
        ssize_t got = pread(fd, buffer, wanted, from);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; i++) count += buffer[i] == '\n';
        from += got;
    }
    return count;
}

// The first line start in [from, limit) whose first byte is a quote, or -1.
off_t Quoted_Line_Start(int fd, off_t from, off_t limit) {
    // Records are short: one is found within the first block or two.
    static const size_t BLOCK = 1 << 12;
    char buffer[BLOCK + 1];
    for (off_t at = from - 1; at + 1 < limit;) {
        ssize_t got = pread(fd, buffer, BLOCK + 1, at);
        if (got < 2) return -1;
        for (ssize_t i = 0; i + 1 < got; i++)
            if (buffer[i] == '\n' && buffer[i + 1] == '"')
                return at + i + 1 < limit ? at + i + 1 : -1;
        at += got - 1;
    }
    return -1;
}

// Reads one run from from; false when it ended at a record that failed.
bool Read_Run(Stretch *s, SceneRead *w, AheadRun *run) {
    run->stop = run->start;
    run->stop_line = 1;
    int fd = fcntl(s->file, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return false;
    // A string token the last run's failed record left is freed first.
    if (w->last_token == STRING) free(w->scanner.string);
    w->scanner.string = NULL;
    w->last_token = 0;
    w->failed = false;
    Scene_Lex_Start_Descriptor(&w->scanner, fd, run->start, 1);
    w->scanner.escapes = s->escapes;
    w->scanner.quiet = true;
    int t = Next_Token(w);
    while (t == STRING) {
        off_t at = (off_t)w->scanner.string_offset;
        run->stop = at;
        run->stop_line = strchr(w->scanner.string, '\n') ? -1 : w->scanner.line;
        if (s->next_start >= 0 && at >= s->next_start) return true;
        char *name = Take_String(w);
        size_t before = w->num_pending;
        ObjectInstance *instance = Read_Instance(w, name);
        free(name);
        if (instance && (w->failed || w->scanner.echoed)) {
            w->num_pending = before;
            Free_Unlisted_Instance(instance);
            instance = NULL;
        }
        if (!instance) return false;
        run->records.push_back({instance, w->last_identity, before, w->num_pending});
        t = Next_Token(w);
        if (t != STRING) {
            // The section ends here (or the file cannot be read on): the
            // program's read reads the last record again and sees how.
            AheadRecord last = run->records.back();
            run->records.pop_back();
            w->num_pending = last.pending_from;
            Free_Unlisted_Instance(last.instance);
        }
    }
    return true;
}

// The stretch's records, read on its thread as the program's read would.
void Read_Stretch(Stretch *s) {
    SceneRead w;
    w.speculative = true;
    w.merging = s->shared->merging;
    w.layer_offset = s->shared->layer_offset;
    // Looked up only: nobody changes the map while the stretches are read.
    w.identity_entries = s->shared->identity_entries;
    w.identity_slots = s->shared->identity_slots;
    w.identity_slot_mask = s->shared->identity_slot_mask;
    w.num_identity_entries = s->shared->num_identity_entries;
    Reader_Start(&w, w.merging);
    off_t end = s->next_start >= 0 ? s->next_start : s->size;
    for (off_t from = s->start; from >= 0 && from < end;) {
        s->runs.emplace_back();
        AheadRun *run = &s->runs.back();
        run->start = from;
        if (Read_Run(s, &w, run)) break;
        // Past the record that failed, at the next line that may begin one.
        off_t next = Quoted_Line_Start(s->file, run->stop + 1, end);
        from = next > run->start ? next : -1;
    }
    s->pending.assign(w.pending, w.pending + w.num_pending);
    for (AheadRun &run : s->runs) run.pending = &s->pending;
    w.identity_entries = NULL;
    w.identity_slots = NULL;
    w.num_identity_entries = 0;
    Reader_Finish(&w);
    End_Identity_Read(&w);
}

void *Stretch_Thread(void *argument) {
    Read_Stretch((Stretch *)argument);
    return NULL;
}

}  // namespace

InstancesAhead *Read_Instances_Ahead(SceneRead *read) {
    instances_ahead_taken = 0;
    if (read->speculative || read->failed || !read->stream || read->last_token != STRING ||
        !read->scanner.string || strchr(read->scanner.string, '\n'))
        return NULL;
    int fd = fileno(read->stream);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return NULL;
    off_t first = (off_t)read->scanner.string_offset, size = st.st_size;
    if (first <= 0 || first >= size || (size_t)(size - first) < instances_ahead_from) return NULL;

    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    int threads = instances_ahead_threads > 0 ? instances_ahead_threads
                  : processors > MOST_THREADS ? MOST_THREADS
                                               : (int)processors;
    off_t length = size - first;
    if (instances_ahead_threads <= 0 && threads > length / LEAST_STRETCH)
        threads = (int)(length / LEAST_STRETCH);
    if (threads < 2) return NULL;

    InstancesAhead *ahead = new (std::nothrow) InstancesAhead;
    if (!ahead) return NULL;
    std::vector<off_t> starts = {first};
    for (int k = 1; k < threads; k++) {
        off_t planned = first + length / threads * k;
        off_t found = Quoted_Line_Start(fd, planned, planned + SEARCH < size ? planned + SEARCH : size);
        if (found > starts.back()) starts.push_back(found);
    }
    ahead->stretches.resize(starts.size());
    for (size_t k = 0; k < starts.size(); k++) {
        Stretch *s = &ahead->stretches[k];
        s->file = fd;
        s->start = starts[k];
        s->next_start = k + 1 < starts.size() ? starts[k + 1] : -1;
        s->size = size;
        s->shared = read;
        s->escapes = read->scanner.escapes;
    }

    // The threads take no signal: their handlers stay with the program's thread.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    for (Stretch &s : ahead->stretches) {
        s.started = pthread_create(&s.thread, NULL, Stretch_Thread, &s) == 0;
#ifdef __GLIBC__
        if (s.started) pthread_setname_np(s.thread, INSTANCES_AHEAD_THREAD_NAME);
#endif
    }
    pthread_sigmask(SIG_SETMASK, &old, NULL);
    // A stretch without a thread is read by the program's read.
    for (Stretch &s : ahead->stretches)
        if (s.started) pthread_join(s.thread, NULL);
    for (Stretch &s : ahead->stretches)
        for (AheadRun &run : s.runs) ahead->runs.push_back(&run);
    return ahead;
}

int Take_Instances_Ahead(SceneRead *read, InstancesAhead *ahead,
                         void (*take)(ObjectInstance *instance, void *context), void *context) {
    if (!ahead || read->last_token != STRING || !read->scanner.string) return -1;
    off_t at = (off_t)read->scanner.string_offset;
    std::vector<AheadRun *> &runs = ahead->runs;
    while (ahead->next < runs.size() && runs[ahead->next]->start < at) ahead->next++;
    if (ahead->next == runs.size() || runs[ahead->next]->start != at) return -1;
    size_t k = ahead->next++;
    // The read has reached a record's start where a run began: from here
    // the two reads are one. The lines count from this record's.
    if (runs[k]->records.empty() || strchr(read->scanner.string, '\n')) return -1;
    long line = read->scanner.line;
    for (;;) {
        AheadRun *run = runs[k];
        const std::vector<PendingReference> &pending = *run->pending;
        for (AheadRecord &r : run->records) {
            Map_Identity(read, r.identity, r.instance, ID_INSTANCE);
            List_Instance(r.instance);
            for (size_t i = r.pending_from; i < r.pending_to; i++)
                Note_Reference(read, pending[i].owner, pending[i].spec, pending[i].identity);
            Note_Read_Instance(read, r.instance);
            take(r.instance, context);
            r.instance = NULL;
            instances_ahead_taken++;
        }
        // Where the next run began, this one reached a record's start: the
        // two chain.
        if (k + 1 < runs.size() && run->stop == runs[k + 1]->start &&
            !runs[k + 1]->records.empty() && run->stop_line >= 0) {
            line += run->stop_line - 1;
            k++;
            ahead->next = k + 1;
            continue;
        }
        off_t resume = run->stop;
        long resume_line = run->stop_line >= 0
                               ? line + run->stop_line - 1
                               : line + Count_Newlines(fileno(read->stream), run->start, resume);
        // The record at the resume point is read by the program's read.
        free(read->scanner.string);
        read->scanner.string = NULL;
        read->last_token = 0;
        bool escapes = read->scanner.escapes;
        if (fseeko(read->stream, resume, SEEK_SET) != 0) {
            Malformed_Input(read);
            return 0;
        }
        Scene_Lex_Start(&read->scanner, read->stream, (int)resume_line);
        read->scanner.escapes = escapes;
        return Next_Token(read);
    }
}

void Free_Instances_Ahead(InstancesAhead *ahead) {
    if (!ahead) return;
    for (AheadRun *run : ahead->runs)
        for (AheadRecord &r : run->records) Free_Unlisted_Instance(r.instance);
    delete ahead;
}
