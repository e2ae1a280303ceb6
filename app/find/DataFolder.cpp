/*
 * Finds the installer's data folder and keeps the path that the run reads from. FindDataFolder
 * merely reports a path; it takes effect once SetDataFolder stores it in the string behind
 * Current. VariationArchive and LibraryFolder build their paths from that string at each call, so
 * results fetched earlier do not follow a change.
 */
#include "app/find/DataFolder.h"

#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"
#include "os/PathTests.h"
#include "os/ProgramFolder.h"

namespace app {
namespace {

std::string& Current() {
  static std::string folder = kDataFolder;
  return folder;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.size() >= start.size() &&
         os::EqualIgnoringAsciiCase(text.substr(0, start.size()), start);
}

}  // namespace

std::optional<std::string> FindDataFolder(os::Env& env) {
  if (os::IsExistingFolder(env, kDataFolder)) return std::string(kDataFolder);
  std::string program = os::ProgramFolder();
  if (program.empty()) return std::nullopt;
  std::string beside = program + "\\" + kDataFolderName;
  if (os::IsExistingFolder(env, beside)) return beside;
  return std::nullopt;
}

const std::string& DataFolder() {
  return Current();
}

void SetDataFolder(const std::string& folder) {
  Current() = folder;
}

std::string VariationArchive() {
  return DataFolder() + "\\" + kArchiveFileName;
}

std::string LibraryFolder() {
  return DataFolder() + "\\";
}

bool IsInsideAZip(os::Env& env, const std::string& folder) {
  std::string full = env.FullPathName(folder);
  std::string temp = env.TempFolder();
  // The added backslash keeps a sibling such as "C:\Temp2" from passing as a folder inside
  // "C:\Temp".
  if (temp.empty() || !StartsWith(full, temp + "\\")) return false;
  std::string name = full.substr(full.rfind('\\') + 1);
  std::string lower = os::AsciiLowered(name);
  // "Temp1_kv7.zip" passes: a digit at place 4, an underscore and the ending. A folder merely
  // named "Temp" does not.
  bool windows = StartsWith(name, "Temp") && name.size() > 4 && name[4] >= '0' && name[4] <= '9' &&
                 name.find('_') != std::string::npos && lower.size() > 4 &&
                 lower.compare(lower.size() - 4, 4, ".zip") == 0;
  return windows || StartsWith(name, "7zO") || StartsWith(name, "Rar$EX") || StartsWith(name, "wz");
}

}  // namespace app
