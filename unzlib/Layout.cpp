#include "unzlib/Layout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "abi/ZipFormat.h"

namespace unzlib {
namespace {

using namespace zipformat;

// Whether size bytes from start end by limit; figures from an archive never wrap here.
bool EndsBy(std::uint64_t start, std::uint64_t size, std::uint64_t limit) {
  return start <= limit && size <= limit - start;
}

struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;  // as stored
  std::uint64_t end = 0;     // where it actually ends: the record that follows it
};

bool FindDirectory(const Handle& file, std::uint64_t fileSize, Directory& directory) {
  std::size_t window =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndRecordSize + kLongestComment));
  if (window < kEndRecordSize) return false;
  std::vector<std::uint8_t> tail(window);
  if (!ReadAt(file, fileSize - window, tail.data(), window)) return false;
  for (std::size_t i = window - kEndRecordSize + 1; i-- > 0;) {
    const std::uint8_t* end = &tail[i];
    if (Get32(end) != kEndRecordSignature) continue;
    std::uint64_t at = fileSize - window + i;
    directory.entries = Get16(end + kEndEntriesOfs);
    directory.size = Get32(end + kEndDirectorySizeOfs);
    directory.offset = Get32(end + kEndDirectoryOffsetOfs);
    directory.end = at;
    // A Zip64 archive keeps the true figures in its own end record, located just before.
    std::uint8_t locator[kZip64LocatorSize];
    std::uint8_t record[kZip64EndSize];
    if (at >= kZip64LocatorSize + kZip64EndSize &&
        ReadAt(file, at - kZip64LocatorSize, locator, kZip64LocatorSize) &&
        Get32(locator) == kZip64LocatorSignature &&
        ReadAt(file, at - kZip64LocatorSize - kZip64EndSize, record, kZip64EndSize) &&
        Get32(record) == kZip64EndSignature) {
      directory.entries = Get64(record + kZip64EndEntriesOfs);
      directory.size = Get64(record + kZip64EndDirectorySizeOfs);
      directory.offset = Get64(record + kZip64EndDirectoryOffsetOfs);
      directory.end = at - kZip64LocatorSize - kZip64EndSize;
    }
    return directory.size <= directory.end;
  }
  return false;
}

// The end records behind the directory kept for libzip: a Zip64 pair first where a figure
// does not fit its 16 or 32 bits, then the end record without a comment.
void EndDirectory(ArchiveLayout& layout) {
  std::uint64_t entries = layout.entries.size();
  std::uint64_t size = layout.directory.size();
  std::uint64_t offset = layout.directoryOffset;
  std::string& out = layout.directory;
  bool zip64 = entries >= kMax16 || size >= kMax32 || offset >= kMax32;
  if (zip64) {
    std::uint64_t record = offset + size;
    Append(out, kZip64EndSignature, 4);
    Append(out, kZip64EndSize - (kZip64EndRecordSizeOfs + 8), 8);  // the bytes after it
    Append(out, 45, 2);  // version made by and needed: 4.5, Zip64
    Append(out, 45, 2);
    Append(out, 0, 4);  // this disk, the directory's disk
    Append(out, 0, 4);
    Append(out, entries, 8);
    Append(out, entries, 8);
    Append(out, size, 8);
    Append(out, offset, 8);
    Append(out, kZip64LocatorSignature, 4);
    Append(out, 0, 4);
    Append(out, record, 8);
    Append(out, 1, 4);  // disks in all
  }
  Append(out, kEndRecordSignature, 4);
  Append(out, 0, 2);
  Append(out, 0, 2);
  Append(out, zip64 ? kMax16 : entries, 2);
  Append(out, zip64 ? kMax16 : entries, 2);
  Append(out, zip64 ? kMax32 : size, 4);
  Append(out, zip64 ? kMax32 : offset, 4);
  Append(out, 0, 2);  // no comment
}

// The directory's bytes in order, read a piece at a time.
class Pieces {
 public:
  Pieces(const Handle& file, std::uint64_t start, std::uint64_t size)
      : file_(file), at_(start), left_(size) {}

  // The next count bytes, or null when the directory ends first. They stay where they are
  // until the next call only.
  const std::uint8_t* Next(std::size_t count) {
    if (count > held_ - used_) {
      // The rest moves to the front and the piece is filled up behind it.
      std::memmove(buffer_.data(), buffer_.data() + used_, held_ - used_);
      held_ -= used_;
      used_ = 0;
      if (buffer_.size() < count) buffer_.resize(count);
      std::size_t fill =
          static_cast<std::size_t>(std::min<std::uint64_t>(left_, buffer_.size() - held_));
      if (fill > 0 && !ReadAt(file_, at_, buffer_.data() + held_, fill)) return nullptr;
      at_ += fill;
      left_ -= fill;
      held_ += fill;
      if (count > held_) return nullptr;
    }
    const std::uint8_t* bytes = buffer_.data() + used_;
    used_ += count;
    return bytes;
  }
  bool Skip(std::size_t count) { return Next(count) != nullptr; }

 private:
  static constexpr std::size_t kPiece = 1 << 20;
  const Handle& file_;
  std::uint64_t at_;
  std::uint64_t left_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kPiece);
  std::size_t held_ = 0;
  std::size_t used_ = 0;
};

}  // namespace

