// A file's size and CRC-32, read through the platform's services: how the remover tells the
// repaint's files from files the simmer changed since the install.
#pragma once

#include <cstdint>
#include <string>

#include "os/Env.h"

namespace app {

struct FileChecksum {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  bool operator==(const FileChecksum&) const = default;
};

// False when the file cannot be opened or read.
bool ReadFileChecksum(os::Env& env, const std::string& path, FileChecksum& sum);
std::uint32_t TextCrc(const std::string& text);

}  // namespace app
