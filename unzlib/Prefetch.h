// Worker threads that read and inflate a run's in-memory entries ahead of the run's own
// thread, in the run's order, within a budget of memory, and write an entry bound for the
// target folder itself into a pending file of its own there. Every callback, every decision
// and every file's name stays with the run's thread, which takes each entry's bytes or
// pending file when it comes to the entry (or drops them), so a run gives the same files and
// the same callbacks whatever the number of workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "unzlib/InMemory.h"
#include "unzlib/TargetFolder.h"

namespace unzlib {

// One entry of the run, in the run's order; only the eligible ones are prefetched.
struct PrefetchEntry {
  bool eligible = false;
  const EntrySpan* span = nullptr;
  std::uint16_t method = kStored;
  std::uint64_t size = 0;
  // Where its pending file may be written ahead; none when the run's thread writes it.
  const Folder* folder = nullptr;
};

// What a worker made of an entry.
struct Ahead {
  Decoded decoded;                    // its data is gone once it was written ahead
  std::unique_ptr<PendingFile> file;  // the pending file written ahead, if any
  std::uint64_t written = 0;          // bytes the pending file took, in whole pieces
  bool writeFailed = false;
};

// Pending files written ahead at most, each an open file of the process.
inline constexpr std::size_t kFilesAhead = 32;
// A pending file is written in the pieces the run reports its progress in.
inline constexpr std::size_t kWritePiece = 1 << 20;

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
  // What the worker made of it, once it has; null when the worker could not (the run's thread
  // then decodes the entry itself). The run may take the pending file.
  Ahead* Wait(std::size_t place);
  // The pending file written ahead for the entry, for the run to finish; null when none.
  std::unique_ptr<PendingFile> TakeFile(std::size_t place);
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
    Ahead ahead;
  };

  void Work();
  // Writes the decoded entry into a new pending file in its folder; false when none can be
  // made there.
  bool WriteAhead(Job& job);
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
  std::size_t filesAhead_ = 0;
  // Buffers of entries done with, kept for the next ones: a buffer made anew costs its pages'
  // faults and their clearing, and its release a stop of every thread.
  std::vector<Buffer> pool_;
  std::size_t pooled_ = 0;
  std::size_t peak_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace unzlib
