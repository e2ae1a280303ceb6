// Install records of any bytes beside a texture folder, found by the start of either program:
// the clean-up and the undo of a record in progress touch nothing but the copy's folder, its
// record, its aside folder and Aircraft.cfg; the other repaint's folder and the files beside
// the aircraft folder stay as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "FuzzFolder.h"
#include "app/record/FileChecksum.h"
#include "app/record/InstallRecord.h"
#include "app/record/TemporaryFiles.h"
#include "app/remove/InstallUndo.h"
#include "ui/Exception.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (!it->is_regular_file(error)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    files[fs::relative(it->path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& scratch = fuzzing::Scratch();
  std::error_code error;
  fs::remove_all(scratch / "world", error);
  fs::path outside = scratch / "world";
  fs::path aircraft = outside / "aircraft";
  fs::create_directories(aircraft / "texture.1");
  fs::create_directories(aircraft / "texture.2");
  fs::create_directories(outside / "elsewhere");
  WriteFile(outside / "elsewhere" / "kv7_t.bmp", "not the aircraft's");
  WriteFile(outside / "kv7_t.bmp", "beside the aircraft folder");
  WriteFile(aircraft / "texture.1" / "kv7_t.bmp", "another repaint's");
  WriteFile(aircraft / "texture.2" / "kv7_t.bmp", "kkkk");
  WriteFile(aircraft / "Aircraft.cfg", "[fltsim.0]\r\nsim=kv7mx\r\n");
  // The input's lines under the record's heading, with a check that matches them: a record
  // the programs take as whole, whatever it says.
  app::InstallRecord heading;
  heading.texture = "2";
  std::string made = app::FormatInstallRecord(heading);
  std::string text = made.substr(0, made.find("\r\n") + 2) +
                     std::string(reinterpret_cast<const char*>(data), size);
  if (text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  char check[9];
  std::snprintf(check, sizeof check, "%08x", app::TextCrc(text));
  text += "check=" + std::string(check) + "\r\n";
  WriteFile(aircraft / "texture.2.kv7-VAL-install.txt", text);
  std::map<std::string, std::string> before = Files(outside);

  fs::path working = fs::current_path();
  fs::current_path(aircraft);
  os::Env& env = *os::Env::Default();
  app::RemoveTemporaryFiles(env);
  for (const app::InstallRecord& record : app::UnfinishedInstallRecords(env)) {
    try {
      app::UndoInstall(env, record);
    } catch (const ui::Exception&) {
    }
  }
  fs::current_path(working);

  std::map<std::string, std::string> after = Files(outside);
  for (const auto& [name, bytes] : before) {
    bool ours = name.rfind("aircraft/texture.2", 0) == 0 || name == "aircraft/Aircraft.cfg";
    if (ours) continue;
    auto found = after.find(name);
    if (found == after.end() || found->second != bytes) std::abort();
  }
  for (const auto& [name, bytes] : after) {
    bool ours = name.rfind("aircraft/texture.2", 0) == 0 || name == "aircraft/Aircraft.cfg" ||
                name.rfind("aircraft/.texture.2.kv7-VAL-aside", 0) == 0;
    if (!ours && before.count(name) == 0) std::abort();
  }
  return 0;
}
