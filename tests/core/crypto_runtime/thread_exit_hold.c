// Preloaded (LD_PRELOAD) into a test process: gives a thread that ends while
// the process exits the worst order it can take against OpenSSL's exit-time
// clean-up, if one was registered. Unheld, the two meet about once in
// thousands of runs.
//
// Only keys whose destructor lies in libcrypto (dladdr) are watched, and only
// threads other than the main one. Such a thread, once it ends, is held in the
// key's destructor until the process is exiting; a watched key is deleted (the
// clean-up's last step for it) only once every thread that holds a value
// under it is held there, so none slips past the clean-up; and the process
// ends only once the held destructors have run. The exit handler is registered
// from this library's constructor, before the program's first OpenSSL call, so
// it runs after every exit handler OpenSSL registers. Every wait is bounded: a
// thread that ends while the process goes on is held at most kHoldMs, one that
// never ends keeps the clean-up and the exit waiting at most kWaitMs.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

enum { kSlots = 8, kHoldMs = 2000, kWaitMs = 2000 };

typedef void (*Destructor)(void*);

struct Slot {
    pthread_key_t key;
    Destructor original;
    int live;     // the key exists
    int holders;  // threads but the main one with a value under it, not yet past its destructor
    int inside;   // of those, the ones in its destructor
};

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_changed;
static struct Slot g_slots[kSlots];
static int g_used;
static int g_exiting;

static int onMainThread(void) { return syscall(SYS_gettid) == getpid(); }

static struct timespec deadlineIn(long ms) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += ms / 1000;
    t.tv_nsec += (ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

// Under g_lock: waits for g_changed until done() or the deadline.
#define ZK_WAIT_UNTIL(done, ms)                                                            \
    do {                                                                                   \
        const struct timespec until_ = deadlineIn(ms);                                     \
        while (!(done) && pthread_cond_timedwait(&g_changed, &g_lock, &until_) != ETIMEDOUT) { \
        }                                                                                  \
    } while (0)

static struct Slot* watched(pthread_key_t key) {
    for (int i = 0; i < g_used; ++i)
        if (g_slots[i].live && g_slots[i].key == key) return &g_slots[i];
    return NULL;
}

static void heldDestructor(int index, void* value) {
    struct Slot* slot = &g_slots[index];
    const int held = !onMainThread();
    pthread_mutex_lock(&g_lock);
    const Destructor original = slot->original;
    if (held) {
        ++slot->inside;
        pthread_cond_broadcast(&g_changed);
        ZK_WAIT_UNTIL(g_exiting, kHoldMs);
    }
    pthread_mutex_unlock(&g_lock);
    original(value);
    if (held) {
        pthread_mutex_lock(&g_lock);
        --slot->inside;
        --slot->holders;
        pthread_cond_broadcast(&g_changed);
        pthread_mutex_unlock(&g_lock);
    }
}

// glibc hands a key's destructor the value only, so each key gets its own.
#define ZK_HELD(n) \
    static void held##n(void* value) { heldDestructor(n, value); }
ZK_HELD(0)
ZK_HELD(1)
ZK_HELD(2)
ZK_HELD(3)
ZK_HELD(4)
ZK_HELD(5)
ZK_HELD(6)
ZK_HELD(7)
static const Destructor g_held[kSlots] = {held0, held1, held2, held3, held4, held5, held6, held7};

static int inLibcrypto(Destructor fn) {
    Dl_info info;
    return fn && dladdr((void*)fn, &info) && info.dli_fname && strstr(info.dli_fname, "libcrypto");
}

int pthread_key_create(pthread_key_t* key, Destructor destructor) {
    static int (*real)(pthread_key_t*, Destructor);
    if (!real) real = (int (*)(pthread_key_t*, Destructor))dlsym(RTLD_NEXT, "pthread_key_create");
    if (!inLibcrypto(destructor)) return real(key, destructor);
    pthread_mutex_lock(&g_lock);
    int rc;
    if (g_used < kSlots) {
        rc = real(key, g_held[g_used]);
        if (rc == 0) g_slots[g_used++] = (struct Slot){*key, destructor, 1, 0, 0};
    } else {
        rc = real(key, destructor);
    }
    pthread_mutex_unlock(&g_lock);
    return rc;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
    static int (*real)(pthread_key_t, const void*);
    if (!real) real = (int (*)(pthread_key_t, const void*))dlsym(RTLD_NEXT, "pthread_setspecific");
    if (onMainThread()) return real(key, value);
    pthread_mutex_lock(&g_lock);
    struct Slot* slot = watched(key);
    const int had = slot && pthread_getspecific(key) != NULL;
    const int rc = real(key, value);
    if (slot && rc == 0 && had != (value != NULL)) slot->holders += value ? 1 : -1;
    pthread_mutex_unlock(&g_lock);
    return rc;
}

int pthread_key_delete(pthread_key_t key) {
    static int (*real)(pthread_key_t);
    if (!real) real = (int (*)(pthread_key_t))dlsym(RTLD_NEXT, "pthread_key_delete");
    pthread_mutex_lock(&g_lock);
    struct Slot* slot = watched(key);
    if (slot) {
        ZK_WAIT_UNTIL(slot->inside == slot->holders, kWaitMs);
        // A thread not in the destructor by now never enters it: the key is gone.
        slot->holders = slot->inside;
        slot->live = 0;
        pthread_cond_broadcast(&g_changed);
    }
    const int rc = real(key);
    pthread_mutex_unlock(&g_lock);
    return rc;
}

static int anyHolder(void) {
    for (int i = 0; i < g_used; ++i)
        if (g_slots[i].holders > 0) return 1;
    return 0;
}

static void releaseAndWait(void) {
    pthread_mutex_lock(&g_lock);
    g_exiting = 1;
    pthread_cond_broadcast(&g_changed);
    ZK_WAIT_UNTIL(!anyHolder(), kWaitMs);
    pthread_mutex_unlock(&g_lock);
}

__attribute__((constructor)) static void install(void) {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&g_changed, &attr);
    pthread_condattr_destroy(&attr);
    atexit(releaseAndWait);
}
