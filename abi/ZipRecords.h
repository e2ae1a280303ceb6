// The zip records that the component and the library both read or write, each rule written
// once: the walk of an extra field, the Zip64 extra field, the Zip64 end record with its
// locator. Every figure read is checked against the bytes it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "abi/ZipFormat.h"

namespace zipformat {

// Zip64 end record: the versions after its size field; the size counts the bytes after itself.
inline constexpr int kZip64EndVersionMadeByOfs = 12;
inline constexpr int kZip64EndVersionNeededOfs = 14;
inline constexpr std::uint64_t kZip64EndFixedSize = kZip64EndSize - (kZip64EndRecordSizeOfs + 8);
// Version 4.5: Zip64 records.
inline constexpr std::uint16_t kZip64Version = 45;

// Calls visit(id, data, size, at) for each whole field of an extra field in order, at being the
// field's offset; visit returns false to stop. Returns where the walk ended: length, or the
// offset of a field cut short (or of fewer bytes than a field's header).
template <class Visit>
std::size_t WalkExtraFields(const std::uint8_t* extra, std::size_t length, Visit visit) {
  std::size_t at = 0;
  while (extra != nullptr && at + kExtraHeaderSize <= length) {
    std::uint16_t id = Get16(extra + at);
    std::size_t size = Get16(extra + at + kExtraSizeOfs);
    if (at + kExtraHeaderSize + size > length) return at;
    if (!visit(id, extra + at + kExtraHeaderSize, size, at)) return at;
    at += kExtraHeaderSize + size;
  }
  return extra == nullptr ? 0 : at;
}

// The Unicode Path extra field (WinZip, WinRAR): version 1, the CRC-32 of the stored name, the
// name in UTF-8. The name it gives when its CRC is the stored name's, through crc32(bytes,
// count); a field of another version or whose CRC does not match belongs to another name and
// is passed over, as the format says.
inline constexpr std::uint16_t kUnicodePathExtraId = 0x7075;
template <class Crc32>
std::optional<std::string_view> UnicodePathName(const std::uint8_t* extra, std::size_t length,
                                                std::string_view stored, Crc32 crc32) {
  std::optional<std::string_view> name;
  WalkExtraFields(
      extra, length,
      [&](std::uint16_t id, const std::uint8_t* field, std::size_t size, std::size_t) {
        if (id != kUnicodePathExtraId) return true;
        if (size > 5 && field[0] == 1 && Get32(field + 1) == crc32(stored.data(), stored.size())) {
          name = std::string_view(reinterpret_cast<const char*>(field + 5), size - 5);
        }
        return false;
      });
  return name;
}

// Whether an entry's name is UTF-8 as its writer meant it: flagged so (bit 11), given by a
// Unicode Path field, or written by a host whose names are UTF-8 (Unix, macOS: Info-ZIP and
// Archive Utility leave the flag off) and whole UTF-8, as isUtf8(name) tells. Any other name is
// in the OEM code page.
inline constexpr std::uint8_t kUnixHost = 3;
inline constexpr std::uint8_t kMacOsHost = 19;
template <class IsUtf8>
bool NameIsUtf8(std::uint16_t flags, std::uint8_t host, bool fromUnicodeField,
                std::string_view name, IsUtf8 isUtf8) {
  if ((flags & kFlagUtf8) != 0 || fromUnicodeField) return true;
  return (host == kUnixHost || host == kMacOsHost) && isUtf8(name);
}

// An entry's figures: as its header stores them (widened), or with the Zip64 field's in place
// of the words that read the escape.
struct EntryFigures {
  std::uint64_t unpacked = 0;
  std::uint64_t packed = 0;
  std::uint64_t offset = 0;
  std::uint32_t disk = 0;
  bool hasZip64Field = false;
};

// The Zip64 field holds, in this order, the uncompressed size, the packed size, the local
// header's offset (8 bytes each) and the disk (4), each only where the header's word reads the
// escape; a field too short for a figure leaves the header's word.
inline EntryFigures ReadEntryFigures(const EntryFigures& stored, const std::uint8_t* extra,
                                     std::size_t length) {
  EntryFigures figures = stored;
  WalkExtraFields(extra, length,
                  [&](std::uint16_t id, const std::uint8_t* field, std::size_t size, std::size_t) {
                    if (id != kZip64ExtraId) return true;
                    figures.hasZip64Field = true;
                    std::size_t used = 0;
                    auto take = [&](std::uint64_t& value, bool escaped) {
                      if (escaped && used + 8 <= size) {
                        value = Get64(field + used);
                        used += 8;
                      }
                    };
                    take(figures.unpacked, stored.unpacked == kMax32);
                    take(figures.packed, stored.packed == kMax32);
                    take(figures.offset, stored.offset == kMax32);
                    if (stored.disk == kMax16 && used + 4 <= size)
                      figures.disk = Get32(field + used);
                    return false;
                  });
  return figures;
}

// Appends a Zip64 field with the figures whose words are escaped, in the field's order; none
// when no word is.
template <class Bytes>
void AppendZip64Field(Bytes& out, const EntryFigures& figures, bool unpackedEscaped,
                      bool packedEscaped, bool offsetEscaped) {
  int words = (unpackedEscaped ? 1 : 0) + (packedEscaped ? 1 : 0) + (offsetEscaped ? 1 : 0);
  if (words == 0) return;
  Append(out, kZip64ExtraId, 2);
  Append(out, static_cast<std::uint64_t>(words) * 8, 2);
  if (unpackedEscaped) Append(out, figures.unpacked, 8);
  if (packedEscaped) Append(out, figures.packed, 8);
  if (offsetEscaped) Append(out, figures.offset, 8);
}

// The Zip64 end record's figures, and where it begins.
struct Zip64End {
  std::uint64_t at = 0;
  std::uint32_t thisDisk = 0;
  std::uint32_t directoryDisk = 0;
  std::uint64_t entriesOnDisk = 0;
  std::uint64_t entries = 0;
  std::uint64_t directorySize = 0;
  std::uint64_t directoryOffset = 0;
};

// The Zip64 end record of the end record at endRecordAt, through readAt(offset, bytes, count),
// which is true when it read them all. Its locator lies right in front of the end record; the
// record right in front of the locator, or, when it carries data of its own, where the locator
// says (data in front of the archive would move it). Its size must reach to the locator and
// no further.
template <class ReadAt>
std::optional<Zip64End> FindZip64End(std::uint64_t endRecordAt, ReadAt readAt) {
  if (endRecordAt < static_cast<std::uint64_t>(kZip64LocatorSize + kZip64EndSize)) return {};
  std::uint64_t locatorAt = endRecordAt - kZip64LocatorSize;
  std::uint8_t locator[kZip64LocatorSize];
  if (!readAt(locatorAt, locator, kZip64LocatorSize) || Get32(locator) != kZip64LocatorSignature) {
    return {};
  }
  std::uint8_t record[kZip64EndSize];
  auto readRecord = [&](std::uint64_t at) {
    if (at > locatorAt - kZip64EndSize) return false;
    if (!readAt(at, record, kZip64EndSize) || Get32(record) != kZip64EndSignature) return false;
    std::uint64_t size = Get64(record + kZip64EndRecordSizeOfs);
    return size >= kZip64EndFixedSize && size <= locatorAt - at - (kZip64EndRecordSizeOfs + 8);
  };
  std::uint64_t at = locatorAt - kZip64EndSize;
  if (!readRecord(at)) {
    at = Get64(locator + kZip64LocatorEndOffsetOfs);
    if (!readRecord(at)) return {};
  }
  Zip64End end;
  end.at = at;
  end.thisDisk = Get32(record + kZip64EndThisDiskOfs);
  end.directoryDisk = Get32(record + kZip64EndDirectoryDiskOfs);
  end.entriesOnDisk = Get64(record + kZip64EndEntriesOnDiskOfs);
  end.entries = Get64(record + kZip64EndEntriesOfs);
  end.directorySize = Get64(record + kZip64EndDirectorySizeOfs);
  end.directoryOffset = Get64(record + kZip64EndDirectoryOffsetOfs);
  return end;
}

// The Zip64 end record, and the locator that follows it and points at a record at recordAt
// of a set of one disk.
inline void PutZip64End(std::uint8_t (&record)[kZip64EndSize], const Zip64End& end) {
  Put32(record, kZip64EndSignature);
  Put64(record + kZip64EndRecordSizeOfs, kZip64EndFixedSize);
  Put16(record + kZip64EndVersionMadeByOfs, kZip64Version);
  Put16(record + kZip64EndVersionNeededOfs, kZip64Version);
  Put32(record + kZip64EndThisDiskOfs, end.thisDisk);
  Put32(record + kZip64EndDirectoryDiskOfs, end.directoryDisk);
  Put64(record + kZip64EndEntriesOnDiskOfs, end.entriesOnDisk);
  Put64(record + kZip64EndEntriesOfs, end.entries);
  Put64(record + kZip64EndDirectorySizeOfs, end.directorySize);
  Put64(record + kZip64EndDirectoryOffsetOfs, end.directoryOffset);
}
inline void PutZip64Locator(std::uint8_t (&locator)[kZip64LocatorSize], std::uint64_t recordAt) {
  Put32(locator, kZip64LocatorSignature);
  Put32(locator + kZip64LocatorRecordDiskOfs, 0);
  Put64(locator + kZip64LocatorEndOffsetOfs, recordAt);
  Put32(locator + kZip64LocatorDisksOfs, 1);
}

}  // namespace zipformat
