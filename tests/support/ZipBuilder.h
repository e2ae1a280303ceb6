// Writes zip archives byte for byte as a test needs them: stored entries with their local
// and central headers, end records with comments, disk sets, data in front, junk behind,
// wrong signatures and counts.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace testing_support {

inline void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

inline std::uint32_t Crc32Of(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

struct ZipEntrySpec {
  std::string name;
  std::string data;
  std::uint8_t host = 0;      // 0 MS-DOS FAT, 3 Unix, 6 HPFS, 11 NTFS
  std::uint8_t version = 20;  // zip version that made it
  std::uint16_t flags = 0;
  std::string extra;
  std::string comment;
  std::optional<std::uint32_t> centralSignature;  // a wrong one on purpose
  std::optional<std::string> localName;           // another name in the local header
  // Sizes and CRC left 0 in the local header and given in a 16-byte descriptor behind the
  // data, as a writer that streams does.
  bool descriptor = false;
  bool deflated = false;  // method 8 instead of stored
  // Data the test packed itself with another method: its number, and the bytes to store.
  std::optional<std::uint16_t> method;
  std::string packed;
  std::optional<std::uint32_t> declaredSize;  // an uncompressed size that lies
  std::uint32_t externalAttributes = 0;       // for host 3: the Unix mode in the high word
  // Sizes the central header gives through a Zip64 extra field (its words read 0xFFFFFFFF).
  std::optional<std::uint64_t> zip64Size;
  std::optional<std::uint64_t> zip64Packed;
  // The local header's offset, given the same way (the header's word reads 0xFFFFFFFF).
  std::optional<std::uint64_t> zip64Offset;
};

inline void Put64(std::string& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}

// A Unicode Path extra field (0x7075) giving `name` for the stored name whose CRC it keeps.
inline std::string UnicodePathExtra(const std::string& name, std::uint32_t storedCrc) {
  std::string field;
  Put16(field, 0x7075);
  Put16(field, static_cast<std::uint16_t>(5 + name.size()));
  field += '\x01';
  Put32(field, storedCrc);
  return field + name;
}

// The central header's Zip64 extra field for the sizes an entry gives that way.
inline std::string Zip64Extra(const ZipEntrySpec& entry) {
  std::string figures;
  if (entry.zip64Size) Put64(figures, *entry.zip64Size);
  if (entry.zip64Packed) Put64(figures, *entry.zip64Packed);
  if (entry.zip64Offset) Put64(figures, *entry.zip64Offset);
  if (figures.empty()) return figures;
  std::string out;
  Put16(out, 0x0001);
  Put16(out, static_cast<std::uint32_t>(figures.size()));
  return out + figures;
}

// Raw deflate of the data, as a zip entry holds it.
inline std::string RawDeflate(const std::string& data, int level = 9) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The entry's data as it stands in the archive: stored, or raw deflate.
inline std::string PackedData(const ZipEntrySpec& entry) {
  if (entry.method) return entry.packed;
  if (!entry.deflated) return entry.data;
  return RawDeflate(entry.data);
}

struct Placed {
  std::uint16_t disk;
  std::uint32_t offset;
};

class ZipBuilder {
 public:
  std::vector<ZipEntrySpec> entries;
  std::string comment;
  std::string prefix;                         // data in front of the archive
  std::string suffix;                         // data behind it
  std::optional<std::uint16_t> totalEntries;  // a wrong count on purpose
  std::optional<std::uint16_t> commentLength;
  // Zip64 end records in front of the end record, whose figures then read their escapes.
  bool zip64 = false;
  // The Zip64 end record's extensible data, which its size field counts, or a size of its own.
  std::string zip64Extensible;
  std::optional<std::uint64_t> zip64RecordSize;

  ZipBuilder& Add(std::string name, std::string data, std::uint8_t host = 0) {
    ZipEntrySpec entry;
    entry.name = std::move(name);
    entry.data = std::move(data);
    entry.host = host;
    entries.push_back(std::move(entry));
    return *this;
  }

  // One file: prefix, local headers with data, central directory, end record, suffix. The
  // stored offsets count from the archive's first byte, as a stub in front leaves them.
  std::string Build() const {
    std::string out;
    std::vector<Placed> locals;
    for (const ZipEntrySpec& entry : entries) {
      locals.push_back({0, static_cast<std::uint32_t>(out.size())});
      out += LocalHeader(entry);
    }
    std::uint32_t centralStart = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) out += CentralHeader(entries[i], locals[i]);
    std::uint32_t centralSize = static_cast<std::uint32_t>(out.size()) - centralStart;
    if (zip64) {
      std::uint64_t recordAt = out.size();
      std::string record = Zip64EndRecord(entries.size(), centralSize, centralStart);
      std::uint64_t recordSize = zip64RecordSize.value_or(44 + zip64Extensible.size());
      for (int i = 0; i < 8; ++i) record[4 + i] = static_cast<char>(recordSize >> (8 * i));
      out += record + zip64Extensible;
      out += Zip64Locator(recordAt);
      ZipBuilder escaped = *this;
      escaped.totalEntries = 0xFFFF;
      out += escaped.EndRecord(0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
    } else {
      out += EndRecord(0, 0, centralSize, centralStart);
    }
    return prefix + out + suffix;
  }

  // A disk set of parts of at most partSize bytes, the first starting with the spanning
  // marker; a header or the end record never straddles two parts.
  std::vector<std::string> BuildSet(std::size_t partSize) const {
    std::vector<std::string> parts(1);
    auto place = [&](const std::string& piece, bool mayStraddle) {
      if (!mayStraddle && parts.back().size() + piece.size() > partSize) parts.emplace_back();
      Placed at{static_cast<std::uint16_t>(parts.size() - 1),
                static_cast<std::uint32_t>(parts.back().size())};
      std::string rest = piece;
      while (mayStraddle && parts.back().size() + rest.size() > partSize) {
        std::size_t room = partSize - parts.back().size();
        parts.back() += rest.substr(0, room);
        rest = rest.substr(room);
        parts.emplace_back();
      }
      parts.back() += rest;
      return at;
    };
    std::string marker;
    Put32(marker, 0x08074b50);
    place(marker, false);
    std::vector<Placed> locals;
    for (const ZipEntrySpec& entry : entries) {
      locals.push_back(place(LocalHeader(entry), true));
    }
    std::vector<std::string> centrals;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      centrals.push_back(CentralHeader(entries[i], locals[i]));
    }
    Placed centralStart{0, 0};
    std::size_t centralSize = 0;
    for (std::size_t i = 0; i < centrals.size(); ++i) {
      Placed at = place(centrals[i], false);
      if (i == 0) centralStart = at;
      centralSize += centrals[i].size();
    }
    if (centrals.empty()) {
      centralStart = {static_cast<std::uint16_t>(parts.size() - 1),
                      static_cast<std::uint32_t>(parts.back().size())};
    }
    std::string end = EndRecord(0, 0, 0, 0);
    if (parts.back().size() + end.size() > partSize) parts.emplace_back();
    std::uint16_t last = static_cast<std::uint16_t>(parts.size() - 1);
    parts.back() += EndRecord(last, centralStart.disk, static_cast<std::uint32_t>(centralSize),
                              centralStart.offset);
    return parts;
  }

  // Writes a set as name001.zip, name002.zip, ...; returns the last part's path.
  std::filesystem::path WriteSet(const std::filesystem::path& folder, const std::string& stem,
                                 std::size_t partSize) const {
    std::vector<std::string> parts = BuildSet(partSize);
    std::filesystem::path last;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      char number[24];
      std::snprintf(number, sizeof number, "%03zu", i + 1);
      last = folder / (stem + number + ".zip");
      WriteFile(last, parts[i]);
    }
    return last;
  }

  // The fields both headers carry, from the version needed to the name length.
  static void PutSharedFields(std::string& out, const ZipEntrySpec& entry, bool local = false) {
    bool unknown = local && entry.descriptor;
    const std::string& name = local && entry.localName ? *entry.localName : entry.name;
    Put16(out, 20);
    Put16(out, entry.flags | (entry.descriptor ? 8 : 0));
    Put16(out, entry.method.value_or(entry.deflated ? 8 : 0));
    Put16(out, 0x6000);
    Put16(out, 0x5A21);
    std::uint32_t packed = static_cast<std::uint32_t>(PackedData(entry).size());
    std::uint32_t size = entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
    if (!local && entry.zip64Packed) packed = 0xFFFFFFFF;
    if (!local && entry.zip64Size) size = 0xFFFFFFFF;
    Put32(out, unknown ? 0 : Crc32Of(entry.data));
    Put32(out, unknown ? 0 : packed);
    Put32(out, unknown ? 0 : size);
    Put16(out, static_cast<std::uint32_t>(name.size()));
  }

  static std::string LocalHeader(const ZipEntrySpec& entry) {
    std::string out;
    Put32(out, 0x04034b50);
    PutSharedFields(out, entry, true);
    Put16(out, 0);
    out += entry.localName ? *entry.localName : entry.name;
    std::string packed = PackedData(entry);
    out += packed;
    if (entry.descriptor) {
      Put32(out, 0x08074b50);
      Put32(out, Crc32Of(entry.data));
      Put32(out, static_cast<std::uint32_t>(packed.size()));
      Put32(out, entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size())));
    }
    return out;
  }

  static std::string CentralHeader(const ZipEntrySpec& entry, Placed local) {
    std::string out;
    Put32(out, entry.centralSignature.value_or(0x02014b50));
    out += static_cast<char>(entry.version);
    out += static_cast<char>(entry.host);
    PutSharedFields(out, entry);
    std::string extra = Zip64Extra(entry) + entry.extra;
    Put16(out, static_cast<std::uint32_t>(extra.size()));
    Put16(out, static_cast<std::uint32_t>(entry.comment.size()));
    Put16(out, local.disk);
    Put16(out, 0);
    Put32(out, entry.externalAttributes);
    Put32(out, entry.zip64Offset ? 0xFFFFFFFF : local.offset);
    return out + entry.name + extra + entry.comment;
  }

  // The Zip64 end record of one disk, without data of its own, and its locator.
  static std::string Zip64EndRecord(std::uint64_t entries, std::uint64_t centralSize,
                                    std::uint64_t centralStart) {
    std::string out;
    Put32(out, 0x06064b50);
    Put64(out, 44);  // the bytes after this field
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);  // this disk
    Put32(out, 0);  // the directory's disk
    Put64(out, entries);
    Put64(out, entries);
    Put64(out, centralSize);
    Put64(out, centralStart);
    return out;
  }
  static std::string Zip64Locator(std::uint64_t recordAt) {
    std::string out;
    Put32(out, 0x07064b50);
    Put32(out, 0);
    Put64(out, recordAt);
    Put32(out, 1);
    return out;
  }

  std::string EndRecord(std::uint16_t thisDisk, std::uint16_t centralDisk,
                        std::uint32_t centralSize, std::uint32_t centralStart) const {
    std::string out;
    Put32(out, 0x06054b50);
    Put16(out, thisDisk);
    Put16(out, centralDisk);
    std::uint16_t total = totalEntries.value_or(static_cast<std::uint16_t>(entries.size()));
    Put16(out, total);
    Put16(out, total);
    Put32(out, centralSize);
    Put32(out, centralStart);
    Put16(out, commentLength.value_or(static_cast<std::uint16_t>(comment.size())));
    return out + comment;
  }
};

}  // namespace testing_support
