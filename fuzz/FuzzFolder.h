// A scratch folder for one fuzzing process, and the files an input becomes there.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzing {

// On a memory file system where there is one: the targets write and force files to disk for
// every input.
inline std::filesystem::path ScratchBase() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  return std::filesystem::temp_directory_path();
}

// Made at the first use, removed when the process ends.
inline const std::filesystem::path& Scratch() {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code error;
      std::filesystem::remove_all(path, error);
    }
  };
  static const Folder folder = [] {
    std::string pattern = (ScratchBase() / "kv7fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return Folder{std::filesystem::path(pattern)};
  }();
  return folder.path;
}

inline std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::filesystem::path path = Scratch() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}

// The component's form of a native path.
inline std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace fuzzing