ArchiveLayout ReadLayout(const Handle& file) {
  ArchiveLayout layout;
  std::int64_t size = SizeOf(file);
  if (size < 0) return layout;
  std::uint64_t fileSize = static_cast<std::uint64_t>(size);
  Directory directory;
  if (!FindDirectory(file, fileSize, directory)) return layout;
  std::uint64_t start = directory.end - directory.size;
  if (start < directory.offset) return layout;
  layout.shift = start - directory.offset;
  layout.directoryOffset = directory.offset;

  // The directory is walked in pieces: it may be large (long comments), and only the names
  // and figures are kept.
  Pieces central(file, start, directory.size);
  for (std::uint64_t k = 0; k < directory.entries; ++k) {
    // Copied: the next piece read may move what the pieces hold.
    std::uint8_t header[kCentralHeaderSize];
    const std::uint8_t* piece = central.Next(kCentralHeaderSize);
    if (piece == nullptr) return layout;
    std::memcpy(header, piece, kCentralHeaderSize);
    if (Get32(header) != kCentralHeaderSignature) return layout;
    std::uint64_t packed = Get32(header + kCentralPackedSizeOfs);
    std::uint64_t unpacked = Get32(header + kCentralSizeOfs);
    std::uint16_t nameLength = Get16(header + kCentralNameLengthOfs);
    std::uint16_t extraLength = Get16(header + kCentralExtraLengthOfs);
    std::uint16_t commentLength = Get16(header + kCentralCommentLengthOfs);
    std::uint64_t offset = Get32(header + kCentralLocalHeaderOfs);
    EntrySpan span;
    span.crc = Get32(header + kCentralCrcOfs);
    span.method = Get16(header + kCentralMethodOfs);
    const std::uint8_t* name = central.Next(nameLength);
    if (name == nullptr) return layout;
    span.name.assign(reinterpret_cast<const char*>(name), nameLength);
    const std::uint8_t* extra = central.Next(extraLength);
    if (extra == nullptr) return layout;
    std::size_t kept = layout.directory.size();
    layout.directory.append(reinterpret_cast<const char*>(header), kCentralHeaderSize);
    layout.directory[kept + kCentralCommentLengthOfs] = '\0';
    layout.directory[kept + kCentralCommentLengthOfs + 1] = '\0';  // no comment
    layout.directory.append(span.name);
    layout.directory.append(reinterpret_cast<const char*>(extra), extraLength);
    // The Zip64 extra field holds, in this order, the figures that read kMax32.
    for (std::size_t e = 0; e + kExtraHeaderSize <= extraLength;) {
      std::uint16_t id = Get16(extra + e);
      std::uint16_t length = Get16(extra + e + 2);
      if (e + kExtraHeaderSize + length > extraLength) break;
      if (id == kZip64ExtraId) {
        const std::uint8_t* field = extra + e + kExtraHeaderSize;
        std::size_t used = 0;
        auto take = [&](std::uint64_t& value) {
          if (value == kMax32 && used + 8 <= length) {
            value = Get64(field + used);
            used += 8;
          }
        };
        take(unpacked);
        take(packed);
        take(offset);
      } else if (id == kWinZipAesExtraId && length >= kWinZipAesSize) {
        const std::uint8_t* field = extra + e + kExtraHeaderSize;
        span.aesVersion = Get16(field);
        span.method = Get16(field + kWinZipAesMethodOfs);
        if (span.aesVersion == 2 && span.method == kStoredMethod) {
          std::size_t at = kept + kCentralHeaderSize + nameLength + e + kExtraHeaderSize;
          layout.directory[at + kWinZipAesMethodOfs] = static_cast<char>(kDeflatedMethod);
        }
      }
      e += kExtraHeaderSize + length;
    }
    if (!central.Skip(commentLength)) return layout;
    span.dataSize = packed;
    span.size = unpacked;
    std::uint8_t local[kLocalHeaderSize];
    // A local header lies in front of the directory.
    if (EndsBy(layout.shift, offset, start)) span.header = offset + layout.shift;
    span.sound =
        EndsBy(layout.shift, offset, start) && EndsBy(span.header, kLocalHeaderSize, start) &&
        ReadAt(file, span.header, local, kLocalHeaderSize) && Get32(local) == kLocalHeaderSignature;
    if (span.sound) {
      span.dataStart = span.header + kLocalHeaderSize + Get16(local + kLocalNameLengthOfs) +
                       Get16(local + kLocalExtraLengthOfs);
      span.sound = EndsBy(span.dataStart, span.dataSize, start);
    }
    layout.entries.push_back(std::move(span));
  }
  // No entry's data may run into the next entry's header. Entries already refused have no
  // place to be checked against.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    if (layout.entries[i].sound) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return layout.entries[a].header < layout.entries[b].header;
  });
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    EntrySpan& here = layout.entries[order[i]];
    EntrySpan& next = layout.entries[order[i + 1]];
    if (!EndsBy(here.dataStart, here.dataSize, next.header) || here.header == next.header) {
      here.sound = false;
      next.sound = false;
    }
  }
  EndDirectory(layout);
  layout.found = true;
  return layout;
}

}  // namespace unzlib
