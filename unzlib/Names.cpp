#include "unzlib/Names.h"

#include <algorithm>

#include "os/AsciiCase.h"

namespace unzlib {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

char Folded(char c) {
  return c == '\\' ? '/' : os::AsciiLower(c);
}

// Dots and blanks only: what Windows trims such a part to is ".", ".." or nothing.
bool DotsAndBlanksOnly(const std::string& part) {
  return std::all_of(part.begin(), part.end(), [](char c) { return c == '.' || c == ' '; });
}

bool Match(const char* name, const char* spec) {
  // Iterative matching with one backtrack point for the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*spec == '*') {
      star = spec++;
      resume = name;
    } else if (*spec == '?' || (*spec != '\0' && Folded(*spec) == Folded(*name))) {
      ++spec;
      ++name;
    } else if (star != nullptr) {
      spec = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*spec == '*') ++spec;
  return *spec == '\0';
}

}  // namespace

bool SplitEntryName(const std::string& name, EntryPath& path, std::string& why) {
  path = EntryPath{};
  if (name.empty()) {
    why = "the entry has no name";
    return false;
  }
  if (IsSeparator(name[0])) {
    why = "the name is absolute";
    return false;
  }
  if (name.find(':') != std::string::npos) {
    why = "the name holds a drive letter or a colon";
    return false;
  }
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) {
      part += name[i];
      continue;
    }
    if (!part.empty() && part != ".") {
      if (DotsAndBlanksOnly(part)) {
        why = "the name leads out of its folder";
        return false;
      }
      parts.push_back(part);
    }
    part.clear();
  }
  if (parts.empty()) {
    why = "the entry has no name";
    return false;
  }
  bool folderEntry = IsSeparator(name.back());
  if (!folderEntry) {
    path.file = parts.back();
    parts.pop_back();
  }
  path.folders = std::move(parts);
  return true;
}

bool MatchesSpec(const std::string& name, const std::string& spec) {
  if (spec == "*.*" || spec == "*") return true;
  return Match(name.c_str(), spec.c_str());
}

}  // namespace unzlib
