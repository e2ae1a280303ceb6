/*
 * Win32 calls behind Handle: a file is opened for reading, measured and read at given offsets,
 * each read filling the whole buffer or failing.
 */
#include "os/WindowsText.h"

#include <algorithm>

#include "unzlib/Handle.h"

namespace unzlib {
namespace {

using os::Widen;

HANDLE Native(const Handle& handle) {
  return reinterpret_cast<HANDLE>(handle.get());
}

}  // namespace

void Handle::Close() {
  if (native_ != kInvalid) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
  native_ = kInvalid;
}

Handle OpenForReading(const std::string& native) {
  // Sharing only reads keeps writers and deletion out while the file is open.
  HANDLE file = ::CreateFileW(Widen(native).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return Handle(file == INVALID_HANDLE_VALUE ? Handle::kInvalid
                                             : reinterpret_cast<std::intptr_t>(file));
}

std::int64_t SizeOf(const Handle& file) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(Native(file), &size)) return -1;
  return size.QuadPart;
}

bool ReadAt(const Handle& file, std::uint64_t at, void* into, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(into);
  while (count > 0) {
    OVERLAPPED place{};
    // An offset of 0x100000005 becomes Offset 5 and OffsetHigh 1.
    place.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    // ReadFile counts in 32 bits, so larger reads go in pieces.
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    DWORD got = 0;
    // Zero bytes means the file ended early; looping on would never finish.
    if (!::ReadFile(Native(file), out, piece, &got, &place) || got == 0) return false;
    out += got;
    at += got;
    count -= got;
  }
  return true;
}

}  // namespace unzlib
