// The Zip64 records: the end record and its locator in front of the end record, and the extra
// field of an entry whose figures do not fit its header. Every figure they give is checked
// against the file before it is used.
#include "abi/ZipFormat.h"
#include "zip/ZipArch.h"

namespace zip {
namespace {

using namespace zipformat;

constexpr std::uint16_t kMax16 = 0xFFFF;

}  // namespace

DirectoryFigures TZipArchiver::ReadDirectoryFigures(const ZipEndRecord& end) {
  DirectoryFigures figures;
  figures.TotalEntries = end.TotalEntries;
  figures.CentralDirSize = end.CentralDirSize;
  figures.CentralDirOffset = end.CentralDirOffset;
  figures.ThisDisk = end.ThisDisk;
  figures.CentralDirDisk = end.CentralDirDisk;
  figures.RecordsStart = ArchiveSize - kEndRecordSize - end.CommentLength;

  std::int64_t locatorAt = EndRecordOffset - kZip64LocatorSize;
  std::uint8_t locator[kZip64LocatorSize];
  if (locatorAt < kZip64EndSize ||
      env_->Seek(InHandle.Get(), locatorAt, os::SeekOrigin::Begin) < 0 ||
      env_->Read(InHandle.Get(), locator, kZip64LocatorSize) != kZip64LocatorSize ||
      Get32(locator) != kZip64LocatorSignature) {
    return figures;
  }
  // Right in front of the locator, unless the record carries data of its own: then where the
  // locator says, which data in front of the archive would move.
  std::uint64_t stored = Get64(locator + kZip64LocatorEndOffsetOfs);
  std::uint8_t record[kZip64EndSize];
  auto readRecord = [&](std::int64_t at) {
    if (at < 0 || at > locatorAt - kZip64EndSize) return false;
    if (env_->Seek(InHandle.Get(), at, os::SeekOrigin::Begin) < 0 ||
        env_->Read(InHandle.Get(), record, kZip64EndSize) != kZip64EndSize ||
        Get32(record) != kZip64EndSignature) {
      return false;
    }
    // The record's own size must reach to the locator and no further.
    std::uint64_t size = Get64(record + kZip64EndRecordSizeOfs);
    return size >= kZip64EndSize - 12 && size <= static_cast<std::uint64_t>(locatorAt - at) - 12;
  };
  std::int64_t recordAt = locatorAt - kZip64EndSize;
  if (!readRecord(recordAt)) {
    if (stored > static_cast<std::uint64_t>(locatorAt)) return figures;
    recordAt = static_cast<std::int64_t>(stored);
    if (!readRecord(recordAt)) return figures;
  }
  figures.Zip64 = true;
  figures.ThisDisk = Get32(record + kZip64EndThisDiskOfs);
  figures.CentralDirDisk = Get32(record + kZip64EndDirectoryDiskOfs);
  figures.TotalEntries = Get64(record + kZip64EndEntriesOfs);
  figures.CentralDirSize = Get64(record + kZip64EndDirectorySizeOfs);
  figures.CentralDirOffset = Get64(record + kZip64EndDirectoryOffsetOfs);
  figures.RecordsStart = recordAt;
  return figures;
}

FullFigures ReadFullFigures(std::uint32_t packed, std::uint32_t unpacked, std::uint32_t offset,
                            std::uint16_t disk, const std::uint8_t* extra, std::size_t length) {
  FullFigures figures{packed, unpacked, offset, disk, false};
  for (std::size_t e = 0; extra != nullptr && e + kExtraHeaderSize <= length;) {
    std::uint16_t id = Get16(extra + e);
    std::size_t size = Get16(extra + e + 2);
    if (e + kExtraHeaderSize + size > length) break;
    if (id == kZip64ExtraId) {
      figures.HasZip64Field = true;
      // In this order, only the figures whose words read the escape.
      const std::uint8_t* field = extra + e + kExtraHeaderSize;
      std::size_t used = 0;
      auto take = [&](std::uint64_t& value, bool escaped) {
        if (escaped && used + 8 <= size) {
          value = Get64(field + used);
          used += 8;
        }
      };
      take(figures.UnpackedSize, unpacked == kMax32);
      take(figures.PackedSize, packed == kMax32);
      take(figures.LocalHeaderOffset, offset == kMax32);
      if (disk == kMax16 && used + 4 <= size) figures.DiskNumberStart = Get32(field + used);
      break;
    }
    e += kExtraHeaderSize + size;
  }
  return figures;
}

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
  auto put = [&out](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  for (std::size_t e = 0; e + kExtraHeaderSize <= length;) {
    std::size_t size = Get16(extra + e + 2);
    if (e + kExtraHeaderSize + size > length) {
      out.insert(out.end(), extra + e, extra + length);  // a torn field stays as it was
      break;
    }
    if (Get16(extra + e) != kZip64ExtraId) {
      out.insert(out.end(), extra + e, extra + e + kExtraHeaderSize + size);
    }
    e += kExtraHeaderSize + size;
  }
  int words = (sizesEscaped ? 1 : 0) + (packedEscaped ? 1 : 0) + (offsetEscaped ? 1 : 0);
  if (words == 0) return out;
  put(kZip64ExtraId, 2);
  put(static_cast<std::uint64_t>(words) * 8, 2);
  if (sizesEscaped) put(figures.UnpackedSize, 8);
  if (packedEscaped) put(figures.PackedSize, 8);
  if (offsetEscaped) put(figures.LocalHeaderOffset, 8);
  return out;
}

}  // namespace zip
