// Where an entry's bytes go, whichever reader brings them: the CRC, the bound of the declared
// size, the pending file and the progress reports; and what became of an entry whose bytes
// stopped coming.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "unzlib/Reporter.h"
#include "unzlib/TargetFolder.h"

namespace unzlib {

// Progress is reported after each piece of this size, and at the end of an entry: often
// enough for the windows to stay alive, seldom enough that their message pump costs nothing.
inline constexpr std::size_t kReportEvery = 1 << 20;

// How reading an entry ended.
enum class Outcome { Ok, CrcMismatch, Damaged, WrongPassword, NotWritten, Stopped };

class EntrySink {
 public:
  // No file when the run only tests. No reporter on a worker's thread: the sink keeps the
  // steps it would have reported, for the run's thread to report when it takes the entry.
  EntrySink(Reporter* reporter, PendingFile* file, std::uint64_t declared)
      : reporter_(reporter), file_(file), declared_(declared) {}

  // False when the entry is to stop: it grew past its size, the write failed, or the
  // component asked the run to stop. Bytes whose CRC is known already are not summed again;
  // bytes without data are in the file already.
  bool Put(const void* data, std::size_t count, bool checksum = true);
  // The progress not reported yet.
  void Finish();
  // The entry's bytes are decoded already, this many: its file may take their room at once.
  void Expect(std::uint64_t size) {
    if (file_ != nullptr) file_->Expect(size);
  }
  // For another attempt at the same entry: nothing taken, the file empty again.
  bool Restart();

  // The one mapping of a read that stopped to its outcome: the sink's own reason (a failed
  // write, data past the declared size, the run's stop) comes before the reader's.
  Outcome Failed(const std::string& reason, std::string& why) const;

  // Without a reporter: the entry stops when this turns true (the run passed it, or ended).
  void StopWhen(const std::atomic<bool>* stop) { stop_ = stop; }
  // Without a reporter: the bytes put so far, in its progress steps, for the run's thread to
  // report while the worker streams.
  void ShareProgress(std::atomic<std::uint64_t>* shared) { shared_ = shared; }
  // Counts bytes the run's thread reported already: put, without a report of their own.
  bool Account(std::size_t count);

  void SetCrc(std::uint32_t crc) { crc_ = crc; }
  std::uint32_t crc() const { return crc_; }
  std::uint64_t written() const { return written_; }
  std::uint64_t declared() const { return declared_; }
  bool whole() const { return written_ == declared_; }
  bool writeFailed() const { return writeFailed_; }
  void SetWriteFailed() { writeFailed_ = true; }
  // The progress steps kept without a reporter.
  std::vector<std::uint64_t> TakeSteps() { return std::move(steps_); }

 private:
  bool Stopped() const;
  void Progress();

  Reporter* reporter_;
  const std::atomic<bool>* stop_ = nullptr;
  PendingFile* file_;
  std::uint64_t declared_;
  std::uint32_t crc_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t unreported_ = 0;
  bool grown_ = false;
  bool writeFailed_ = false;
  std::vector<std::uint64_t> steps_;
  std::atomic<std::uint64_t>* shared_ = nullptr;
};

}  // namespace unzlib
