// Where each entry's data lies in the archive file, read from the central directory and the
// local headers: the library refuses entries whose data overlaps another's or the directory,
// and reads the data of small entries straight from the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unzlib/Handle.h"

namespace unzlib {

struct EntrySpan {
  std::string name;             // as the directory holds it, or its Unicode Path field gives it
  bool utf8Name = false;        // the name is UTF-8 as its writer meant it
  std::uint64_t header = 0;     // the local header, from the start of the file
  std::uint64_t dataStart = 0;  // the entry's (compressed) data
  std::uint64_t dataSize = 0;
  std::uint64_t size = 0;  // uncompressed
  std::uint32_t crc = 0;
  bool sound = false;  // the local header is there and the data overlaps nothing
  // WinZip AES's vendor version: 2 (AE-2) keeps no CRC, its authentication code is the check.
  std::uint16_t aesVersion = 0;
  std::uint8_t aesStrength = 0;  // 1, 2, 3: AES-128, -192, -256
  // The compression method: for WinZip AES, the one its extra field names.
  std::uint16_t method = 0;
  // The general purpose flags: Implode's dictionary and trees are told there.
  std::uint16_t flags = 0;
};

struct ArchiveLayout {
  bool found = false;              // an end record and a central directory that can be walked
  std::uint64_t shift = 0;         // bytes in front of the archive that its offsets do not count
  std::vector<EntrySpan> entries;  // in central-directory order
  // Where the directory begins, counted from the shift, and the directory as libzip is given
  // to read it: these entries' headers, names and extra fields without their comments (a
  // directory of long comments costs nothing to keep), with an end record of its own. A
  // stored AE-2 entry names deflate there: libzip would hold its data to the CRC field, which
  // is 0 on purpose, and only decrypts a deflated one, whose method the library knows.
  std::uint64_t directoryOffset = 0;
  std::string directory;
};

ArchiveLayout ReadLayout(const Handle& file);

}  // namespace unzlib
