// One run of "UnzLibExec": every entry that matches a file specification, in the order of the
// central directory, extracted into the target folder (or tested), reported through the
// callback.
#pragma once

#include <libdeflate.h>
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "abi/UnzLib.h"
#include "unzlib/ArchiveSource.h"
#include "unzlib/Codes.h"
#include "unzlib/InMemory.h"
#include "unzlib/Layout.h"
#include "unzlib/Prefetch.h"
#include "unzlib/Reporter.h"
#include "unzlib/TargetFolder.h"

namespace unzlib {

// Entries up to this size, compressed and uncompressed together, are decompressed in memory
// in one call; larger ones are streamed.
inline constexpr std::uint64_t kMemoryBound = 64ull << 20;

// The threads of a run at most, the caller's among them, whatever the machine has.
inline constexpr unsigned kMaxThreads = 16;
// What the workers may hold at once of entries inflated ahead of the run.
inline constexpr std::size_t kPrefetchBudget = 128u << 20;

// What a run may hold and use; tests lower the bound so that small entries take the streaming
// path, and choose the threads.
struct Limits {
  std::uint64_t memoryBound = kMemoryBound;
  // 0: as many as the machine runs at once, up to kMaxThreads; 1: the caller's thread only.
  unsigned threads = 0;
  std::size_t prefetchBudget = kPrefetchBudget;
};
// Progress is reported after each piece of this size, and at the end of an entry: often
// enough for the windows to stay alive, seldom enough that their message pump costs nothing.
inline constexpr std::size_t kReportEvery = 1 << 20;
static_assert(kWritePiece == kReportEvery,
              "a pending file written ahead fails where the run would");
// Entries smaller than this are not worth a worker's hand-over.
inline constexpr std::uint64_t kPrefetchFrom = 16 * 1024;
// Streamed entries come out in pieces of this size.
inline constexpr std::size_t kStreamPiece = 256 * 1024;

class Extraction {
 public:
  explicit Extraction(const UnzipParamBlock& block, Limits limits = {});
  ~Extraction();
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // The count of files extracted, or tested.
  std::int32_t Run();

  Reporter& reporter() { return reporter_; }
  // The most bytes the run's in-memory buffers held at once, the workers' with them.
  std::size_t peakBuffered() const;
  // The worker threads the run had.
  unsigned workers() const { return workers_; }
  // How many times the run read a folder's entries.
  std::size_t folderReads() const { return names_.reads(); }
  // The bytes of the archive's directory the run keeps for libzip.
  std::size_t directoryKept() const { return layout_.directory.size(); }

 private:
  enum class Outcome { Ok, CrcMismatch, Damaged, WrongPassword, NotWritten, Stopped };
  class Sink;

  bool Open();
  // Whether libzip reads the same directory as the library: the same entries, each with the
  // same name, sizes and CRC.
  bool SameView() const;
  // Whether an entry is read in one piece and inflated in one call.
  bool InMemoryEntry(const zip_stat_t& stat, const EntrySpan* span) const;
  void Entry(zip_uint64_t index, std::size_t place);
  // Worker threads for the in-memory entries among those chosen, as the limits allow.
  void StartWorkers(const std::vector<zip_uint64_t>& chosen);
  void Skip(const std::string& name, SkipCode code, const std::string& why, bool error);
  // `ahead` is what a worker made of the entry, if any.
  Outcome InMemory(zip_uint64_t index, const Ahead* ahead, const zip_stat_t& stat, Sink& sink,
                   std::string& why);
  Outcome Inflating(const zip_stat_t& stat, const EntrySpan& span, Sink& sink, std::string& why);
  Outcome Library(zip_uint64_t index, const char* password, Sink& sink, std::string& why);
  Outcome WithPasswords(zip_uint64_t index, const std::string& name, Sink& sink, std::string& why);

  const UnzipParamBlock& block_;
  Limits limits_;
  Reporter reporter_;
  bool test_;
  std::vector<std::string> specs_;
  std::string archiveName_;
  Handle archive_;
  Folder root_;
  FolderNames names_;
  ArchiveLayout layout_;
  std::unique_ptr<ArchiveSource> source_;
  zip_t* zip_ = nullptr;
  libdeflate_decompressor* inflater_ = nullptr;
  std::string goodPassword_;
  bool cancelAllPasswords_ = false;
  std::int32_t count_ = 0;

  // The run's own buffers, which never hold more than one entry's bound and their slack.
  Buffer packed_;
  Buffer unpacked_;
  std::size_t peakBuffered_ = 0;
  std::unique_ptr<Prefetch> prefetch_;
  std::size_t prefetchPeak_ = 0;
  unsigned workers_ = 0;
};

}  // namespace unzlib
