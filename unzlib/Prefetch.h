// Worker threads that read and decode a run's entries ahead of the run's own thread, in the
// run's order, within a budget of memory, and write an entry bound for the target folder
// itself into a pending file of its own there. An entry too large to be held whole is
// streamed by a worker in pieces into its pending file (or, when the run only tests, into
// its CRC alone). Every callback, every decision
// and every file's name stays with the run's thread, which is handed each entry's bytes or
// pending file when it comes to the entry (or drops them), so a run gives the same files and
// the same callbacks whatever the number of workers.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "unzlib/BufferBudget.h"
#include "unzlib/InMemory.h"
#include "unzlib/Methods.h"
#include "unzlib/Mutex.h"
#include "unzlib/TargetFolder.h"

namespace unzlib {

// One entry of the run, in the run's order; only those with a span are decoded ahead.
struct PrefetchEntry {
  const EntrySpan* span = nullptr;
  const Method* method = nullptr;
  std::uint64_t size = 0;
  // Where its pending file may be written ahead; none when the run's thread writes it.
  const Folder* folder = nullptr;
  // Decoded in pieces straight into its pending file (none when the run tests), not whole.
  bool streamed = false;
  // A WinZip AES entry, held whole, opened with the caller's password; one it does not open is
  // left to the run's thread, which asks for another.
  const std::string* password = nullptr;
};

// What the run's thread is handed of an entry.
struct Handover {
  enum class Kind {
    None,     // no worker decoded it: the run's thread decodes it itself
    Bytes,    // its bytes, in the worker's buffers until the run is done with the entry
    File,     // its bytes in a pending file written ahead
    Damaged,  // its data cannot be decoded, for the reason in `why`
  };
  Kind kind = Kind::None;
  const std::uint8_t* data = nullptr;  // Bytes
  std::size_t size = 0;                // Bytes and File
  std::uint32_t crc = 0;               // Bytes and File
  std::unique_ptr<PendingFile> file;   // File; none for a streamed entry the run tests
  std::uint64_t written = 0;           // File: less than size when its write failed; Damaged:
                                       // what a streamed entry gave before its damage
  std::string why;                     // Damaged
  // A streamed entry's progress, in the steps the run's thread would have reported; the first
  // `reported` bytes of them it reported already, while the worker streamed.
  std::vector<std::uint64_t> steps;
  std::uint64_t reported = 0;
};

// While a worker streams the entry the run waits for: its new bytes, reported by the run's
// thread; false to stop the entry.
using LiveProgress = std::function<bool(std::uint64_t bytes)>;

// Pending files written ahead at most, each an open file of the process.
inline constexpr std::size_t kFilesAhead = 32;
// How long the run's thread waits at most between two looks at a streaming worker's bytes.
inline constexpr std::chrono::milliseconds kLiveEvery{20};
// A pending file is written in the pieces the run reports its progress in.
inline constexpr std::size_t kWritePiece = 1 << 20;

class Prefetch {
 public:
  // No thread is started for fewer than two entries to decode ahead.
  Prefetch(const Handle& archive, std::vector<PrefetchEntry> entries, unsigned workers,
           std::size_t budget);
  // Stops the workers: each ends with the entry in its hands (a streamed one at its next
  // piece), and is joined. The destructor does it too.
  void Stop() KV7_EXCLUDES(mutex_);
  ~Prefetch();
  Prefetch(const Prefetch&) = delete;
  Prefetch& operator=(const Prefetch&) = delete;

  // What the workers made of the entry at this place of the run, once they have: at once for
  // an entry they do not decode. While a worker streams it, `live` is told of its bytes as they
  // come, a tenth of a second apart at most, outside the lock; when it answers false the worker
  // stops at its next piece.
  Handover Take(std::size_t place, const LiveProgress& live = {}) KV7_EXCLUDES(mutex_);
  // The run is done with the entry, used or not: its memory goes.
  void Done(std::size_t place) KV7_EXCLUDES(mutex_);

  // The most bytes the workers' buffers held at once.
  std::size_t peakBuffered() const KV7_EXCLUDES(mutex_);
  // The bytes the workers streamed, of entries too large to be held whole.
  std::uint64_t streamed() const KV7_EXCLUDES(mutex_);
  // How many entries the workers decoded, into their buffers or their pending files.
  std::size_t decoded() const KV7_EXCLUDES(mutex_);
  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }
  // How many times a worker waited for the budget or for fewer pending files.
  std::size_t waits() const KV7_EXCLUDES(mutex_);

