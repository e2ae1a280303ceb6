/*
 * Keeps the variation's entries in the current user's uninstall list, one registry key for each
 * aircraft folder. AppListKey derives the key from the folder alone, so writing again replaces an
 * entry and removing it needs no stored identifier. AppListAircraftFolders goes the other way and
 * recovers the folders from the InstallLocation values that RegisterInAppList wrote.
 */
#include "app/record/AppList.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "app/record/FileChecksum.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"

namespace app {
namespace {

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kPublisher[] = "Orrin Aviation Design";
constexpr char kVersion[] = "1.0";

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

// Lowering the ASCII letters before the checksum gives "C:\KV7" and "c:\kv7" the same key. The
// checksum is padded to eight hex digits, so 42 would end the key in "kv7-VAL-0000002A".
std::string AppListKey(const std::string& aircraftFolder) {
  char id[16];
  std::snprintf(id, sizeof id, "%08X", TextCrc(os::AsciiLowered(aircraftFolder)));
  return std::string(kUninstallKey) + "kv7-VAL-" + id;
}

std::string RemoverBeside(const std::string& installer) {
  std::string remover = installer;
  // Searching from behind the last backslash leaves folder names alone: "C:\Install\MyInstall.exe"
  // becomes "C:\Install\MyRemove.exe". Without a backslash, rfind's npos plus 1 wraps to 0 and the
  // whole text is searched. The match is case-sensitive.
  std::size_t name = remover.rfind('\\') + 1;
  std::size_t at = remover.find("Install", name);
  if (at == std::string::npos) return std::string();
  remover.replace(at, 7, "Remove");
  return remover;
}

std::string TodayForAppList() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char date[16] = "";
  if (const std::tm* today = std::localtime(&now)) local = *today;
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  return date;
}

std::vector<std::string> AppListAircraftFolders(os::Env& env) {
  std::vector<std::string> folders;
  std::string list = kUninstallKey;
  // The constant ends in a backslash for appending key names; the key itself is listed without it.
  list.pop_back();
  for (const std::string& key : env.RegistrySubkeys(os::RegistryRoot::CurrentUser, list)) {
    if (key.rfind("kv7-VAL-", 0) != 0) continue;
    std::string texture;
    if (!env.ReadRegistryText(os::RegistryRoot::CurrentUser, kUninstallKey + key, "InstallLocation",
                              texture)) {
      continue;
    }
    // InstallLocation holds the texture folder, so cutting its last part gives the aircraft
    // folder: "C:\KV7\texture.5" yields "C:\KV7".
    std::size_t slash = texture.rfind('\\');
    if (slash != std::string::npos && slash > 0) folders.push_back(texture.substr(0, slash));
  }
  return folders;
}

bool RegisterInAppList(os::Env& env, const AppListEntry& entry) {
  std::string folder = entry.aircraftFolder;
  // Both paths in UninstallString are quoted because they may contain spaces. EstimatedSize is in
  // kilobytes, rounded up: 1 byte counts as 1 and 1025 bytes as 2.
  std::vector<os::RegistryValue> values = {
      {"DisplayName", std::string(kVariationName) + " repaint (" + folder + ")", {}},
      {"Publisher", kPublisher, {}},
      {"DisplayVersion", kVersion, {}},
      {"DisplayIcon", entry.remover + ",0", {}},
      {"InstallDate", entry.installDate, {}},
      {"InstallLocation", entry.textureFolder, {}},
      {"UninstallString", Quoted(entry.remover) + " " + Quoted(folder), {}},
      {"EstimatedSize", "", static_cast<std::uint32_t>((entry.bytes + 1023) / 1024)},
      {"NoModify", "", 1u},
      {"NoRepair", "", 1u},
  };
  return env.WriteRegistryValues(os::RegistryRoot::CurrentUser, AppListKey(folder), values);
}

void RemoveFromAppList(os::Env& env, const std::string& aircraftFolder) {
  // The key is worked out again from the folder, which must therefore be spelled as it was when
  // registered, ASCII letter case aside.
  env.DeleteRegistryKey(os::RegistryRoot::CurrentUser, AppListKey(aircraftFolder));
}

}  // namespace app
