#include "unzlib/Layout.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "abi/ZipRecords.h"
#include "os/Utf8.h"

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
    // A Zip64 archive keeps the true figures in its own end record, in front of the locator.
    std::optional<Zip64End> record =
        FindZip64End(at, [&file](std::uint64_t from, std::uint8_t* bytes, std::size_t count) {
          return ReadAt(file, from, bytes, count);
        });
    if (record) {
      directory.entries = record->entries;
      directory.size = record->directorySize;
      directory.offset = record->directoryOffset;
      directory.end = record->at;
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
    Zip64End figures;
    figures.entriesOnDisk = entries;
    figures.entries = entries;
    figures.directorySize = size;
    figures.directoryOffset = offset;
    std::uint8_t record[kZip64EndSize];
    PutZip64End(record, figures);
    Append(out, record);
    std::uint8_t locator[kZip64LocatorSize];
    PutZip64Locator(locator, offset + size);
    Append(out, locator);
  }
  std::uint8_t end[kEndRecordSize] = {};
  Put32(end, kEndRecordSignature);
  Put16(end + kEndEntriesOnDiskOfs, zip64 ? kMax16 : static_cast<std::uint16_t>(entries));
  Put16(end + kEndEntriesOfs, zip64 ? kMax16 : static_cast<std::uint16_t>(entries));
  Put32(end + kEndDirectorySizeOfs, zip64 ? kMax32 : static_cast<std::uint32_t>(size));
  Put32(end + kEndDirectoryOffsetOfs, zip64 ? kMax32 : static_cast<std::uint32_t>(offset));
  Append(out, end);  // no comment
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

// One directory record: its figures and name into span, its header, name and extra field
// (without the comment) kept for libzip. False when the directory ends first or the record is
// not one.
struct Record {
  EntryFigures stored;
  std::size_t kept = 0;  // where the record begins in the kept directory
  std::size_t extraAt = 0;
  std::uint16_t extraLength = 0;
  std::uint16_t flags = 0;
  std::uint8_t host = 0;
};

bool ReadRecord(Pieces& central, ArchiveLayout& layout, EntrySpan& span, Record& record) {
  // Copied: the next piece read may move what the pieces hold.
  std::uint8_t header[kCentralHeaderSize];
  const std::uint8_t* piece = central.Next(kCentralHeaderSize);
  if (piece == nullptr) return false;
  std::memcpy(header, piece, kCentralHeaderSize);
  if (Get32(header) != kCentralHeaderSignature) return false;
  record.stored.packed = Get32(header + kCentralPackedSizeOfs);
  record.stored.unpacked = Get32(header + kCentralSizeOfs);
  record.stored.offset = Get32(header + kCentralLocalHeaderOfs);
  record.stored.disk = Get16(header + kCentralDiskStartOfs);
  std::uint16_t nameLength = Get16(header + kCentralNameLengthOfs);
  record.extraLength = Get16(header + kCentralExtraLengthOfs);
  std::uint16_t commentLength = Get16(header + kCentralCommentLengthOfs);
  span.crc = Get32(header + kCentralCrcOfs);
  record.flags = Get16(header + kCentralFlagsOfs);
  span.flags = record.flags;
  record.host = header[kCentralHostOfs];
  span.method = Get16(header + kCentralMethodOfs);
  const std::uint8_t* name = central.Next(nameLength);
  if (name == nullptr) return false;
  span.name.assign(reinterpret_cast<const char*>(name), nameLength);
  const std::uint8_t* extra = central.Next(record.extraLength);
  if (extra == nullptr) return false;
  record.kept = layout.directory.size();
  layout.directory.append(reinterpret_cast<const char*>(header), kCentralHeaderSize);
  Put16(reinterpret_cast<std::uint8_t*>(&layout.directory[record.kept + kCentralCommentLengthOfs]),
        0);  // no comment
  layout.directory.append(span.name);
  record.extraAt = layout.directory.size();
  layout.directory.append(reinterpret_cast<const char*>(extra), record.extraLength);
  return central.Skip(commentLength);
}

// The extra fields of a record kept: the Zip64 figures, and WinZip AES's version and method. A
// stored AE-2 entry names deflate in the kept directory (ArchiveLayout::directory).
void ReadExtraFields(ArchiveLayout& layout, const Record& record, EntrySpan& span,
                     EntryFigures& figures) {
  auto* extra = reinterpret_cast<std::uint8_t*>(&layout.directory[record.extraAt]);
  figures = ReadEntryFigures(record.stored, extra, record.extraLength);
  // The name libzip reads there too, when the field is the stored name's.
  std::optional<std::string_view> unicode = UnicodePathName(
      extra, record.extraLength, span.name, [](const char* bytes, std::size_t count) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(count)));
      });
  span.utf8Name = NameIsUtf8(record.flags, record.host, unicode.has_value(), span.name,
                             [](std::string_view name) { return os::IsUtf8(name); });
  if (unicode) span.name = std::string(*unicode);
  WalkExtraFields(extra, record.extraLength,
                  [&](std::uint16_t id, const std::uint8_t* field, std::size_t size, std::size_t) {
                    if (id != kWinZipAesExtraId || size < kWinZipAesSize) return true;
                    span.aesVersion = Get16(field);
                    span.aesStrength = field[kWinZipAesStrengthOfs];
                    span.method = Get16(field + kWinZipAesMethodOfs);
                    if (span.aesVersion == 2 && span.method == kStoredMethod) {
                      Put16(const_cast<std::uint8_t*>(field) + kWinZipAesMethodOfs,
                            kDeflatedMethod);
                    }
                    return true;
                  });
}

