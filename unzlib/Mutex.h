// A mutex that clang's thread-safety analysis knows: members say which lock guards them, and
// a build with -Wthread-safety refuses code that touches them without it. Other compilers
// see a plain std::mutex.
#pragma once

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define KV7_THREADS(x) __attribute__((x))
#else
#define KV7_THREADS(x)
#endif
#define KV7_CAPABILITY(name) KV7_THREADS(capability(name))
#define KV7_SCOPED_CAPABILITY KV7_THREADS(scoped_lockable)
#define KV7_GUARDED_BY(lock) KV7_THREADS(guarded_by(lock))
#define KV7_REQUIRES(...) KV7_THREADS(requires_capability(__VA_ARGS__))
#define KV7_EXCLUDES(...) KV7_THREADS(locks_excluded(__VA_ARGS__))
#define KV7_ACQUIRE(...) KV7_THREADS(acquire_capability(__VA_ARGS__))
#define KV7_RELEASE(...) KV7_THREADS(release_capability(__VA_ARGS__))

namespace unzlib {

class KV7_CAPABILITY("mutex") Mutex {
 public:
  void Lock() KV7_ACQUIRE() { mutex_.lock(); }
  void Unlock() KV7_RELEASE() { mutex_.unlock(); }
  // Waits for a notification of the condition, the lock held before and after.
  void Wait(std::condition_variable& condition) KV7_REQUIRES(this) {
    std::unique_lock<std::mutex> lock(mutex_, std::adopt_lock);
    condition.wait(lock);
    lock.release();
  }
  // The same, for at most so long.
  template <typename Duration>
  void WaitFor(std::condition_variable& condition, Duration duration) KV7_REQUIRES(this) {
    std::unique_lock<std::mutex> lock(mutex_, std::adopt_lock);
    condition.wait_for(lock, duration);
    lock.release();
  }

 private:
  std::mutex mutex_;
};

// Holds the lock for its scope; Unlock and Lock let it go for a while in between.
class KV7_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) KV7_ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexLock() KV7_RELEASE() {
    if (held_) mutex_.Unlock();
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  void Unlock() KV7_RELEASE() {
    held_ = false;
    mutex_.Unlock();
  }
  void Lock() KV7_ACQUIRE() {
    mutex_.Lock();
    held_ = true;
  }

 private:
  Mutex& mutex_;
  bool held_ = true;
};

}  // namespace unzlib
