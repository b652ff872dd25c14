// What ThreadSanitizer is told to leave out in the programs of *ThreadTest.cpp files.
//
// SDL guards its shared state (the cache of pixel formats that every surface refers to, among
// others) with spin locks of its own, built into the system's library without the sanitizer's
// instrumentation: the sanitizer sees a surface's format made on one thread and freed on another
// with nothing ordering the two, and reports a race that SDL's lock prevents. Races wholly inside
// our own code are still reported; only those with a frame in SDL's library are left out.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PELLA_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define PELLA_THREAD_SANITIZER 1
#endif

#ifdef PELLA_THREAD_SANITIZER
// The sanitizer's runtime asks for this by name at start-up.
extern "C" const char* __tsan_default_suppressions() { return "race:libSDL2-2.0.so\n"; }
#endif
