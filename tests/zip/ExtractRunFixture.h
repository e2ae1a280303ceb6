// The component's extract run against stand-in libraries and the real one, in a temporary
// folder with archives made by zip.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Commands.h"
#include "FakeUnzLib.h"
#include "LoadedLibrary.h"
#include "ModalRecorder.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"
#include "zip/ZipArch.h"

namespace testing_support {

namespace fs = std::filesystem;
using zip::TZipArchiver;

inline std::string Backslashed(const fs::path& path) {
  return os::FromNativePath(path.string());
}

// A folder below base whose path, in the component's form, is longer than 260 characters
// and has a separator at the 261st.
inline fs::path DeepFolder(const fs::path& base) {
  std::size_t length = Backslashed(base).size();
  fs::path deep = base / std::string(length < 259 ? 259 - length : 1, 'd');
  while (Backslashed(deep).size() < 340) deep /= "long-folder";
  return deep;
}

inline std::string FakeFolder(const std::string& name) {
  return Backslashed(fs::path(FAKE_LIBRARIES) / name);
}

// Whether the process has that library loaded.
inline bool Loaded(const std::string& folder) {
  return IsLibraryLoaded(os::ToNativePath(folder + "\\UNZLIB.DLL"));
}

// Sees what the component asks of the system's loader.
class LoaderEnv : public os::EnvWrapper {
 public:
  std::vector<std::string> loads;
  std::vector<std::uint32_t> errorModes;
  os::LibraryHandle LoadLibrary(const std::string& path) override {
    loads.push_back(path);
    return EnvWrapper::LoadLibrary(path);
  }
  std::uint32_t SetErrorMode(std::uint32_t mode) override {
    errorModes.push_back(mode);
    return EnvWrapper::SetErrorMode(mode);
  }
};

class ExtractRun : public ::testing::Test {
 protected:
  ExtractRun() {
    z.OnMessage = [this](ui::TObject*, std::int32_t, const std::string&) {
      messages.push_back(z.LastErrorCode);
    };
    fs::create_directory(folder.path() / "target");
    WriteFile(folder.path() / "files.zip", "");
    ZipFiles("a.bmp");
  }
  // The component keeps what it loaded until the program ends; a test gives it back, so that
  // no later test of the same process finds a stand-in by its bare name.
  ~ExtractRun() override { z.UnloadUnzipLibrary(); }
  // An archive made by zip of the files named, which are written first.
  void ZipFiles(const std::string& names, const std::string& options = "") {
    for (std::size_t at = 0; at < names.size();) {
      std::size_t end = names.find(' ', at);
      if (end == std::string::npos) end = names.size();
      fs::path file = folder.path() / names.substr(at, end - at);
      fs::create_directories(file.parent_path());
      if (!fs::exists(file)) WriteFile(file, "data of " + names.substr(at, end - at));
      at = end + 1;
    }
    fs::remove(folder.path() / "files.zip");
    ASSERT_EQ(Shell("zip -q " + options + " files.zip " + names).status, 0);
  }
  testing_support::CommandRun Shell(const std::string& command) {
    return RunCommand("cd " + Quoted(folder.path().string()) + " && " + command + " 2>&1");
  }
  void Prepare(const std::string& library) {
    z.SetZipFileName(Backslashed(folder.path() / "files.zip"));
    z.SetDLLDirectory(library);
    z.FSpecArgs().push_back("*.*");
    z.ExtrBaseDir = Backslashed(folder.path() / "target");
  }
  // Runs once with the library loaded beforehand, so that what it recorded can be read.
  const RecordedCall& RunRecorded(const std::string& library) {
    Prepare(library);
    z.LoadUnzipLibrary();
    EXPECT_NE(z.DllHandle, nullptr);
    z.RunExtract();
    auto recorded =
        reinterpret_cast<RecordedCallRoutine>(z.Env().GetProcAddress(z.DllHandle, "Recorded"));
    EXPECT_NE(recorded, nullptr);
    return *recorded();
  }

  TempFolder folder;
  TestApplication application;
  LoaderEnv loader;
  TZipArchiver z{&application, &loader};
  ModalRecorder boxes;
  std::vector<std::int32_t> messages;
};

class RealExtract : public ExtractRun {
 protected:
  RealExtract() {
    fs::create_directories(folder.path() / "texture" / "panel");
    std::mt19937 random(4);
    std::string noise(200'000, '\0');
    for (char& c : noise) c = static_cast<char>(random() % 32);
    WriteFile(folder.path() / "texture" / "fuselage.bmp", noise);
    WriteFile(folder.path() / "texture" / "panel" / "panel.cfg", "[Window00]\r\n");
    WriteFile(folder.path() / "texture" / "empty.cfg", "");
  }
  void Extract(const zip::ExtrOpts& options = {zip::ExtrDirNames}) {
    Prepare(UNZLIB_FOLDER);
    z.ExtrOptions = options;
    z.RunExtract();
  }
  // What unzip extracts from the same archive, into peer/.
  bool SameAsUnzip(const std::string& unzipOptions = "") {
    Shell("rm -rf peer");
    if (Shell("unzip -q " + unzipOptions + " -d peer files.zip").status != 0) return false;
    return Shell("diff -r target peer").status == 0;
  }
};

}  // namespace testing_support
