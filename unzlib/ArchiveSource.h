// The archive as libzip reads it: the library's own open file, from where the archive begins,
// so that libzip never opens the path again, up to the directory; from there on the directory
// as the library read it (without comments) and an end record of its own, so that libzip reads
// the very directory the library checked. While an entry is read through libzip, only the
// bytes the library's own reading gives that entry can be read, and its first read must fall
// in the entry's local header: libzip then reads the entry where the library placed it.
#pragma once

#include <zip.h>

#include <cstdint>
#include <string>

#include "unzlib/Handle.h"

namespace unzlib {

class ArchiveSource {
 public:
  // The file and the directory stay the caller's; the source must not outlive them. kept is
  // how many bytes of the file, from the shift on, come before the directory.
  ArchiveSource(const Handle& file, std::uint64_t shift, std::uint64_t kept,
                const std::string& directory)
      : file_(file),
        shift_(shift),
        kept_(kept),
        directory_(directory),
        size_(kept + directory.size()) {}
  ArchiveSource(const ArchiveSource&) = delete;
  ArchiveSource& operator=(const ArchiveSource&) = delete;

  // A libzip source over this one; libzip frees it, and the source stays.
  zip_source_t* Create(zip_error_t* error);

  // Reads are confined to [start, end), positions in the file, until Release. The first read
  // after this must fall in the local header at start.
  void Confine(std::uint64_t start, std::uint64_t end);
  void Release() { confined_ = false; }
  // Whether a confined read asked for anything else since Confine.
  bool strayed() const { return strayed_; }

 private:
  static zip_int64_t Callback(void* self, void* data, zip_uint64_t length,
                              zip_source_cmd_t command);
  zip_int64_t Read(void* data, zip_uint64_t length);

  const Handle& file_;
  std::uint64_t shift_;
  std::uint64_t kept_;
  const std::string& directory_;
  std::uint64_t size_;
  std::uint64_t at_ = 0;
  bool confined_ = false;
  bool firstRead_ = false;
  bool strayed_ = false;
  std::uint64_t start_ = 0;
  std::uint64_t end_ = 0;
  zip_error_t error_{};
};

}  // namespace unzlib
