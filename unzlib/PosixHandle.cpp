/*
 * Wraps a POSIX file descriptor for the archive reader: opening, sizing, closing and reading at a
 * given offset. Reads take their offset as an argument and leave the descriptor's own position
 * alone, so threads can read through one handle at once.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "unzlib/Handle.h"

namespace unzlib {
namespace {

int Fd(const Handle& handle) {
  return static_cast<int>(handle.get());
}

}  // namespace

// Marks the handle invalid afterwards, so a second call closes nothing.
void Handle::Close() {
  if (native_ != kInvalid) ::close(static_cast<int>(native_));
  native_ = kInvalid;
}

Handle OpenForReading(const std::string& native) {
  return Handle(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
}

std::int64_t SizeOf(const Handle& file) {
  struct stat info {};
  if (::fstat(Fd(file), &info) != 0) return -1;
  return info.st_size;
}

bool ReadAt(const Handle& file, std::uint64_t at, void* into, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(into);
  while (count > 0) {
    ssize_t got = ::pread(Fd(file), out, count, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file: a range that runs past it fails, though its first bytes may
    // already be in the buffer.
    if (got <= 0) return false;
    out += got;
    at += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace unzlib
