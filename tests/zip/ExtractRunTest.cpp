#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <random>

#include "Commands.h"
#include "FakeUnzLib.h"
#include "ModalAnswers.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"
#include "zip/PasswordDlg.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempFolder;
using testing_support::TestApplication;
using testing_support::WriteFile;
using zip::TZipArchiver;

namespace fs = std::filesystem;

std::string Backslashed(const fs::path& path) {
  return os::FromNativePath(path.string());
}

std::string FakeFolder(const std::string& name) {
  return Backslashed(fs::path(FAKE_LIBRARIES) / name);
}

// Whether the process has that library loaded.
bool Loaded(const std::string& folder) {
  void* handle = dlopen((os::ToNativePath(folder) + "/UNZLIB.DLL").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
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

TEST_F(ExtractRun, TheLibraryComesFromItsFolderOrTheSystemsSearch) {
  z.SetDLLDirectory(FakeFolder("v160") + "\\");
  z.Trace = true;
  z.LoadUnzipLibrary();
  ASSERT_NE(z.DllHandle, nullptr);
  EXPECT_EQ(loader.loads.back(), FakeFolder("v160") + "\\UNZLIB.DLL");
  EXPECT_EQ(loader.errorModes, (std::vector<std::uint32_t>{3, 0}));
  EXPECT_EQ(messages, std::vector<std::int32_t>{10701});
  EXPECT_NE(z.UnzExec, nullptr);
  EXPECT_EQ(z.UnzipLibraryVersion(), 160);
  // Called again it loads again, over the handle it had.
  os::LibraryHandle first = z.DllHandle;
  z.LoadUnzipLibrary();
  EXPECT_EQ(loader.loads.size(), 2u);
  z.UnloadUnzipLibrary();
  EXPECT_EQ(z.DllHandle, nullptr);
  loader.FreeLibrary(first);

  z.Trace = false;
  for (const std::string& folderWithout : {std::string(), Backslashed(folder.path())}) {
    messages.clear();
    z.SetDLLDirectory(folderWithout);
    z.LoadUnzipLibrary();
    EXPECT_EQ(loader.loads.back(), "UNZLIB.DLL");  // the bare name, for the system's search
    EXPECT_EQ(z.DllHandle, nullptr);
    EXPECT_EQ(messages, std::vector<std::int32_t>{10704});
    EXPECT_FALSE(z.LoaderError.empty());
    EXPECT_EQ(z.UnzipLibraryVersion(), 0);
  }
}

TEST_F(ExtractRun, AMissingEntryPointIsReportedAndNeverCalled) {
  z.SetDLLDirectory(FakeFolder("noexec"));
  z.LoadUnzipLibrary();
  EXPECT_EQ(messages, std::vector<std::int32_t>{10702});
  EXPECT_NE(z.DllHandle, nullptr);  // it stays loaded
  z.UnloadUnzipLibrary();

  messages.clear();
  Prepare(FakeFolder("noexec"));
  z.RunExtract();
  EXPECT_EQ(messages, (std::vector<std::int32_t>{10702, 10501}));
  EXPECT_EQ(z.SuccessCount, 0);
  EXPECT_TRUE(z.FSpecArgs().empty());

  // Without a version the library counts as 0 and gets the older block.
  messages.clear();
  const RecordedCall& call = RunRecorded(FakeFolder("noversion"));
  EXPECT_EQ(messages, (std::vector<std::int32_t>{10703}));
  EXPECT_TRUE(call.legacy);
  EXPECT_EQ(call.checkValue, 7);
  EXPECT_EQ(z.SuccessCount, 12);
}

TEST_F(ExtractRun, TheVersionChoosesTheBlock) {
  struct Case {
    const char* library;
    bool legacy;
    std::int32_t requests;
  } cases[] = {{"v151", true, 0},  {"v152", false, 0}, {"v159", false, 0},
               {"v160", false, 3}, {"v0", true, 0},    {"vminus1", true, 0}};
  for (const Case& c : cases) {
    z.SetPasswordReqCount(3);
    const RecordedCall& call = RunRecorded(FakeFolder(c.library));
    EXPECT_EQ(call.calls, 1) << c.library;
    EXPECT_EQ(call.checkValue, 7) << c.library;
    EXPECT_EQ(call.passwordRequests, c.requests) << c.library;
    EXPECT_EQ(call.rootFolderGiven, !c.legacy) << c.library;
    if (c.legacy) {
      EXPECT_TRUE(call.specTailZero) << c.library;
    } else {
      EXPECT_EQ(std::string(call.rootFolder), z.ExtrBaseDir) << c.library;
      EXPECT_TRUE(call.specRecordsGiven) << c.library;
    }
    EXPECT_EQ(call.header.SpecCount, 1) << c.library;
    EXPECT_EQ(std::string(call.specs[0]), "*.*") << c.library;
    EXPECT_EQ(call.header.CallerVersion, 160);
    EXPECT_EQ(call.header.Caller, &z);
    EXPECT_EQ(call.header.Reserved40, -1);
    EXPECT_TRUE(call.reservedZero) << c.library;
    EXPECT_EQ(std::string(call.archiveName), z.ZipFileName());
    EXPECT_EQ(call.callbackResult, 0) << "the callback answers the running component";
    EXPECT_EQ(z.SuccessCount, 12);
    EXPECT_TRUE(z.FSpecArgs().empty());
    EXPECT_FALSE(z.Busy);
    z.UnloadUnzipLibrary();
  }
}

TEST_F(ExtractRun, FlagsAndTextsOfTheBlock) {
  struct Case {
    const char* name;
    zip::ExtrOpts options;
    bool trace, verbose, unattended;
    std::int32_t dirNames, overwrite, freshen, update, test, traceFlag, verboseFlag;
  } cases[] = {
      {"none", {}, false, false, false, 0, 0, 0, 0, 0, 0, 0},
      {"all",
       {zip::ExtrDirNames, zip::ExtrOverWrite, zip::ExtrFreshen, zip::ExtrUpdate, zip::ExtrTest},
       false,
       true,
       true,
       -1,
       -1,
       0,
       -1,
       -1,
       0,
       -1},
      {"freshen", {zip::ExtrFreshen}, true, false, false, 0, 0, -1, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    z.ExtrOptions = c.options;
    z.Trace = c.trace;
    z.Verbose = c.verbose;
    z.Unattended = c.unattended;
    z.Password = "open sesame";
    const RecordedCall& call = RunRecorded(FakeFolder("v160"));
    EXPECT_EQ(call.header.DirNamesFlag, c.dirNames) << c.name;
    EXPECT_EQ(call.header.OverwriteFlag, c.overwrite) << c.name;
    EXPECT_EQ(call.header.FreshenFlag, c.freshen) << c.name;
    EXPECT_EQ(call.header.UpdateFlag, c.update) << c.name;
    EXPECT_EQ(call.header.TestFlag, c.test) << c.name;
    EXPECT_EQ(call.header.TraceFlag, c.traceFlag) << c.name;
    EXPECT_EQ(call.header.VerboseFlag, c.verboseFlag) << c.name;
    EXPECT_EQ(call.header.WindowHandle, c.unattended ? nullptr : z.OwnerWindow) << c.name;
    EXPECT_EQ(std::string(call.password), "open sesame") << c.name;
    z.UnloadUnzipLibrary();
  }
}

TEST_F(ExtractRun, TheTargetFolderIsTheBaseFolderWhenItIsOneElseTheCurrentFolder) {
  WriteFile(folder.path() / "a-file", "");
  fs::path deep = folder.path();
  while (deep.string().size() < 300) deep /= "a-long-folder-name";
  fs::create_directories(deep);
  struct Case {
    std::string base;
    std::string root;
  } cases[] = {
      {"", loader.CurrentFolder()},
      {Backslashed(folder.path() / "a-file"), loader.CurrentFolder()},
      {Backslashed(folder.path() / "missing"), loader.CurrentFolder()},
      {Backslashed(deep), Backslashed(deep).substr(0, 260)},
  };
  for (const Case& c : cases) {
    Prepare(FakeFolder("v160"));
    z.ExtrBaseDir = c.base;
    z.LoadUnzipLibrary();
    z.RunExtract();
    auto recorded =
        reinterpret_cast<RecordedCallRoutine>(z.Env().GetProcAddress(z.DllHandle, "Recorded"));
    EXPECT_EQ(std::string(recorded()->rootFolder), c.root) << c.base;
    z.UnloadUnzipLibrary();
  }
}

TEST_F(ExtractRun, TheUnattendedCaseAsksNobodyAndGetsItsCountBack) {
  z.Unattended = true;
  z.SetPasswordReqCount(3);
  z.AddOptions.Include(zip::AddEncrypt);
  // 159 gets the filler password; 160 an empty one and no requests.
  const RecordedCall& older = RunRecorded(FakeFolder("v159"));
  EXPECT_EQ(std::string(older.password), std::string(80, z.FillerPasswordChar));
  EXPECT_EQ(messages, std::vector<std::int32_t>{10502});
  EXPECT_EQ(z.PasswordReqCount(), 3u);
  z.UnloadUnzipLibrary();
  const RecordedCall& current = RunRecorded(FakeFolder("v160"));
  EXPECT_EQ(std::string(current.password), "");
  EXPECT_EQ(current.passwordRequests, 0);
  EXPECT_EQ(z.PasswordReqCount(), 3u);
  z.UnloadUnzipLibrary();
  // A failed load gives the count back too; the specifications stay for the next run.
  messages.clear();
  Prepare(Backslashed(folder.path()));
  z.RunExtract();
  EXPECT_EQ(messages, (std::vector<std::int32_t>{10502, 10704}));
  EXPECT_EQ(z.PasswordReqCount(), 3u);
  EXPECT_EQ(z.FSpecArgs(), std::vector<std::string>{"*.*"});
  EXPECT_FALSE(z.Busy);
}

TEST_F(ExtractRun, ALibraryIsFreedOnlyByTheRunThatLoadedIt) {
  std::string v160 = FakeFolder("v160");
  Prepare(v160);
  z.RunExtract();
  EXPECT_EQ(z.SuccessCount, 12);
  EXPECT_EQ(z.DllHandle, nullptr);
  EXPECT_FALSE(Loaded(v160));
  RunRecorded(v160);
  EXPECT_NE(z.DllHandle, nullptr);
  EXPECT_TRUE(Loaded(v160));
  z.UnloadUnzipLibrary();
}

TEST_F(ExtractRun, EarlyExitsAndAFailingHandler) {
  // No archive: 10102, and the specifications stay.
  z.SetDLLDirectory(FakeFolder("v160"));
  z.FSpecArgs().push_back("*.*");
  z.RunExtract();
  EXPECT_EQ(messages, std::vector<std::int32_t>{10102});
  EXPECT_EQ(z.FSpecArgs(), std::vector<std::string>{"*.*"});
  // Busy: nothing at all.
  messages.clear();
  Prepare(FakeFolder("v160"));
  z.Busy = true;
  z.RunExtract();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(loader.loads.empty());
  z.Busy = false;
  // A handler that throws inside the callback ends the run with 10501 once the library is back.
  z.OnProgress = [](ui::TObject*, zip::ProgressType, const std::string&, std::int32_t) {
    throw std::runtime_error("handler failed");
  };
  const RecordedCall& call = RunRecorded(FakeFolder("v160"));
  EXPECT_EQ(call.callbackResult, -1);
  EXPECT_EQ(messages, std::vector<std::int32_t>{10501});
  EXPECT_EQ(z.SuccessCount, 12);
  EXPECT_FALSE(z.CallbackError);
  EXPECT_FALSE(z.CancelRequested);
  z.UnloadUnzipLibrary();
}

// The real library on archives made by zip.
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

TEST_F(RealExtract, StoredDeflatedWithAndWithoutFolders) {
  for (const char* method : {"", "-0"}) {
    ZipFiles("texture/fuselage.bmp texture/panel/panel.cfg texture/empty.cfg", method);
    fs::remove_all(folder.path() / "target");
    fs::create_directory(folder.path() / "target");
    Extract();
    EXPECT_EQ(z.SuccessCount, 3) << method;
    EXPECT_TRUE(SameAsUnzip()) << method;
    fs::remove_all(folder.path() / "target");
    fs::create_directory(folder.path() / "target");
    Extract({});
    EXPECT_EQ(z.SuccessCount, 3) << method;
    EXPECT_TRUE(SameAsUnzip("-j")) << method;
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(RealExtract, OverwriteFreshenUpdateAndTest) {
  ZipFiles("texture/panel/panel.cfg texture/empty.cfg");
  WriteFile(folder.path() / "target" / "panel.cfg", "mine");
  Extract({});
  EXPECT_EQ(z.SuccessCount, 1);
  EXPECT_EQ(ReadFile(folder.path() / "target" / "panel.cfg"), "mine");
  Extract({zip::ExtrOverWrite});
  EXPECT_EQ(z.SuccessCount, 2);
  EXPECT_EQ(ReadFile(folder.path() / "target" / "panel.cfg"), "[Window00]\r\n");
  fs::remove(folder.path() / "target" / "empty.cfg");
  Extract({zip::ExtrFreshen});  // the files there are newer than the entries
  EXPECT_EQ(z.SuccessCount, 0);
  EXPECT_FALSE(fs::exists(folder.path() / "target" / "empty.cfg"));
  Extract({zip::ExtrUpdate});
  EXPECT_EQ(z.SuccessCount, 1);
  EXPECT_TRUE(fs::exists(folder.path() / "target" / "empty.cfg"));
  fs::remove_all(folder.path() / "target");
  fs::create_directory(folder.path() / "target");
  Extract({zip::ExtrTest, zip::ExtrDirNames});
  EXPECT_EQ(z.SuccessCount, 2);
  EXPECT_TRUE(fs::is_empty(folder.path() / "target"));
}

// Answers each password window with the next text and button.
std::function<ui::TModalResult(const ui::ModalRequest&)> PasswordAnswers(
    std::vector<std::pair<std::string, int>> answers, int& windows) {
  return [answers, &windows](const ui::ModalRequest& request) {
    auto* window = dynamic_cast<zip::TPasswordDlg*>(request.window);
    if (window == nullptr) return ui::mrOk;
    const auto& [text, button] = answers.at(std::min<std::size_t>(windows++, answers.size() - 1));
    window->PasswordEdit->SetText(text);
    window->PromptButtons[static_cast<std::size_t>(button)]->Click();
    return ui::mrNone;
  };
}

TEST_F(RealExtract, EncryptedArchivesAndThePasswordWindow) {
  WriteFile(folder.path() / "open.cfg", "open");
  ZipFiles("texture/fuselage.bmp texture/panel/panel.cfg", "-P secret");
  ASSERT_EQ(Shell("zip -q files.zip open.cfg").status, 0);
  struct Case {
    const char* name;
    std::string password;
    std::vector<std::pair<std::string, int>>
        answers;  // button 0 OK, 1 Cancel, 2 Cancel All, 3 none
    std::uint32_t requests;
    std::int32_t count;
    int windows;
  } cases[] = {
      {"the setting's password", "secret", {}, 1, 3, 0},
      {"wrong, then right", "", {{"wrong", 0}, {"secret", 0}}, 2, 3, 2},
      {"cancel all", "", {{"", 2}}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder.path() / "target");
    fs::create_directory(folder.path() / "target");
    int windows = 0;
    ModalRecorder user(PasswordAnswers(c.answers, windows));
    z.Password = c.password;
    z.SetPasswordReqCount(c.requests);
    Extract();
    EXPECT_EQ(z.SuccessCount, c.count) << c.name;
    EXPECT_EQ(windows, c.windows) << c.name;
    if (c.count == 3) {
      EXPECT_TRUE(SameAsUnzip("-P secret")) << c.name;
    }
  }
}

TEST_F(RealExtract, AbortInThePasswordWindowStopsTheRun) {
  ZipFiles("texture/fuselage.bmp texture/panel/panel.cfg", "-P secret");
  // Abort is offered only by a caller that asks for it; the prompt of the run has none, so
  // the window is closed the way the abort button would: through its result.
  int windows = 0;
  ModalRecorder user([&](const ui::ModalRequest& request) {
    if (request.kind == ui::ModalKind::Window) ++windows;
    return request.kind == ui::ModalKind::Window ? ui::mrAbort : ui::mrOk;
  });
  Extract();
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(z.SuccessCount, 0);
  EXPECT_FALSE(z.CancelRequested);
  EXPECT_TRUE(fs::is_empty(folder.path() / "target" / "texture") ||
              !fs::exists(folder.path() / "target" / "texture" / "fuselage.bmp"));
}

TEST_F(RealExtract, ASplitSetIsJoinedExtractedAndLeavesNothingInTheTemporaryFolder) {
  fs::create_directory(folder.path() / "temp");
  ASSERT_EQ(Shell("zip -q -r -s 64k split.zip texture").status, 0);
  int parts = 1;
  for (; fs::exists(folder.path() / ("split.z0" + std::to_string(parts))); ++parts) {
    fs::rename(folder.path() / ("split.z0" + std::to_string(parts)),
               folder.path() / ("files00" + std::to_string(parts) + ".zip"));
  }
  ASSERT_GE(parts, 3);
  fs::path last = folder.path() / ("files00" + std::to_string(parts) + ".zip");
  fs::rename(folder.path() / "split.zip", last);
  z.TempDir = Backslashed(folder.path() / "temp");
  z.SetZipFileName(Backslashed(last));
  ASSERT_NE(z.LastDiskNumber, 0);
  z.SetDLLDirectory(UNZLIB_FOLDER);
  z.FSpecArgs().push_back("*.*");
  z.ExtrBaseDir = Backslashed(folder.path() / "target");
  z.ExtrOptions = {zip::ExtrDirNames};
  z.RunExtract();
  EXPECT_EQ(z.SuccessCount, 3);
  EXPECT_TRUE(fs::is_empty(folder.path() / "temp"));
  EXPECT_EQ(ReadFile(folder.path() / "target" / "texture" / "fuselage.bmp"),
            ReadFile(folder.path() / "texture" / "fuselage.bmp"));
  // Only the join's notes of what it copies, no failure.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), 0), std::ssize(messages));
  EXPECT_FALSE(messages.empty());
}

}  // namespace
