// A link planted where a program is about to create a file, for tests that check it is never
// written through.
#pragma once

#include <filesystem>

namespace testing_support {

inline void PlantLink(const std::filesystem::path& target, const std::filesystem::path& at) {
  std::filesystem::create_symlink(target, at);
}

inline bool IsPlantedLink(const std::filesystem::path& at) {
  return std::filesystem::is_symlink(at);
}

}  // namespace testing_support
