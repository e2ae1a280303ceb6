/*
 * Walks a path from its front and looks for another spelling only where a component is missing, so
 * a path that exists as written costs one lstat and reads no folder.
 */
#include "os/LetterCase.h"

#include "os/AsciiCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

namespace os {
namespace {

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool Exists(const std::string& native) {
  struct stat info {};
  return ::lstat(native.c_str(), &info) == 0;
}

std::optional<std::string> EntryInAnyCase(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  AnyCaseMatch match(name);
  while (const dirent* entry = ::readdir(dir)) match.Offer(entry->d_name);
  ::closedir(dir);
  return match.found();
}

}  // namespace

std::string ResolveLetterCase(const std::string& native) {
  if (native.empty() || Exists(native)) return native;
  std::string resolved;
  std::size_t start = 0;
  if (native[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= native.size()) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    std::string part = native.substr(start, end - start);
    // Empty or ending in a slash, so a name can be appended directly: for "a/B" it is "" and then
    // "a/".
    std::string folder = resolved;
    if (!part.empty() && part != "." && part != ".." && !Exists(folder + part)) {
      std::optional<std::string> found = EntryInAnyCase(folder, part);
      if (!found) return resolved + native.substr(start);
      part = *found;
    }
    resolved += part;
    if (end < native.size()) resolved += '/';
    start = end + 1;
  }
  return resolved;
}

}  // namespace os
