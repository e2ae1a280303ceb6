/*
 * Computes CRC-32 with zlib, either over a file read in 256 KB pieces or over a text in memory.
 */
#include "app/record/FileChecksum.h"

#include <zlib.h>

#include <vector>

namespace app {

bool ReadFileChecksum(os::Env& env, const std::string& path, FileChecksum& sum) {
  // Starts from zero because the size is summed up below; after a failed read it holds only the
  // part read.
  sum = FileChecksum{};
  os::FileHandle file = env.OpenRead(path);
  if (file == os::kInvalidHandle) return false;
  std::vector<unsigned char> buffer(256 * 1024);
  uLong crc = crc32(0L, Z_NULL, 0);
  bool ok = true;
  for (;;) {
    std::int32_t done = env.Read(file, buffer.data(), static_cast<std::int32_t>(buffer.size()));
    // 0 is the end of the file, a negative count a failed read.
    if (done <= 0) {
      ok = done == 0;
      break;
    }
    crc = crc32(crc, buffer.data(), static_cast<uInt>(done));
    sum.size += static_cast<std::uint64_t>(done);
  }
  env.Close(file);
  sum.crc = static_cast<std::uint32_t>(crc);
  return ok;
}

std::uint32_t TextCrc(const std::string& text) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  return static_cast<std::uint32_t>(crc);
}

}  // namespace app
