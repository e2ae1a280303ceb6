// The Zip64 records as the component reads them: the end record in front of the end record,
// and the extra field of an entry whose figures do not fit its header (abi/ZipRecords.h).
#include "abi/ZipRecords.h"
#include "zip/ZipArch.h"

namespace zip {

using namespace zipformat;

// Starts from the end record's figures and replaces them all if a Zip64 end record is found.
// InHandle must be open on the archive, and its position may have moved afterwards, so seek before
// reading on.
DirectoryFigures TZipArchiver::ReadDirectoryFigures(const ZipEndRecord& end) {
  DirectoryFigures figures;
  figures.TotalEntries = end.TotalEntries;
  figures.CentralDirSize = end.CentralDirSize;
  figures.CentralDirOffset = end.CentralDirOffset;
  figures.ThisDisk = end.ThisDisk;
  figures.CentralDirDisk = end.CentralDirDisk;
  // With an archive of 1000 bytes and a comment of 10, the 22-byte end record starts at 968.
  figures.RecordsStart = ArchiveSize - kEndRecordSize - end.CommentLength;
  if (EndRecordOffset < 0) return figures;
  // The reader refuses offsets above INT64_MAX, which would turn negative in the cast, and counts
  // a short read as a failure.
  std::optional<Zip64End> record =
      FindZip64End(static_cast<std::uint64_t>(EndRecordOffset),
                   [this](std::uint64_t at, std::uint8_t* bytes, std::size_t count) {
                     return at <= static_cast<std::uint64_t>(INT64_MAX) &&
                            env_->Seek(InHandle.Get(), static_cast<std::int64_t>(at),
                                       os::SeekOrigin::Begin) >= 0 &&
                            env_->Read(InHandle.Get(), bytes, static_cast<std::int32_t>(count)) ==
                                static_cast<std::int32_t>(count);
                   });
  if (!record) return figures;
  figures.Zip64 = true;
  figures.ThisDisk = record->thisDisk;
  figures.CentralDirDisk = record->directoryDisk;
  figures.TotalEntries = record->entries;
  figures.CentralDirSize = record->directorySize;
  figures.CentralDirOffset = record->directoryOffset;
  // Moves the boundary forward to the Zip64 end record, which lies before the end record.
  figures.RecordsStart = static_cast<std::int64_t>(record->at);
  return figures;
}

FullFigures ReadFullFigures(std::uint32_t packed, std::uint32_t unpacked, std::uint32_t offset,
                            std::uint16_t disk, const std::uint8_t* extra, std::size_t length) {
  // The unpacked size goes first here, while FullFigures begins with the packed size. Both have
  // the same type, so a swap would compile unnoticed.
  EntryFigures read = ReadEntryFigures({unpacked, packed, offset, disk}, extra, length);
  return {read.packed, read.unpacked, read.offset, read.disk, read.hasZip64Field};
}

// ExtraField and ExtraLength must be set before this call. The header's own 32-bit words keep
// their values, escapes included.
void TakeFullFigures(ZipDirEntry& entry) {
  FullFigures figures =
      ReadFullFigures(entry.PackedSize, entry.UnpackedSize, entry.LocalHeaderOffset,
                      entry.DiskNumberStart, entry.ExtraField, entry.ExtraLength);
  entry.FullPackedSize = figures.PackedSize;
  entry.FullUnpackedSize = figures.UnpackedSize;
  entry.FullLocalHeaderOffset = figures.LocalHeaderOffset;
  entry.FullDiskNumberStart = figures.DiskNumberStart;
}

std::vector<std::uint8_t> WithZip64Field(const std::uint8_t* extra, std::size_t length,
                                         const FullFigures& figures, bool sizesEscaped,
                                         bool packedEscaped, bool offsetEscaped) {
  std::vector<std::uint8_t> out;
  // Each field is copied from its header on, since the callback's pointer is at the data behind
  // it. Given a 36-byte field and an old 20-byte Zip64 field, out holds 36 bytes before the new
  // one is added. The result is where the walk stopped, and a remainder too short for a field
  // header is dropped.
  std::size_t end = WalkExtraFields(
      extra, length,
      [&out](std::uint16_t id, const std::uint8_t* field, std::size_t size, std::size_t) {
        if (id != kZip64ExtraId) out.insert(out.end(), field - kExtraHeaderSize, field + size);
        return true;
      });
  // A torn field stays as it was.
  if (end + kExtraHeaderSize <= length) out.insert(out.end(), extra + end, extra + length);
  AppendZip64Field(out,
                   {figures.UnpackedSize, figures.PackedSize, figures.LocalHeaderOffset,
                    figures.DiskNumberStart},
                   sizesEscaped, packedEscaped, offsetEscaped);
  return out;
}

}  // namespace zip
