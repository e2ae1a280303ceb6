#include <algorithm>

#include "os/AsciiCase.h"
#include "unzlib/TargetFolder.h"

namespace unzlib {
namespace {}  // namespace

bool IsTemporaryName(const std::string& name) {
  const std::string front = ".unzlib-";
  const std::string back = ".part";
  if (name.size() <= front.size() + back.size() || name.compare(0, front.size(), front) != 0 ||
      name.compare(name.size() - back.size(), back.size(), back) != 0) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(front.size()),
                     name.end() - static_cast<std::ptrdiff_t>(back.size()),
                     [](char c) { return c >= '0' && c <= '9'; });
}

void FolderNames::Names::Add(const std::string& name) {
  exact.insert(name);
  auto [place, added] = folded.emplace(os::AsciiLowered(name), name);
  if (!added && name < place->second) place->second = name;
}

FolderNames::Names& FolderNames::Of(const Folder& folder) {
  auto [place, added] = folders_.try_emplace(IdentityOf(folder));
  if (added) {
    ++reads_;
    for (const std::string& name : ReadEntries(folder)) place->second.Add(name);
  }
  return place->second;
}

std::string FolderNames::In(const Folder& folder, const std::string& name) {
  if (name == "." || name == "..") return name;
  Names& names = Of(folder);
  if (SystemMatchesAnyCase() || names.exact.count(name) != 0) return name;
  auto found = names.folded.find(os::AsciiLowered(name));
  return found == names.folded.end() ? name : found->second;
}

void FolderNames::Made(const Folder& folder, const std::string& name) {
  Of(folder).Add(name);
}

}  // namespace unzlib
