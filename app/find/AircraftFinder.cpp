#include "app/find/AircraftFinder.h"

#include <algorithm>
#include <unordered_set>

#include "app/cfg/IniFile.h"
#include "app/find/WineRegistry.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"
#include "os/PathTests.h"
#include "os/Paths.h"

namespace app {
namespace {

// Where the simulators of this file format keep their install folder, each as its maker
// documents it: Microsoft's Flight Simulator X, its Steam Edition, Lockheed Martin's
// Prepar3D from v1 to v5.
struct SimulatorKey {
  os::RegistryRoot root;
  const char* key;
  const char* value;
};
constexpr SimulatorKey kSimulatorKeys[] = {
    {os::RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0",
     "SetupPath"},
    {os::RegistryRoot::CurrentUser, "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0",
     "AppPath"},
    {os::RegistryRoot::LocalMachine, "SOFTWARE\\Dovetail Games\\FSX\\10.0", "Install_Path"},
    {os::RegistryRoot::CurrentUser,
     "Software\\Microsoft\\Microsoft Games\\Flight Simulator - Steam Edition\\10.0", "AppPath"},
    {os::RegistryRoot::LocalMachine, "SOFTWARE\\LockheedMartin\\Prepar3D", "SetupPath"},
    {os::RegistryRoot::CurrentUser, "Software\\LockheedMartin\\Prepar3D", "AppPath"},
    {os::RegistryRoot::LocalMachine, "SOFTWARE\\Lockheed Martin\\Prepar3D v2", "SetupPath"},
    {os::RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v2", "AppPath"},
    {os::RegistryRoot::LocalMachine, "SOFTWARE\\Lockheed Martin\\Prepar3D v3", "SetupPath"},
    {os::RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v3", "AppPath"},
    {os::RegistryRoot::LocalMachine, "SOFTWARE\\Lockheed Martin\\Prepar3D v4", "SetupPath"},
    {os::RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v4", "AppPath"},
    {os::RegistryRoot::LocalMachine, "SOFTWARE\\Lockheed Martin\\Prepar3D v5", "SetupPath"},
    {os::RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v5", "AppPath"},
};

std::string WithoutTrailingBackslash(std::string path) {
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  return path;
}

// A drive path ("C:\a\..\b") with its "." and ".." resolved as Windows resolves them: a ".."
// at the drive's root stays there. Empty for a path that is not of a drive.
std::string ClampedDrivePath(const std::string& windows) {
  if (windows.size() < 3 || windows[1] != ':' || windows[2] != '\\') return std::string();
  std::vector<std::string> parts;
  std::size_t at = 3;
  while (at <= windows.size()) {
    std::size_t end = windows.find('\\', at);
    if (end == std::string::npos) end = windows.size();
    std::string part = windows.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string path = windows.substr(0, 2);
  for (const std::string& part : parts) path += "\\" + part;
  return parts.empty() ? path + "\\" : path;
}

#ifndef _WIN32
// A Windows path of the prefix ("C:\Program Files\...") as a path of this system: C: is the
// prefix's drive_c, any other drive its dosdevices link; never a folder above the drive.
std::string InPrefix(const std::string& prefix, const std::string& windows) {
  std::string clamped = ClampedDrivePath(windows);
  if (clamped.empty()) return std::string();
  char drive = os::AsciiLower(clamped[0]);
  std::string root =
      drive == 'c' ? prefix + "\\drive_c" : prefix + "\\dosdevices\\" + std::string(1, drive) + ":";
  return root + clamped.substr(2);
}

// The Wine prefixes of this user: the one named by WINEPREFIX, ~/.wine, and Steam's.
std::vector<std::string> WinePrefixes(os::Env& env) {
  std::vector<std::string> prefixes;
  std::string named = env.EnvironmentVariable("WINEPREFIX");
  if (!named.empty()) prefixes.push_back(os::FromNativePath(named));
  std::string home = env.EnvironmentVariable("HOME");
  if (home.empty()) return prefixes;
  home = WithoutTrailingBackslash(os::FromNativePath(home));
  prefixes.push_back(home + "\\.wine");
  for (const char* steam : {"\\.steam\\steam", "\\.local\\share\\Steam"}) {
    std::string compat = home + steam + "\\steamapps\\compatdata";
    for (const std::string& game : env.FolderEntries(compat)) {
      prefixes.push_back(compat + "\\" + game + "\\pfx");
    }
  }
  return prefixes;
}
#endif

// Folders in the order found, each once in any letter case; a look-up per folder, so that a
// prefix of tens of thousands of aircraft is listed at once.
class FolderList {
 public:
  void Add(const std::string& folder) {
    if (!folder.empty() && seen_.insert(os::AsciiLowered(folder)).second)
      folders_.push_back(folder);
  }
  std::vector<std::string> Take() { return std::move(folders_); }

 private:
  std::vector<std::string> folders_;
  std::unordered_set<std::string> seen_;
};

}  // namespace

std::vector<std::string> SimulatorFolders(os::Env& env) {
  FolderList folders;
#ifdef _WIN32
  for (const SimulatorKey& key : kSimulatorKeys) {
    std::string path;
    if (env.ReadRegistryText(key.root, key.key, key.value, path)) {
      std::string clamped = ClampedDrivePath(path);
      folders.Add(WithoutTrailingBackslash(clamped.empty() ? path : clamped));
    }
  }
#else
  for (const std::string& prefix : WinePrefixes(env)) {
    std::string machine;
    std::string user;
    if (!os::ReadWholeFile(env, prefix + "\\system.reg", machine)) continue;
    os::ReadWholeFile(env, prefix + "\\user.reg", user);
    for (const SimulatorKey& key : kSimulatorKeys) {
      bool local = key.root == os::RegistryRoot::LocalMachine;
      const std::string& file = local ? machine : user;
      std::optional<std::string> path = WineRegistryText(file, key.key, key.value);
      // A 32-bit simulator in a 64-bit prefix keeps its keys in the 32-bit view.
      if (!path && local) {
        std::string wow = std::string("SOFTWARE\\Wow6432Node") + (key.key + 8);
        path = WineRegistryText(file, wow, key.value);
      }
      if (path) folders.Add(WithoutTrailingBackslash(InPrefix(prefix, *path)));
    }
  }
#endif
  return folders.Take();
}

std::vector<std::string> AircraftFolders(os::Env& env) {
  FolderList list;
  for (const std::string& simulator : SimulatorFolders(env)) {
    std::string airplanes = simulator + "\\SimObjects\\Airplanes";
    for (const std::string& name : env.FolderEntries(airplanes)) {
      std::string folder = airplanes + "\\" + name;
      std::string cfg = folder + "\\Aircraft.cfg";
      if (!os::IsExistingFile(env, cfg)) continue;
      TIniFile profile(cfg, &env);
      if (profile.ReadValue("fltsim.0", "sim") == kBaseModel) list.Add(folder);
    }
  }
  std::vector<std::string> found = list.Take();
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace app
