// A link planted where a program is about to create a file, for tests that check it is never
// written through. Where the system makes no links (Wine has none), a folder takes the name:
// another thing under that name that the program must not take for its new file.
#pragma once

#include <filesystem>
#include <system_error>

namespace testing_support {

inline void PlantLink(const std::filesystem::path& target, const std::filesystem::path& at) {
  std::error_code error;
  std::filesystem::create_symlink(target, at, error);
  if (error) std::filesystem::create_directory(at);
}

inline bool IsPlantedLink(const std::filesystem::path& at) {
  return std::filesystem::is_symlink(at) || std::filesystem::is_directory(at);
}

}  // namespace testing_support
