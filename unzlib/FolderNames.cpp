/*
 * Finds the spelling under which a folder already holds a name, ignoring ASCII case where the
 * system itself does not. A folder's entries are read once per identity and kept, so names created
 * later must go through Made to be found.
 */
#include "os/AsciiCase.h"
#include "unzlib/TargetFolder.h"

namespace unzlib {

void FolderNames::Names::Add(const std::string& name) {
  exact.insert(name);
  auto [place, added] = folded.emplace(os::AsciiLowered(name), name);
  // README and Readme both fold to readme; the one that precedes is kept, whichever was added
  // first.
  if (!added && os::AnyCaseMatch::Precedes(name, place->second)) place->second = name;
}

FolderNames::Names& FolderNames::Of(const Folder& folder) {
  if (folder.identity_.empty()) folder.identity_ = IdentityOf(folder);
  auto [place, added] = folders_.try_emplace(folder.identity_);
  if (added) {
    ++reads_;
    for (const std::string& name : ReadEntries(folder)) place->second.Add(name);
  }
  return place->second;
}

std::string FolderNames::In(const Folder& folder, const std::string& name) {
  if (name == "." || name == "..") return name;
  Names& names = Of(folder);
  // An exact match wins over another spelling.
  if (SystemMatchesAnyCase() || names.exact.count(name) != 0) return name;
  auto found = names.folded.find(os::AsciiLowered(name));
  return found == names.folded.end() ? name : found->second;
}

void FolderNames::Made(const Folder& folder, const std::string& name) {
  Of(folder).Add(name);
}

bool FolderNames::Holds(const Folder& folder, const std::string& name) {
  Names& names = Of(folder);
  return names.exact.count(name) != 0 ||
         (SystemMatchesAnyCase() && names.folded.count(os::AsciiLowered(name)) != 0);
}

}  // namespace unzlib
