// One join of a disk set into one archive: its working state and its steps, for as long as a
// JoinDiskSet call runs. Leaving its scope releases the list and the buffers, closes the
// disk file and the joined archive and gives the archive the date of the last disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/BufferedReader.h"
#include "os/BufferedWriter.h"
#include "zip/ZipArch.h"

namespace zip {

class DiskSetJoin {
 public:
  explicit DiskSetJoin(TZipArchiver& z) : z_(z) {}
  ~DiskSetJoin();
  DiskSetJoin(const DiskSetJoin&) = delete;
  DiskSetJoin& operator=(const DiskSetJoin&) = delete;

  // The join's steps: Target comes back as the joined archive's path. Raises EZipArchiver.
  void Run(std::string& Target);

 private:
  // The join's phases, in order.
  // The last disk's end record and the directory's figures (figures_), with the reader placed
  // at its central directory.
  ZipEndRecord ReadLastDisk();
  // Every entry's name and compressed size, from the directory; the bytes to copy.
  std::int64_t ListEntries(std::int32_t n, std::int32_t lastDisk);
  // From the first disk on, after its span marker.
  void StartCopy(std::int32_t n, std::int64_t byteTotal);
  void CopyEntries(std::int32_t n);
  // The central directory with each entry's new place; where it begins, and its size.
  std::uint64_t CopyDirectory(std::int32_t n, std::uint64_t& size);
  // With Zip64 records in front when a figure does not fit the end record's, or the set had
  // them.
  void WriteEndRecord(ZipEndRecord end, std::int32_t n, std::uint64_t centralStart,
                      std::uint64_t centralSize);
  // count bytes into `into`, from this disk and the next ones as they run out.
  void ReadAcross(std::uint8_t* into, std::int32_t count, std::int32_t id);

  void CreateJoinList(std::int32_t n);
  std::int32_t FindJoinRecord(std::int32_t n, const std::string& name);
  void StartJoinPass();
  void WriteChecked(const void* bytes, std::int32_t count, std::int32_t id);
  void CopyBlocks(std::int64_t count, std::int32_t id);
  // Reads count bytes; moves on to the next disk while the disk file ends first, up to the
  // end record's disk when lastDisk is given, else as long as a short read is at the end.
  void ReadHeader(void* into, std::int32_t count, std::int32_t id, std::int32_t lastDisk);
  void OpenJoinDisk(std::int32_t n);
  // A central header and its name, into the block buffer, as ReadHeader reads.
  void ReadCentralHeader(std::uint8_t* header, std::int32_t lastDisk);
  // Moves up to count bytes from the disk file to the joined archive, past both buffers: the
  // count moved, 0 at the end of the disk file.
  std::int64_t MoveDirect(std::int64_t count, std::int32_t id);
  // The step whose bytes the writer failed to write; fallback when all were written.
  std::int32_t FailedStep(std::int32_t fallback) const;

  TZipArchiver& z_;
  DirectoryFigures figures_;
  // The Zip64 records between the last disk's directory and its end record, if any.
  std::int64_t recordsGap_ = 0;
  // One record per central-directory entry, in directory order.
  std::vector<std::unique_ptr<JoinRecord>> records_;
  // The records by folded name, each name's records in list order, and the next of them.
  struct NameRecords {
    std::vector<std::int32_t> records;
    std::size_t next = 0;
  };
  std::unordered_map<std::string, NameRecords> index_;
  // The last disk's date, which the joined archive takes.
  std::int32_t date_ = 0;
  // While set, every write to the joined archive fires OnProgress.
  bool writeProgress_ = false;
  std::unique_ptr<os::BufferedReader> in_;
  std::unique_ptr<os::BufferedWriter> out_;
  std::vector<std::uint8_t> block_;
  std::vector<std::uint8_t> wide_;
  // An extra field on its way through.
  std::vector<std::uint8_t> extra_;
  // The steps whose bytes wait in out_'s buffer: where each ends among the bytes given to it,
  // and its message. A write that fails later is reported under the step it failed in.
  struct PendingStep {
    std::int64_t end;
    std::int32_t id;
  };
  std::vector<PendingStep> pending_;
  std::int64_t given_ = 0;
};

}  // namespace zip
