// Force-included by the portability build (tools/portability). That build
// compiles the shared code against glibc with only POSIX.1-2008 and XSI in
// view, so that a GNU or Linux call fails to compile. Declared here are the
// few names beyond that which macOS 13 offers as well (ours are in
// POSIX.1-2024), but which glibc declares only for _GNU_SOURCE; no other name
// belongs here: pipe2, for one, is in POSIX.1-2024 but not on macOS. Poisoned
// at the end are POSIX names that macOS lacks.
#ifndef ZELVO_CMAKE_PORTABILITY_EXTENSIONS_H_
#define ZELVO_CMAKE_PORTABILITY_EXTENSIONS_H_

#if defined(_GNU_SOURCE) || !defined(_POSIX_C_SOURCE)
#error "only for the portability build: -U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L"
#endif

#include <locale.h>
#include <pthread.h>
#include <spawn.h>
#include <stdarg.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

// A temporary file opened with flags (O_CLOEXEC); macOS 10.12 and later.
int mkostemp(char* path_template, int flags);

// What libc++'s own headers call on glibc (timed waits, streams, locales).
// macOS has each of them; our code uses the std:: types instead.
int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mutex, clockid_t clock,
                           const struct timespec* abstime);
int vasprintf(char** out, const char* format, va_list args);
long long strtoll_l(const char* text, char** end, int base, locale_t locale);
unsigned long long strtoull_l(const char* text, char** end, int base, locale_t locale);
float strtof_l(const char* text, char** end, locale_t locale);
double strtod_l(const char* text, char** end, locale_t locale);
long double strtold_l(const char* text, char** end, locale_t locale);

#ifdef __cplusplus
}
#endif

// A session of its own for a spawned program; macOS 10.15 and later (there
// 0x0400), glibc 2.26 and later.
#ifndef POSIX_SPAWN_SETSID
#define POSIX_SPAWN_SETSID 0x80
#endif

// And the other way round: POSIX calls that glibc declares but macOS 13 does
// not have (or has only as a stub that fails). Any use of them is an error.
#include <fcntl.h>
#include <semaphore.h>
#pragma GCC poison clock_nanosleep timer_create timer_settime timer_gettime timer_delete
#pragma GCC poison posix_fallocate pthread_condattr_setclock pthread_mutex_timedlock
#pragma GCC poison pthread_barrier_init pthread_spin_lock sem_init sem_timedwait

#endif  // ZELVO_CMAKE_PORTABILITY_EXTENSIONS_H_
