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

#include "unzlib/Codes.h"
#include "unzlib/Layout.h"
#include "unzlib/Reporter.h"
#include "unzlib/TargetFolder.h"
#include "zip/UnzLib.h"

namespace unzlib {

// Entries up to this size, compressed and uncompressed together, are decompressed in memory
// in one call; larger ones are streamed.
inline constexpr std::uint64_t kMemoryBound = 64ull << 20;
// Progress is reported after each piece of this size, and at the end of an entry: often
// enough for the windows to stay alive, seldom enough that their message pump costs nothing.
inline constexpr std::size_t kReportEvery = 1 << 20;
// Streamed entries come out in pieces of this size.
inline constexpr std::size_t kStreamPiece = 256 * 1024;

class Extraction {
 public:
  explicit Extraction(const UnzipParamBlock& block);
  ~Extraction();
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // The count of files extracted, or tested.
  std::int32_t Run();

  Reporter& reporter() { return reporter_; }

 private:
  enum class Outcome { Ok, CrcMismatch, Damaged, WrongPassword, NotWritten, Stopped };
  class Sink;

  bool Open();
  void Entry(zip_uint64_t index);
  void Skip(const std::string& name, SkipCode code, const std::string& why, bool error);
  Outcome InMemory(zip_uint64_t index, const zip_stat_t& stat, Sink& sink, std::string& why);
  Outcome Inflating(const zip_stat_t& stat, const EntrySpan& span, Sink& sink, std::string& why);
  Outcome Library(zip_uint64_t index, const char* password, Sink& sink, std::string& why);
  Outcome WithPasswords(zip_uint64_t index, const std::string& name, Sink& sink, std::string& why);

  const UnzipParamBlock& block_;
  Reporter reporter_;
  bool test_;
  std::vector<std::string> specs_;
  std::string archiveName_;
  Handle archive_;
  Folder root_;
  ArchiveLayout layout_;
  zip_t* zip_ = nullptr;
  libdeflate_decompressor* inflater_ = nullptr;
  std::string goodPassword_;
  bool cancelAllPasswords_ = false;
  std::int32_t count_ = 0;

  // A buffer kept for the whole run and grown as entries need, never cleared: an entry's
  // bytes overwrite what the last one left.
  class Buffer {
   public:
    std::uint8_t* Room(std::size_t size) {
      if (size > capacity_) {
        data_.reset(new std::uint8_t[size]);
        capacity_ = size;
      }
      return data_.get();
    }

   private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
  };
  Buffer packed_;
  Buffer unpacked_;
};

}  // namespace unzlib
