// Clang's thread-safety annotations, and the mutex they know. A field marked
// GUARDED_BY(m) may only be touched with m held; a function marked
// REQUIRES(m) only be called with it held, EXCLUDES(m) only without it (a
// plain mutex is not re-entrant). Clang checks them at compile time
// (-Wthread-safety); other compilers ignore them.
#pragma once

#include <mutex>

#if defined(__clang__)
#define KALMO_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KALMO_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) KALMO_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY KALMO_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) KALMO_THREAD_ANNOTATION(guarded_by(x))
#define REQUIRES(...) KALMO_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) KALMO_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) KALMO_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) KALMO_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

namespace kalmo {

// A plain std::mutex that the annotations can name.
class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

}  // namespace kalmo
