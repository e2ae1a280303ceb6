// Worker threads that read and inflate a run's in-memory entries ahead of the run's own
// thread, in the run's order, within a budget of memory. They only compute: every callback,
// every file and every decision stays with the run's thread, which takes each entry's bytes
// when it comes to the entry, so a run gives the same files and the same callbacks whatever
// the number of workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "unzlib/InMemory.h"

namespace unzlib {

// One entry of the run, in the run's order; only the eligible ones are prefetched.
struct PrefetchEntry {
  bool eligible = false;
  const EntrySpan* span = nullptr;
  std::uint16_t method = kStored;
  std::uint64_t size = 0;
};

class Prefetch {
 public:
  // No thread is started for fewer than two workers' worth of entries.
  Prefetch(const Handle& archive, std::vector<PrefetchEntry> entries, unsigned workers,
           std::size_t budget);
  // Stops the workers: each ends with the entry in its hands, and is joined.
  ~Prefetch();
  Prefetch(const Prefetch&) = delete;
  Prefetch& operator=(const Prefetch&) = delete;

  // Whether the entry at this place of the run is decoded by the workers.
  bool Has(std::size_t place) const;
  // Its bytes, once a worker has them; null when the worker could not (the run's thread then
  // decodes the entry itself).
  const Decoded* Wait(std::size_t place);
  // The run is done with the entry, used or not: its memory goes.
  void Done(std::size_t place);

  // The most bytes the workers' buffers held at once.
  std::size_t peakBuffered() const;
  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

 private:
  enum class State { Waiting, Working, Ready, Failed, Gone };
  struct Job {
    PrefetchEntry entry;
    State state = State::Waiting;
    bool dropped = false;  // the run passed it while a worker had it
    std::size_t reserved = 0;
    Buffer packed;
    Buffer unpacked;
    Decoded decoded;
  };

  void Work();
  // With the lock held: the job's buffers go back to the pool.
  void Release(Job& job);
  // With the lock held: a pooled buffer that holds `size` bytes, or an empty one.
  Buffer Take(std::size_t size);
  void Give(Buffer&& buffer);

  const Handle& archive_;
  std::vector<Job> jobs_;
  std::size_t budget_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;      // the next job a worker takes
  std::size_t reserved_ = 0;  // the jobs' buffers
  // Buffers of entries done with, kept for the next ones: a buffer made anew costs its pages'
  // faults and their clearing, and its release a stop of every thread.
  std::vector<Buffer> pool_;
  std::size_t pooled_ = 0;
  std::size_t peak_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace unzlib