 private:
  enum class State {
    Waiting,  // for a worker
    Working,  // in a worker's hands
    Bytes,    // decoded, its bytes held in the job's buffers
    File,     // decoded and written into a pending file
    Damaged,  // decoded, and found damaged
    Failed,   // the worker could not decode it (no memory): the run's thread will
    Gone,     // not decoded ahead, or done with
  };
  struct Job {
    PrefetchEntry entry;
    std::size_t place = 0;  // in the run's order
    State state = State::Waiting;
    bool dropped = false;   // the run passed it while a worker had it
    std::size_t share = 0;  // of the budget
    bool keep = false;      // its buffers stay at their largest
    Buffer packed;
    Buffer unpacked;
    Decoded decoded;
    std::unique_ptr<PendingFile> file;
    std::uint64_t written = 0;
    std::vector<std::uint64_t> steps;
  };

  void Work() KV7_EXCLUDES(mutex_);
  // The job's results handed to the run, once the workers are done with it.
  Handover HandOver(Job& job) KV7_REQUIRES(mutex_);
  // The next job a worker may start, or null when it must wait; `done` when none is left.
  Job* Next(bool& done) KV7_REQUIRES(mutex_);
  // Outside the lock, in the worker's own job: decodes the entry and writes it ahead; the
  // state it comes to.
  State Decode(Job& job, const Decoders& decoders) KV7_EXCLUDES(mutex_);
  // Writes the decoded entry into a new pending file in its folder; false when none can be
  // made there.
  bool WriteAhead(Job& job) KV7_EXCLUDES(mutex_);
  // Decodes a streamed entry piece by piece into its pending file.
  State Stream(Job& job) KV7_EXCLUDES(mutex_);
  // The job's buffers after its decoding: what of them is still needed stays its share.
  void Settle(Job& job, State state) KV7_REQUIRES(mutex_);
  // The job's buffers and pending file go; it is done with.
  void Release(Job& job) KV7_REQUIRES(mutex_);
  // Budget came back, or a pending file was taken or went: a worker waiting for it goes on
  // (for files, once half of them are gone).
  void BudgetFreed() KV7_REQUIRES(mutex_);
  void FileGone() KV7_REQUIRES(mutex_);

  const Handle& archive_;
  // Per job, outside the lock: a worker streaming it stops between pieces once the run has
  // passed it or ended, instead of streaming gigabytes nobody takes.
  std::vector<std::atomic<bool>> passed_;
  // Per job, outside the lock: the bytes a worker streaming it has put, in its progress steps.
  std::vector<std::atomic<std::uint64_t>> progress_;
  mutable Mutex mutex_;
  // The run's thread waits on `ready_` for the job at `awaited_`; workers wait on `room_` for
  // the budget or for fewer pending files, and are woken only when what they wait for came:
  // thousands of tiny entries then cost no wake-up each.
  std::condition_variable ready_;
  std::condition_variable room_;
  // A job's state says who has it: a worker while Working (its buffers and results its own,
  // outside the lock), the lock's holder otherwise.
  std::vector<Job> jobs_ KV7_GUARDED_BY(mutex_);
  std::size_t next_ KV7_GUARDED_BY(mutex_) = 0;  // the next job a worker takes
  std::size_t filesAhead_ KV7_GUARDED_BY(mutex_) = 0;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t awaited_ KV7_GUARDED_BY(mutex_) = kNone;
  bool budgetWanted_ KV7_GUARDED_BY(mutex_) = false;  // a worker waits for the budget
  bool filesWanted_ KV7_GUARDED_BY(mutex_) = false;   // a worker waits for fewer pending files
  BufferBudget budget_ KV7_GUARDED_BY(mutex_);
  bool stop_ KV7_GUARDED_BY(mutex_) = false;
  std::uint64_t streamed_ KV7_GUARDED_BY(mutex_) = 0;
  std::size_t decoded_ KV7_GUARDED_BY(mutex_) = 0;
  std::size_t waits_ KV7_GUARDED_BY(mutex_) = 0;
  std::vector<std::thread> threads_;
};

}  // namespace unzlib
