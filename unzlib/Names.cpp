#include "unzlib/Names.h"

#include <algorithm>
#include <iterator>
#include <string_view>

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

// Why Windows would not make a file of this part as named, or empty: it strips a trailing dot
// or blank (so "texture.cfg." would write "texture.cfg"), takes the device names as devices,
// with any extension, and no file name holds <>"|?* or a control character.
std::string RewrittenPart(const std::string& part) {
  if (part.back() == '.' || part.back() == ' ') return "a part ends in a dot or a blank";
  for (char c : part) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
      return "a part holds a character no file name takes";
    }
  }
  std::string base = os::AsciiLowered(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  bool device = std::any_of(std::begin(kDevices), std::end(kDevices),
                            [&](const char* name) { return base == name; });
  // COM and LPT with a digit, or with a superscript one, two or three (UTF-8 C2 B9, B2, B3).
  std::string port = base.substr(0, 3);
  if (port == "com" || port == "lpt") {
    std::string number = base.substr(3);
    device = device || (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
             number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
  }
  return device ? "a part names a device" : std::string();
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
      std::string rewritten = RewrittenPart(part);
      if (!rewritten.empty()) {
        why = "the name is not one Windows keeps: " + rewritten;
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
