#include "unzlib/Layout.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace unzlib {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

// Whether size bytes from start end by limit; figures from an archive never wrap here.
bool EndsBy(std::uint64_t start, std::uint64_t size, std::uint64_t limit) {
  return start <= limit && size <= limit - start;
}

std::uint16_t Get16(const std::uint8_t* b) {
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}
std::uint32_t Get32(const std::uint8_t* b) {
  return Get16(b) | static_cast<std::uint32_t>(Get16(b + 2)) << 16;
}
std::uint64_t Get64(const std::uint8_t* b) {
  return Get32(b) | static_cast<std::uint64_t>(Get32(b + 4)) << 32;
}

struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;  // as stored
  std::uint64_t end = 0;     // where it actually ends: the record that follows it
};

bool FindDirectory(const Handle& file, std::uint64_t fileSize, Directory& directory) {
  std::size_t window =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndSize + 65535));
  if (window < kEndSize) return false;
  std::vector<std::uint8_t> tail(window);
  if (!ReadAt(file, fileSize - window, tail.data(), window)) return false;
  for (std::size_t i = window - kEndSize + 1; i-- > 0;) {
    const std::uint8_t* end = &tail[i];
    if (Get32(end) != kEndSignature) continue;
    std::uint64_t at = fileSize - window + i;
    directory.entries = Get16(end + 10);
    directory.size = Get32(end + 12);
    directory.offset = Get32(end + 16);
    directory.end = at;
    // A Zip64 archive keeps the true figures in its own end record, located just before.
    std::uint8_t locator[kLocatorSize];
    std::uint8_t record[kZip64EndSize];
    if (at >= kLocatorSize + kZip64EndSize &&
        ReadAt(file, at - kLocatorSize, locator, kLocatorSize) &&
        Get32(locator) == kZip64LocatorSignature &&
        ReadAt(file, at - kLocatorSize - kZip64EndSize, record, kZip64EndSize) &&
        Get32(record) == kZip64EndSignature) {
      directory.entries = Get64(record + 32);
      directory.size = Get64(record + 40);
      directory.offset = Get64(record + 48);
      directory.end = at - kLocatorSize - kZip64EndSize;
    }
    return directory.size <= directory.end;
  }
  return false;
}

void Put16(std::string& out, std::uint64_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint64_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, (value >> 16) & 0xFFFF);
}
void Put64(std::string& out, std::uint64_t value) {
  Put32(out, value & 0xFFFFFFFF);
  Put32(out, value >> 32);
}

// The end records behind the directory kept for libzip: a Zip64 pair first where a figure
// does not fit its 16 or 32 bits, then the end record without a comment.
void EndDirectory(ArchiveLayout& layout) {
  std::uint64_t entries = layout.entries.size();
  std::uint64_t size = layout.directory.size();
  std::uint64_t offset = layout.directoryOffset;
  std::string& out = layout.directory;
  bool zip64 = entries >= 0xFFFF || size >= kMax32 || offset >= kMax32;
  if (zip64) {
    std::uint64_t record = offset + size;
    Put32(out, kZip64EndSignature);
    Put64(out, kZip64EndSize - 12);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, entries);
    Put64(out, entries);
    Put64(out, size);
    Put64(out, offset);
    Put32(out, kZip64LocatorSignature);
    Put32(out, 0);
    Put64(out, record);
    Put32(out, 1);
  }
  Put32(out, kEndSignature);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, zip64 ? 0xFFFF : entries);
  Put16(out, zip64 ? 0xFFFF : entries);
  Put32(out, zip64 ? kMax32 : size);
  Put32(out, zip64 ? kMax32 : offset);
  Put16(out, 0);
}

// The directory's bytes in order, read a piece at a time.
class Pieces {
 public:
  Pieces(const Handle& file, std::uint64_t start, std::uint64_t size)
      : file_(file), at_(start), left_(size) {}

  // The next count bytes, or null when the directory ends first.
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
    const std::uint8_t* header = central.Next(kCentralSize);
    if (header == nullptr || Get32(header) != kCentralSignature) return layout;
    std::uint64_t packed = Get32(header + 20);
    std::uint64_t unpacked = Get32(header + 24);
    std::uint16_t nameLength = Get16(header + 28);
    std::uint16_t extraLength = Get16(header + 30);
    std::uint16_t commentLength = Get16(header + 32);
    std::uint64_t offset = Get32(header + 42);
    EntrySpan span;
    span.crc = Get32(header + 16);
    const std::uint8_t* name = central.Next(nameLength);
    if (name == nullptr) return layout;
    span.name.assign(reinterpret_cast<const char*>(name), nameLength);
    const std::uint8_t* extra = central.Next(extraLength);
    if (extra == nullptr) return layout;
    std::size_t kept = layout.directory.size();
    layout.directory.append(reinterpret_cast<const char*>(header), kCentralSize);
    layout.directory[kept + 32] = layout.directory[kept + 33] = '\0';  // no comment
    layout.directory.append(span.name);
    layout.directory.append(reinterpret_cast<const char*>(extra), extraLength);
    // The Zip64 extra field holds, in this order, the figures that read 0xFFFFFFFF.
    for (std::size_t e = 0; e + 4 <= extraLength;) {
      std::uint16_t id = Get16(extra + e);
      std::uint16_t length = Get16(extra + e + 2);
      if (e + 4 + length > extraLength) break;
      if (id == 0x0001) {
        const std::uint8_t* field = extra + e + 4;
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
      }
      e += 4 + length;
    }
    if (!central.Skip(commentLength)) return layout;
    span.dataSize = packed;
    span.size = unpacked;
    std::uint8_t local[kLocalSize];
    // A local header lies in front of the directory.
    if (EndsBy(layout.shift, offset, start)) span.header = offset + layout.shift;
    span.sound = EndsBy(layout.shift, offset, start) && EndsBy(span.header, kLocalSize, start) &&
                 ReadAt(file, span.header, local, kLocalSize) && Get32(local) == kLocalSignature;
    if (span.sound) {
      span.dataStart = span.header + kLocalSize + Get16(local + 26) + Get16(local + 28);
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
