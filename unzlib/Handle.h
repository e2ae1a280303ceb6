// An open file or folder of the system, and the reads of the archive through one. The POSIX
// and the Win32 forms are chosen by the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace unzlib {

// An open file or folder of the system that closes itself (a descriptor, or a Win32 handle).
class Handle {
 public:
  static constexpr std::intptr_t kInvalid = -1;
  Handle() = default;
  explicit Handle(std::intptr_t native) : native_(native) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : native_(other.native_) { other.native_ = kInvalid; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      native_ = other.native_;
      other.native_ = kInvalid;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  std::intptr_t get() const { return native_; }
  bool valid() const { return native_ != kInvalid; }

 private:
  void Close();
  std::intptr_t native_ = kInvalid;
};

// The archive, opened for reading; invalid when it cannot be.
Handle OpenForReading(const std::string& native);
// The file's size, or -1.
std::int64_t SizeOf(const Handle& file);
// Reads count bytes at that place of the file; false when fewer are there.
bool ReadAt(const Handle& file, std::uint64_t at, void* into, std::size_t count);

}  // namespace unzlib