// Where the entry's data lies: behind its local header, which lies in front of the directory
// (at start), and ending there too.
void PlaceData(const Handle& file, const ArchiveLayout& layout, std::uint64_t start,
               const EntryFigures& figures, EntrySpan& span) {
  span.dataSize = figures.packed;
  span.size = figures.unpacked;
  if (!EndsBy(layout.shift, figures.offset, start)) return;
  span.header = figures.offset + layout.shift;
  std::uint8_t local[kLocalHeaderSize];
  span.sound = EndsBy(span.header, kLocalHeaderSize, start) &&
               ReadAt(file, span.header, local, kLocalHeaderSize) &&
               Get32(local) == kLocalHeaderSignature;
  if (!span.sound) return;
  span.dataStart = span.header + kLocalHeaderSize + Get16(local + kLocalNameLengthOfs) +
                   Get16(local + kLocalExtraLengthOfs);
  span.sound = EndsBy(span.dataStart, span.dataSize, start);
}

// An extra field's id that no writer uses: a Zip64 field of an entry the library refuses is
// renamed to it in the kept directory.
constexpr std::uint16_t kSetAsideExtraId = 0x4B56;

// The record of an entry whose figures place it nowhere (an offset past the archive, a Zip64
// field cut short), made harmless in the kept directory: no data, at the start, no Zip64
// field; libzip opens the archive and the library refuses that entry alone.
void SetRecordAside(ArchiveLayout& layout, const Record& record) {
  auto* header = reinterpret_cast<std::uint8_t*>(&layout.directory[record.kept]);
  Put32(header + kCentralPackedSizeOfs, 0);
  Put32(header + kCentralSizeOfs, 0);
  Put16(header + kCentralDiskStartOfs, 0);
  Put32(header + kCentralLocalHeaderOfs, 0);
  auto* extra = reinterpret_cast<std::uint8_t*>(&layout.directory[record.extraAt]);
  std::size_t walked =
      WalkExtraFields(extra, record.extraLength,
                      [&](std::uint16_t id, const std::uint8_t*, std::size_t, std::size_t at) {
                        if (id == kZip64ExtraId) Put16(extra + at, kSetAsideExtraId);
                        return true;
                      });
  // A field cut short, and what follows it, become one field of that id (or zeros, where no
  // field header fits).
  std::size_t left = record.extraLength - walked;
  if (left >= kExtraHeaderSize) {
    Put16(extra + walked, kSetAsideExtraId);
    Put16(extra + walked + kExtraSizeOfs, static_cast<std::uint16_t>(left - kExtraHeaderSize));
  } else {
    std::fill(extra + walked, extra + record.extraLength, std::uint8_t{0});
  }
}

// No entry's data may run into the next entry's header. Entries already refused have no place
// to be checked against.
void RefuseOverlaps(ArchiveLayout& layout) {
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
}

}  // namespace

ArchiveLayout ReadLayout(const Handle& file) {
  ArchiveLayout layout;
  std::int64_t size = SizeOf(file);
  if (size < 0) return layout;
  Directory directory;
  if (!FindDirectory(file, static_cast<std::uint64_t>(size), directory)) return layout;
  std::uint64_t start = directory.end - directory.size;
  if (start < directory.offset) return layout;
  layout.shift = start - directory.offset;
  layout.directoryOffset = directory.offset;

  // The directory is walked in pieces: it may be large (long comments), and only the names
  // and figures are kept.
  Pieces central(file, start, directory.size);
  for (std::uint64_t k = 0; k < directory.entries; ++k) {
    EntrySpan span;
    Record record;
    if (!ReadRecord(central, layout, span, record)) return layout;
    EntryFigures figures;
    ReadExtraFields(layout, record, span, figures);
    PlaceData(file, layout, start, figures, span);
    if (!span.sound) SetRecordAside(layout, record);
    layout.entries.push_back(std::move(span));
  }
  // A count that is low would leave entries out without a word: no directory to be trusted.
  const std::uint8_t* next = central.Next(4);
  if (next != nullptr && Get32(next) == kCentralHeaderSignature) return layout;
  RefuseOverlaps(layout);
  EndDirectory(layout);
  layout.found = true;
  return layout;
}

}  // namespace unzlib
