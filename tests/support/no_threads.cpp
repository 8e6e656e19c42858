// Preloaded into a program under test: no thread can start, as under a tight
// `ulimit -v` or `ulimit -u`, but every time.
#include <cerrno>

#include <pthread.h>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }
