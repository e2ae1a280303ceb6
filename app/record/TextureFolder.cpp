#include "app/record/TextureFolder.h"

#include <algorithm>

#include "app/cfg/IniText.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"

namespace app {

std::vector<std::string> NamedTextures(const std::string& text, int skipLine) {
  std::vector<std::string> named;
  std::vector<IniLine> lines = SplitIniLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != IniLineKind::Section || static_cast<int>(i) == skipLine) continue;
    int key = FindIniKey(lines, static_cast<int>(i), "texture");
    if (key < 0) continue;
    std::string value = IniValueAsRead(text, lines[static_cast<std::size_t>(key)]);
    if (!value.empty()) named.push_back(value);
  }
  return named;
}

bool NamesTexture(const std::vector<std::string>& named, const std::string& texture) {
  return std::any_of(named.begin(), named.end(), [&texture](const std::string& value) {
    return os::EqualIgnoringAsciiCase(value, texture);
  });
}

bool IsPlainTexture(const std::string& texture) {
  // A control character (a NUL that UTF-16 text may hold) names no folder: the system would
  // stop the name there, at another variation's folder.
  bool control = std::any_of(texture.begin(), texture.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  return !texture.empty() && !control && texture.find_first_of("\\/:") == std::string::npos &&
         texture.back() != '.' && texture.back() != ' ';
}

std::string ChooseTexture(const std::string& text, int slot, bool overwrite, os::Env& env) {
  std::vector<IniLine> lines = SplitIniLines(text);
  int section = FindIniSection(lines, kVariationSectionPrefix + std::to_string(slot));
  std::vector<std::string> named = NamedTextures(text, section);
  if (overwrite && section >= 0) {
    int key = FindIniKey(lines, section, "texture");
    std::string own =
        key < 0 ? std::string() : IniValueAsRead(text, lines[static_cast<std::size_t>(key)]);
    if (IsPlainTexture(own) && !NamesTexture(named, own)) return own;
  }
  // A folder (or a file) of the name that no section names holds the simmer's files, or is in
  // the way: it is never written into.
  std::string number = std::to_string(slot);
  if (!NamesTexture(named, number) &&
      env.GetFileAttributes(kTexturePathPrefix + number) == os::kInvalidAttributes) {
    return number;
  }
  for (int n = 1;; ++n) {
    number = std::to_string(n);
    if (!NamesTexture(named, number) &&
        env.GetFileAttributes(kTexturePathPrefix + number) == os::kInvalidAttributes) {
      return number;
    }
  }
}

}  // namespace app
