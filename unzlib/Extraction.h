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

#include "abi/UnzCodes.h"
#include "abi/UnzLib.h"
#include "unzlib/ArchiveSource.h"
#include "unzlib/EntrySink.h"
#include "unzlib/InMemory.h"
#include "unzlib/Layout.h"
#include "unzlib/Methods.h"
#include "unzlib/Names.h"
#include "unzlib/PasswordReader.h"
#include "unzlib/Prefetch.h"
#include "unzlib/Reporter.h"
#include "unzlib/TargetFolder.h"

namespace unzlib {

// Entries up to this size, compressed and uncompressed together, are decompressed in memory
// in one call; larger ones are streamed.
inline constexpr std::uint64_t kMemoryBound = 64ull << 20;

// The workers of a run at most, besides the caller's thread, whatever the machine has.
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
static_assert(kWritePiece == kReportEvery,
              "a pending file written ahead fails where the run would");
// Entries smaller than this are not worth a worker's hand-over of their bytes.
inline constexpr std::uint64_t kPrefetchFrom = 16 * 1024;

// An entry the run extracts, as the run sees it once, before any of its stages.
struct ChosenEntry {
  zip_uint64_t index = 0;
  std::size_t place = 0;  // in the run's order
  std::string name;       // as libzip gives it, in UTF-8
  zip_stat_t stat{};
  const EntrySpan* span = nullptr;  // the library's own reading of it, if any
  bool folder = false;              // a folder entry: its name ends in '/'
  EntryPath path;
  bool safe = false;  // why not in `unsafe`
  std::string unsafe;
  bool encrypted = false;
  // Its compression method, as the library read it (libzip may be shown another).
  std::uint16_t method = 0;
  // Whether the CRC field is the data's check: not for AE-2, whose check is its
  // authentication code, which the decryption verifies.
  bool crcKept = true;
  // Read whole and decoded in one call, by the library's own reader of its method.
  const Method* inMemory = nullptr;
};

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
  // The bytes workers streamed, of entries too large to be held whole.
  std::uint64_t streamed() const { return streamed_; }
  // How many entries workers decoded ahead of the run.
  std::size_t decodedAhead() const { return decodedAhead_; }
  // How many times its workers waited for the budget or for fewer pending files.
  std::size_t workerWaits() const { return workerWaits_; }
  // How many times the run read a folder's entries.
  std::size_t folderReads() const { return names_.reads(); }
  std::size_t folderOpens() const { return folderOpens_; }
  std::size_t lookUps() const { return lookUps_; }
  // The bytes of the archive's directory the run keeps for libzip.
  std::size_t directoryKept() const { return layout_.directory.size(); }

 private:
  // Where a file entry goes: its folder and its name there.
  struct Target {
    Folder folder;
    std::string name;
    bool replace = false;  // a file stood there, and the run replaces it
  };

  bool Open();
  // Whether libzip reads the same directory as the library: the same entries, each with the
  // same name, sizes and CRC.
  bool SameView() const;
  // The entries the file specifications choose, each seen once; the files among them and
  // their bytes.
  std::vector<ChosenEntry> Choose(std::int32_t& files, std::uint64_t& bytes) const;
  // Worker threads for the entries among those chosen, as the limits allow.
  void StartWorkers(const std::vector<ChosenEntry>& chosen);

  // An entry's stages, in order; each but the last false when the entry goes no further.
  void Entry(const ChosenEntry& entry);
  void FolderEntry(const ChosenEntry& entry);
  // Whether the library extracts it at all: a safe name, no link, sound data, a method and
  // an encryption it reads.
  bool Screen(const ChosenEntry& entry);
  // Whether a pending file made in the root can take its name in the folder; files of one
  // folder follow each other, and the system is asked once for them.
  bool OnRootsFileSystem(const Folder& folder);
  // Where it goes, and whether it goes there: freshen, update, overwrite and the question.
  bool Decide(const ChosenEntry& entry, Target& target);
  // Its bytes, into the sink, by the reader its method and encryption call for.
  Outcome Obtain(const ChosenEntry& entry, Handover& handover, EntrySink& sink, std::string& why);
  // What the outcome makes of it: a skip, the CRC question, or the file in place.
  void Commit(const ChosenEntry& entry, const Target& target, Outcome outcome, EntrySink& sink,
              PendingFile& file, const std::string& why);

  // The bytes, pending file or damage a worker made of the entry.
  Outcome TakeOver(const Handover& handover, EntrySink& sink, std::string& why);
  Outcome ReadInMemory(const ChosenEntry& entry, EntrySink& sink, std::string& why);
  void Skip(const std::string& name, SkipCode code, const std::string& why, bool error);

  const UnzipParamBlock& block_;
  Limits limits_;
  Reporter reporter_;
  bool test_;
  std::vector<std::string> specs_;
  std::string archiveName_;
  Handle archive_;
  Folder root_;
  // The last folder a file written ahead went into, and whether it is on the root's file system.
  Folder lastInto_;
  bool lastIntoOnRoot_ = false;
  FolderNames names_;
  // The folder the last entry went into, kept open for the next entries of the same folders.
  std::vector<std::string> lastFolders_;
  Folder lastFolder_;
  // How often the run looked at the system for a folder or a name: a shape the tests count.
  std::size_t folderOpens_ = 0;
  std::size_t lookUps_ = 0;
  ArchiveLayout layout_;
  std::unique_ptr<ArchiveSource> source_;
  zip_t* zip_ = nullptr;
  Decoders decoders_;
  PasswordReader passwords_;
  std::int32_t count_ = 0;

  // The run's own buffers, which never hold more than one entry's bound and their slack.
  Buffer packed_;
  Buffer unpacked_;
  std::size_t peakBuffered_ = 0;
  std::unique_ptr<Prefetch> prefetch_;
  std::size_t prefetchPeak_ = 0;
  std::uint64_t streamed_ = 0;
  std::size_t decodedAhead_ = 0;
  std::size_t workerWaits_ = 0;
  unsigned workers_ = 0;
};

}  // namespace unzlib
