// The variation in Windows' list of installed programs: an install writes its entry for the
// aircraft folder, an overwrite writes it anew, another aircraft folder gets one of its own,
// and the remover, started as the list starts it (with the folder, from another working
// folder), takes the variation and the entry out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ModalRecorder.h"
#include "WindowFixture.h"
#include "ZipBuilder.h"
#include "app/install/MainForm.h"
#include "app/record/AppList.h"
#include "app/remove/Remover.h"
#include "app/remove/RemoverStart.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"
#include "os/ProgramFolder.h"

namespace {

using testing_support::AircraftFolder;
using testing_support::ModalRecorder;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::TestApplication;
using testing_support::Utf8;
using testing_support::WorkingFolder;
using testing_support::WriteFile;
using testing_support::ZipBuilder;

namespace fs = std::filesystem;

// The registry as the program writes it: each key's values by name.
class RegistryEnv : public os::EnvWrapper {
 public:
  std::map<std::string, std::map<std::string, os::RegistryValue>> keys;

  bool WriteRegistryValues(os::RegistryRoot root, const std::string& key,
                           const std::vector<os::RegistryValue>& values) override {
    EXPECT_EQ(root, os::RegistryRoot::CurrentUser) << "no administrator rights needed";
    for (const os::RegistryValue& value : values) keys[key][value.name] = value;
    return true;
  }
  bool DeleteRegistryKey(os::RegistryRoot, const std::string& key) override {
    keys.erase(key);
    return true;
  }
};

void Prepare(const fs::path& aircraft) {
  fs::copy_file(fs::path(UNZLIB_FOLDER) / "UNZLIB.DLL", aircraft / "kv7-VAL-data" / "UNZLIB.DLL");
  WriteFile(aircraft / "kv7-VAL-data" / "kv7-VAL_files.zip",
            ZipBuilder()
                .Add("kv7_t.bmp", std::string(40'000, 'k'))
                .Add("texture.cfg", "[fltsim]\r\n")
                .Build());
}

// The remover in the download, beside the installer.
const fs::path& DownloadedRemover() {
  static TempFolder downloads;
  static fs::path remover = [] {
    fs::path file = downloads.path() / "kv7-VAL-Remove";
    WriteFile(file, "the remover's program");
    return file;
  }();
  return remover;
}

// One install in the working folder, every question answered yes.
void Install(os::Env* env) {
  ModalRecorder boxes([](const ui::ModalRequest& request) {
    return request.kind == ui::ModalKind::Confirmation ? ui::mrYes : ui::mrOk;
  });
  TestApplication application;
  app::Form1 = new app::TForm1(&application, env);
  app::Form1->RemoverFile = os::FromNativePath(Utf8(DownloadedRemover()));
  application.CreateForm(app::Form2);
  if (app::Form1->Button1->Enabled()) app::Form1->Button1->Click();
  delete app::Form2;
  delete app::Form1;
}

std::string Current() {
  return os::FromNativePath(Utf8(fs::current_path()));
}

TEST(AppList, AnInstallIsListedOncePerAircraftFolderAndTheRemoverTakesItOut) {
  RegistryEnv env;
  AircraftFolder first;
  Prepare(first.path());
  std::string firstFolder = Current();
  Install(&env);
  ASSERT_EQ(env.keys.size(), 1u);
  const std::string key = app::AppListKey(firstFolder);
  ASSERT_EQ(env.keys.count(key), 1u);
  auto& values = env.keys[key];
  EXPECT_EQ(values["DisplayName"].text, "KV-7 D Veldmark Air Lines repaint (" + firstFolder + ")");
  EXPECT_EQ(values["Publisher"].text, "Orrin Aviation Design");
  EXPECT_EQ(values["DisplayVersion"].text, "1.0");
  EXPECT_EQ(values["InstallLocation"].text, firstFolder + "\\texture.2");
  EXPECT_EQ(values["EstimatedSize"].number, std::optional<std::uint32_t>(40u));  // KiB, rounded up
  EXPECT_EQ(values["NoModify"].number, std::optional<std::uint32_t>(1u));
  // The remover's copy beside Aircraft.cfg, which stays when the download goes.
  std::string copy = firstFolder + "\\kv7-VAL-Remove";
  EXPECT_EQ(values["UninstallString"].text, "\"" + copy + "\" \"" + firstFolder + "\"");
  EXPECT_EQ(values["DisplayIcon"].text, copy + ",0");
  EXPECT_EQ(values["InstallDate"].text, app::TodayForAppList());
  EXPECT_EQ(values["InstallDate"].text.size(), 8u);

  // The overwrite writes the same entry anew.
  env.keys[key]["DisplayVersion"].text = "0.9";
  Install(&env);
  EXPECT_EQ(env.keys.size(), 1u);
  EXPECT_EQ(env.keys[key]["DisplayVersion"].text, "1.0");

  // Another simulator's aircraft folder: an entry of its own.
  {
    AircraftFolder second;
    Prepare(second.path());
    Install(&env);
    EXPECT_EQ(env.keys.size(), 2u);
    EXPECT_EQ(env.keys.count(app::AppListKey(Current())), 1u);
  }

  // The remover as the list starts it: the folder given, another working folder.
  TempFolder elsewhere;
  WorkingFolder there(elsewhere.path());
  ModalRecorder boxes([](const ui::ModalRequest& request) {
    return request.kind == ui::ModalKind::Confirmation ? ui::mrYes : ui::mrOk;
  });
  EXPECT_EQ(app::RunRemoverWith({"kv7-VAL-Remove", os::ToNativePath(firstFolder)}, &env), 0);
  EXPECT_EQ(env.keys.count(key), 0u);
  EXPECT_EQ(env.keys.size(), 1u) << "the other aircraft folder keeps its entry";
  EXPECT_EQ(ReadFile(first.path() / "Aircraft.cfg"), AircraftFolder::kBaseCfg);
  EXPECT_FALSE(fs::exists(first.path() / "texture.2"));
  EXPECT_FALSE(fs::exists(first.path() / "kv7-VAL-Remove")) << "the remover's copy goes last";
  EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "nothing written where it was started";
}

TEST(AppList, TheRemoverIsTheInstallersNeighbour) {
  EXPECT_EQ(app::RemoverBeside("C:\\Install\\kv7-VAL-Install.exe"),
            "C:\\Install\\kv7-VAL-Remove.exe");
  EXPECT_EQ(app::RemoverBeside("\\home\\me\\Install\\kv7-VAL-Install"),
            "\\home\\me\\Install\\kv7-VAL-Remove");
  EXPECT_EQ(app::RemoverBeside("C:\\Install\\setup.exe"), "") << "no remover to guess at";
}

TEST(AppList, AFolderThatIsGoneIsSaidAndNothingIsChanged) {
  TempFolder elsewhere;
  WorkingFolder there(elsewhere.path());
  ModalRecorder boxes;
  EXPECT_EQ(app::RunRemoverWith({"kv7-VAL-Remove", Utf8(elsewhere.path() / "gone")}), 1);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_NE(boxes.requests[0].text.find("is not there any more"), std::string::npos);
}

#ifdef _WIN32
// What `reg query` shows of the entry; empty when there is none.
std::string RegQuery(const std::string& key) {
  TempFolder out;
  fs::path file = out.path() / "reg.txt";
  std::string command = "reg query \"HKCU\\" + key + "\" > \"" + file.string() + "\" 2>nul";
  if (std::system(command.c_str()) != 0) return std::string();
  return ReadFile(file);
}

TEST(AppList, WindowsShowsTheEntryAndItsUninstallCommandRemovesTheVariation) {
  AircraftFolder aircraft;
  Prepare(aircraft.path());
  std::string folder = Current();
  const std::string key = app::AppListKey(folder);
  Install(os::Env::Default());
  std::string shown = RegQuery(key);
  EXPECT_NE(shown.find("KV-7 D Veldmark Air Lines repaint"), std::string::npos) << shown;
  EXPECT_NE(shown.find("UninstallString"), std::string::npos) << shown;
  EXPECT_NE(shown.find(folder), std::string::npos) << shown;

  TempFolder elsewhere;
  WorkingFolder there(elsewhere.path());
  ModalRecorder boxes([](const ui::ModalRequest& request) {
    return request.kind == ui::ModalKind::Confirmation ? ui::mrYes : ui::mrOk;
  });
  EXPECT_EQ(app::RunRemoverWith({"kv7-VAL-Remove.exe", folder}), 0);
  EXPECT_EQ(RegQuery(key), "");
  EXPECT_EQ(ReadFile(aircraft.path() / "Aircraft.cfg"), AircraftFolder::kBaseCfg);
}
#endif

}  // namespace
