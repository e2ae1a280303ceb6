// The whole install run in a real aircraft folder: the real unzip library, archives made by
// zip, and the windows on the offscreen platform.
#include <random>
#include <set>

#include "Commands.h"
#include "Later.h"
#include "ModalRecorder.h"
#include "WindowFixture.h"
#include "ZipBuilder.h"
#include "app/install/MainForm.h"
#include "app/remove/Remover.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"
#include "ui/StringResources.h"
#include "zip/PasswordDlg.h"

namespace {

using testing_support::AircraftFolder;
using testing_support::ModalRecorder;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TestApplication;
using testing_support::WriteFile;

namespace fs = std::filesystem;

// Section 1 carries the repaint's ui_variation, so it is taken as an installed copy, and its
// texture=1 makes texture.1 the folder to fill.
constexpr char kInstalledCopy[] =
    "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=Kestrow KV-7 D Veldmark Air Lines\r\n"
    "texture=1\r\nui_variation=KV-7 D Veldmark Air Lines\r\n\r\n[fltsim.2]\r\ntitle=other\r\n";

class InstallRun : public ::testing::Test {
 public:
  InstallRun() {
    fs::copy_file(fs::path(UNZLIB_FOLDER) / "UNZLIB.DLL", Data() / "UNZLIB.DLL");
    fs::create_directory(aircraft.path() / "paint");
    std::mt19937 random(8);
    for (const char* name : {"kv7_t.bmp", "kv7_wing_t.bmp", "kv7_tail_t.bmp"}) {
      std::string picture(150'000, '\0');
      for (char& c : picture) c = static_cast<char>(random() % 8);
      WriteFile(aircraft.path() / "paint" / name, picture);
    }
    WriteFile(aircraft.path() / "paint" / "texture.cfg", "[fltsim]\r\nfallback.1=..\\texture\r\n");
    WriteFile(aircraft.path() / "paint" / "thumbnail.jpg", std::string(9000, 't'));
  }
  fs::path Data() const { return aircraft.path() / "kv7-VAL-data"; }
  // The repaint's archive, its files at its root, as repaint authors pack them.
  void MakeArchive(const std::string& options = "") {
    ASSERT_EQ(RunCommand("cd " + Quoted(aircraft.path().string()) + " && zip -q -j " + options +
                         " kv7-VAL-data/kv7-VAL_files.zip paint/*")
                  .status,
              0);
  }
  void Start(const std::string& cfg, ui::TModalResult overwrite = ui::mrYes) {
    WriteFile(aircraft.path() / "Aircraft.cfg", cfg);
    boxes.reset();  // the recorder it replaces puts back the answers it found
    boxes = std::make_unique<ModalRecorder>([this, overwrite](const ui::ModalRequest& request) {
      if (request.kind == ui::ModalKind::Confirmation) return overwrite;
      if (request.kind == ui::ModalKind::Window && answerWindow) return answerWindow(request);
      return ui::mrOk;
    });
    application.CreateForm(app::Form1);
    application.CreateForm(app::Form2);
    boxes->requests.clear();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const ui::ModalRequest& request : boxes->requests) texts.push_back(request.text);
    return texts;
  }
  // The folder holds exactly the repaint's files, byte for byte.
  void ExpectTextures(const fs::path& folder) {
    std::size_t files = 0;
    for (auto& source : fs::directory_iterator(aircraft.path() / "paint")) {
      ++files;
      EXPECT_EQ(ReadFile(folder / source.path().filename()), ReadFile(source.path()))
          << source.path().filename();
    }
    EXPECT_EQ(static_cast<std::size_t>(
                  std::distance(fs::directory_iterator(folder), fs::directory_iterator())),
              files);
  }
  std::string Report(int count) const {
    return "Install finished --> Files extracted: " + std::to_string(count);
  }
  // A finished install's report: the count, and what to pick where.
  std::string Finished(int count, const std::string& folder) const {
    return Report(count) +
           "\nStart the simulator and pick \"KV-7 D Veldmark Air Lines\" in its "
           "aircraft list. The repaint's files are in " +
           folder + ".";
  }
  // The take-back's question for a run that wrote no file.
  static std::string TakeBackQuestion(const std::string& why, int slot, bool overwrite = false) {
    std::string section = "[fltsim." + std::to_string(slot) + "]";
    return "The install did not complete: " + why + ".\n\nNo file of the repaint was written; " +
           section + " was written into Aircraft.cfg.\n\n" +
           (overwrite ? "Yes takes it out: " + section +
                            " goes from Aircraft.cfg, and with it the copy that was installed "
                            "before."
                      : "Yes takes it back: " + section +
                            " goes from Aircraft.cfg again, so that the simulator shows no "
                            "variation without its textures.") +
           "\nNo keeps what was written: " + section + " in Aircraft.cfg.";
  }
  // overwritten: the number of the copy an overwrite took back whole, 0 for a new section.
  static std::string TakenBack(const std::string& report, const std::string& folderLine,
                               int overwritten = 0) {
    return (report.empty() ? "" : report + "\n") + "The install was taken back. " +
           (overwritten > 0 ? "[fltsim." + std::to_string(overwritten) +
                                  "] is gone from Aircraft.cfg, with the copy that was installed "
                                  "before. "
                            : "Aircraft.cfg is as it was before the install. ") +
           folderLine;
  }
  // Nothing of the install is left beside Aircraft.cfg: no folder, no record.
  void ExpectNothingLeft(const std::set<std::string>& others = {}) const {
    std::set<std::string> names;
    for (auto& entry : fs::directory_iterator(aircraft.path())) {
      names.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = {"Aircraft.cfg", "kv7-VAL-data", "paint"};
    expected.insert(others.begin(), others.end());
    EXPECT_EQ(names, expected);
  }

  // Every window that comes is the password window, answered with the repaint's password;
  // counts them.
  void AnswerPasswords(int& windows) {
    // The counter is held by reference, so the caller's variable must outlive the run.
    answerWindow = [&windows](const ui::ModalRequest& request) {
      auto* window = dynamic_cast<zip::TPasswordDlg*>(request.window);
      EXPECT_NE(window, nullptr);
      if (window == nullptr) return ui::mrCancel;
      ++windows;
      window->PasswordEdit->SetText("veldmark");
      // The answer is given through the window's own edit field and button, as a user would;
      // mrNone is returned because the press has already decided it.
      window->PromptButtons[0]->Click();
      return ui::mrNone;
    };
  }

  AircraftFolder aircraft{nullptr};
  TestApplication application;
  std::unique_ptr<ModalRecorder> boxes;
  std::function<ui::TModalResult(const ui::ModalRequest&)> answerWindow;
};

// Sections 0 to 2 are taken and none is the repaint, so a new install gets slot 3 and the folder
// texture.3.
constexpr char kTwoVariations[] =
    "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=a\r\n\r\n[fltsim.2]\r\ntitle=b\r\n";

TEST_F(InstallRun, ANormalInstallFillsTheTextureFolderAndReportsTheCount) {
  MakeArchive();
  Start(kTwoVariations);
  app::Form1->Button1->Click();
  ExpectTextures(aircraft.path() / "texture.3");
  EXPECT_EQ(Texts(), std::vector<std::string>{Finished(5, "texture.3")});
  EXPECT_EQ(app::Form1->Label2->Caption(), Report(5));
  EXPECT_EQ(app::Form1->Gauge1->Progress(), 100);
  EXPECT_FALSE(app::Form1->Button1->Enabled());
  EXPECT_TRUE(app::Form1->Button2->Enabled());
  // Nothing is left to cancel.
  EXPECT_EQ(app::Form1->Button2->Caption(), "Close");
  EXPECT_NE(ReadFile(aircraft.path() / "Aircraft.cfg").find("[fltsim.3]\r\ntitle=Kestrow"),
            std::string::npos);
}

// Installed and removed, the aircraft folder is as it was; the next install takes the same
// number again.
TEST_F(InstallRun, InstalledThenRemovedThenInstalledAgainIntoTheSameNumber) {
  MakeArchive();
  for (int round = 0; round < 2; ++round) {
    Start(kTwoVariations);
    ASSERT_EQ(app::Form1->State.SlotNumber, 3) << round;
    app::Form1->Button1->Click();
    ExpectTextures(aircraft.path() / "texture.3");
    delete app::Form2;
    delete app::Form1;
    if (round == 1) break;
    boxes->requests.clear();
    app::RunRemover();
    EXPECT_EQ(ReadFile(aircraft.path() / "Aircraft.cfg"), kTwoVariations);
    EXPECT_FALSE(fs::exists(aircraft.path() / "texture.3"));
  }
}

TEST_F(InstallRun, OverwritingAnInstalledCopyReplacesItsFilesAndMakesAMissingFolder) {
  MakeArchive();
  for (bool folderThere : {true, false}) {
    fs::remove_all(aircraft.path() / "texture.1");
    if (folderThere) {
      fs::create_directory(aircraft.path() / "texture.1");
      WriteFile(aircraft.path() / "texture.1" / "kv7_t.bmp", "an older paint");
    }
    Start(kInstalledCopy, ui::mrYes);
    ASSERT_TRUE(app::Form1->State.OverwriteExisting);
    app::Form1->Button1->Click();
    ExpectTextures(aircraft.path() / "texture.1");
    EXPECT_EQ(app::Form1->Label2->Caption(), Report(5)) << folderThere;
    // Nothing landed in the aircraft's main folder.
    EXPECT_FALSE(fs::exists(aircraft.path() / "kv7_t.bmp")) << folderThere;
    delete app::Form2;
    delete app::Form1;
  }
}

// A folder of the slot's number that no section names holds the simmer's files, and a file of
// its name is in the way: the install takes the lowest number that nothing holds, and says so.
TEST_F(InstallRun, ANameOfTheSlotsNumberThatSomethingHoldsIsLeftAlone) {
  MakeArchive();
  for (bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder of the simmer's" : "a file in the way");
    fs::path there = aircraft.path() / "texture.3";
    if (folder) {
      fs::create_directory(there);
      WriteFile(there / "kv7_t.bmp", "the simmer's own");
    } else {
      WriteFile(there, "a file in the way");
    }
    Start(kTwoVariations);
    app::Form1->Button1->Click();
    ExpectTextures(aircraft.path() / "texture.1");
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           Report(5) + "\nThe repaint's files are in texture.1: the folder of its "
                                       "number belongs to another variation.\nStart the simulator "
                                       "and pick \"KV-7 D Veldmark Air Lines\" in its aircraft "
                                       "list."});
    EXPECT_EQ(ReadFile(folder ? there / "kv7_t.bmp" : there),
              folder ? "the simmer's own" : "a file in the way");
    delete app::Form2;
    delete app::Form1;
    fs::remove_all(there);
    fs::remove_all(aircraft.path() / "texture.1");
    fs::remove(aircraft.path() / "texture.1.kv7-VAL-install.txt");
  }
}

// A texture folder that cannot be made for an installed copy (a file of its name is in the
// way): nothing is extracted, least of all beside Aircraft.cfg, and the user is told why.
TEST_F(InstallRun, ATextureFolderThatCannotBeMadeExtractsNothing) {
  MakeArchive();
  WriteFile(aircraft.path() / "texture.1", "a file in the way");
  Start(kInstalledCopy, ui::mrYes);
  app::Form1->Button1->Click();
  EXPECT_EQ(ReadFile(aircraft.path() / "texture.1"), "a file in the way");
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{
                "Error: Cant create the texture folder " + os::ToNativePath(".\\texture.1") +
                    " (is a file of that name in the way?). Nothing was extracted.",
                TakeBackQuestion("the texture folder texture.1 could not be made", 1, true),
                TakenBack("", "The folder texture.1 stays: it is a link or no folder.", 1)}));
  EXPECT_EQ(app::Form1->Label2->Caption(), "Install taken back: the aircraft is as it was.");
  EXPECT_EQ(app::Form1->Gauge1->Progress(), 0) << "a run taken back is not done";
  // The question's only answers are Yes and No, under the program's title.
  const ui::ModalRequest& question = boxes->requests[1];
  ASSERT_EQ(question.buttons.size(), 2u);
  EXPECT_EQ(question.buttons[1].result, ui::mrNo);
  EXPECT_EQ(question.escapeButton, 1);
  EXPECT_NE(question.caption, "Confirm");
  EXPECT_FALSE(app::Form1->Button1->Enabled());
  EXPECT_TRUE(app::Form1->Button2->Enabled());
  ExpectNothingLeft({"texture.1"});
  // An overwritten copy goes whole, as the remover takes it.
  EXPECT_EQ(ReadFile(aircraft.path() / "Aircraft.cfg"),
            "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=other\r\n");
}

TEST_F(InstallRun, FailuresShowTheirMessagesInOrder) {
  auto archiveText = [](int id) { return ui::LoadStr(id); };
  struct Case {
    const char* name;
    std::function<void(InstallRun&)> prepare;
    std::vector<std::string> texts;
  } cases[] = {
      {"no archive",
       [](InstallRun&) {},
       {"The repaint's archive kv7-VAL_files.zip is not in kv7-VAL-data. Download the repaint "
        "again and unpack all of it into the aircraft's folder. Nothing was changed."}},
      // One box, naming the file: nothing after it says the archive is not there.
      {"not an archive",
       [](InstallRun& run) { WriteFile(run.Data() / "kv7-VAL_files.zip", "no archive\n"); },
       {"kv7-VAL_files.zip in kv7-VAL-data is damaged: " + archiveText(11036) +
        " Download the repaint again. Nothing was changed."}},
      {"an archive without files",
       [](InstallRun& run) {
         WriteFile(run.Data() / "kv7-VAL_files.zip", testing_support::ZipBuilder().Build());
       },
       {"Error - no files in the Zip file"}},
  };
  // Found before anything changes: one box, and Install may be pressed again.
  for (const Case& c : cases) {
    c.prepare(*this);
    Start(kTwoVariations);
    app::Form1->Button1->Click();
    EXPECT_EQ(Texts(), c.texts) << c.name;
    EXPECT_EQ(app::Form1->Gauge1->Progress(), 0) << c.name;
    EXPECT_EQ(app::Form1->Label2->Caption(), "Not installed: nothing was changed.") << c.name;
    EXPECT_TRUE(app::Form1->Button1->Enabled()) << c.name;
    EXPECT_EQ(ReadFile(aircraft.path() / "Aircraft.cfg"), kTwoVariations) << c.name;
    ExpectNothingLeft();
    delete app::Form2;
    delete app::Form1;
    fs::remove_all(aircraft.path() / "texture.3");
    fs::remove(Data() / "kv7-VAL_files.zip");
  }
}

// A process of its own (as the test runner starts each test): once the library is loaded, the
// system's search by its bare name finds it, as it would on Windows. One box, with the system's
// reason, for a library that is missing and for one that is there but does not load.
TEST_F(InstallRun, ALibraryThatCannotBeLoadedIsReportedOnceWithTheSystemsReason) {
  MakeArchive();
  for (bool there : {false, true}) {
    SCOPED_TRACE(there ? "not a library" : "missing");
    fs::remove(Data() / "UNZLIB.DLL");
    if (there) WriteFile(Data() / "UNZLIB.DLL", "not a library");
    Start(kTwoVariations);
    app::Form1->Button1->Click();
    std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    std::string notLoaded = ui::LoadStr(10704) + "\nThe system says: ";
    EXPECT_EQ(texts[0].rfind(notLoaded, 0), 0u) << texts[0];
    EXPECT_GT(texts[0].size(), notLoaded.size() + 5) << texts[0];
    EXPECT_EQ(texts[0].substr(texts[0].size() - 21), "\nNothing was changed.");
    EXPECT_EQ(ReadFile(aircraft.path() / "Aircraft.cfg"), kTwoVariations);
    ExpectNothingLeft();
    delete app::Form2;
    delete app::Form1;
  }
}

#ifndef _WIN32
// A library whose dependency is missing: the box names the dependency, as the system does.
TEST_F(InstallRun, ALibraryWhoseDependencyIsMissingNamesIt) {
  MakeArchive();
  ASSERT_EQ(RunCommand("patchelf --add-needed libkv7-missing-dependency.so.1 " +
                       Quoted((Data() / "UNZLIB.DLL").string()))
                .status,
            0);
  Start(kTwoVariations);
  app::Form1->Button1->Click();
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("The system says: libkv7-missing-dependency.so.1"), std::string::npos)
      << texts[0];
  ExpectNothingLeft();
}
#endif

TEST_F(InstallRun, AnEncryptedArchiveIsOpenedThroughThePasswordWindow) {
  // The password must be the one that AnswerPasswords types in.
  MakeArchive("-P veldmark");
  int windows = 0;
  AnswerPasswords(windows);
  Start(kTwoVariations);
  app::Form1->Button1->Click();
  EXPECT_EQ(windows, 1);  // one answer opens every entry
  ExpectTextures(aircraft.path() / "texture.3");
  EXPECT_EQ(app::Form1->Label2->Caption(), Report(5));
}

TEST_F(InstallRun, CancelDuringTheExtractionEndsTheProgramOnceTheRunIsBack) {
  MakeArchive();
  Start(kTwoVariations);
  // Pressed while the library works: the callback lets the window take the click.
  bool pressedDuringRun = false;
  // Queued before the click, so it runs once the install lets pending events through. Busy is
  // recorded at that moment to prove that the press came in the middle of the run and not after
  // it.
  testing_support::RunLater(0, [&] {
    pressedDuringRun = app::Form1->ZipArchiver1->Busy;
    app::Form1->Button2->Click();
  });
  app::Form1->Button1->Click();
  EXPECT_TRUE(pressedDuringRun);
  EXPECT_TRUE(application.Terminated());
  // The extraction ran to its end; the finish report's box closed at once.
  ExpectTextures(aircraft.path() / "texture.3");
  EXPECT_EQ(app::Form1->Label2->Caption(), Report(5));
  // The finish report did not reach the recorder, although the label shows its text.
  EXPECT_TRUE(boxes->requests.empty());
}

TEST_F(InstallRun, RealAircraftCfgFilesKeepEveryByteOutsideTheNewSection) {
  MakeArchive();
  for (const char* name : {"b777-300er.cfg", "bae146-200.cfg", "c208b.cfg"}) {
    std::string original = ReadFile(std::string(AIRCRAFT_CFG_FIXTURES) + "/" + name);
    std::size_t section = original.find("[fltsim.0]");
    if (section == std::string::npos) section = original.find("[FLTSIM.0]");
    ASSERT_NE(section, std::string::npos) << name;
    std::size_t sim = original.find("\nsim=", section);
    if (sim != std::string::npos && sim < original.find("\n[", section + 1)) {
      std::size_t end = original.find_first_of("\r\n", sim + 1);
      original.replace(sim + 1, end - sim - 1, "sim=kv7mx");
    } else {
      std::size_t lineEnd = original.find('\n', section);
      original.insert(lineEnd + 1, "sim=kv7mx\n");
    }
    Start(original);
    ASSERT_TRUE(app::Form1->Button1->Enabled()) << name;
    int slot = app::Form1->State.SlotNumber;
    app::Form1->Button1->Click();
    std::string now = ReadFile(aircraft.path() / "Aircraft.cfg");
    ASSERT_EQ(now.compare(0, original.size(), original), 0) << name;
    std::string added = now.substr(original.size());
    std::string header = "[fltsim." + std::to_string(slot) + "]";
    EXPECT_EQ(added.find_first_not_of("\r\n"), added.find(header)) << name;
    ExpectTextures(aircraft.path() / ("texture." + std::to_string(slot)));
    delete app::Form2;
    delete app::Form1;
    fs::remove_all(aircraft.path() / ("texture." + std::to_string(slot)));
  }
}

// A failure of a kind the component does not report passes out of it, as the reader lets
// such failures pass.
class FailingEnv : public os::EnvWrapper {
 public:
  std::string FullPathName(const std::string& path) override {
    // Throws an int, which a handler for std::exception does not catch. Only the archive's path
    // triggers it; other paths get their normal answer, so the run reaches the extraction first.
    if (path.find("kv7-VAL_files.zip") != std::string::npos) throw 42;
    return EnvWrapper::FullPathName(path);
  }
};

TEST_F(InstallRun, AnErrorThatEscapesTheComponentIsReportedAndTheRunClosed) {
  MakeArchive();
  Start(kTwoVariations);
  delete app::Form2;
  delete app::Form1;
  FailingEnv failing;
  app::Form1 = new app::TForm1(&application, &failing);
  app::Form2 = new app::TForm2(&application);
  boxes->requests.clear();
  app::Form1->Button1->Click();
  // The default error report, and neither "Error - no files" nor a finish report.
  ASSERT_EQ(boxes->requests.size(), 1u);
  EXPECT_EQ(boxes->requests[0].kind, ui::ModalKind::Box);
  EXPECT_EQ(boxes->requests[0].icon, ui::BoxIcon::Error);
  EXPECT_EQ(app::Form1->Label2->Caption(), "Installing components...");
  EXPECT_EQ(app::Form1->Gauge1->Progress(), 0);
  EXPECT_TRUE(app::Form1->Button2->Enabled());
  EXPECT_FALSE(app::Form1->Button1->Enabled());
  // It came while the archive was read, before anything was changed.
  EXPECT_EQ(ReadFile(aircraft.path() / "Aircraft.cfg"), kTwoVariations);
  ExpectNothingLeft();
}

}  // namespace

namespace {

// A repaint as one of the authors' tools packs it, run in the folder of its files.
struct Packed {
  // Also becomes part of the test's name, so it may hold only letters, digits and underscores and
  // must differ from the others.
  const char* name;
  const char* command;  // writes ../kv7-VAL-data/kv7-VAL_files.zip
  // Tells whether the password window is expected: once if true, not at all if false.
  bool password;
};

// GoogleTest finds this by argument-dependent lookup and shows the name instead of the raw bytes
// of the struct.
void PrintTo(const Packed& packed, std::ostream* out) {
  *out << packed.name;
}

// Joins the fixture with a parameter, so each packing command runs as a test of its own with a
// fresh aircraft folder.
class InstallEveryKind : public InstallRun, public ::testing::WithParamInterface<Packed> {};

// Whatever packed it, the repaint installs the same files, an AES one through the password
// window.
TEST_P(InstallEveryKind, InstallsTheRepaintsFiles) {
  // Run inside paint, so that * gives the five bare file names and the entries have no folder
  // part. The parentheses make the redirection cover the whole command, pipelines included.
  ASSERT_EQ(RunCommand("cd " + Quoted((aircraft.path() / "paint").string()) + " && (" +
                       GetParam().command + ") >/dev/null 2>&1")
                .status,
            0);
  int windows = 0;
  AnswerPasswords(windows);
  Start(kTwoVariations);
  app::Form1->Button1->Click();
  // Also catches a window that comes for an archive without a password.
  EXPECT_EQ(windows, GetParam().password ? 1 : 0);
  ExpectTextures(aircraft.path() / "texture.3");
  EXPECT_EQ(app::Form1->Label2->Caption(), Report(5));
}

// Needs 7zz, zip and python3 on the path. The Python case writes through a pipe, where zipfile
// cannot seek back to fill in sizes, so they follow each entry's data; force_zip64 makes those
// entries use the Zip64 form.
INSTANTIATE_TEST_SUITE_P(
    Tools, InstallEveryKind,
    ::testing::Values(
        Packed{"SevenZipAes256",
               "7zz a -tzip -mx=1 -mem=AES256 -pveldmark "
               "../kv7-VAL-data/kv7-VAL_files.zip *",
               true},
        Packed{"SevenZipLzma", "7zz a -tzip -mx=1 -mm=LZMA ../kv7-VAL-data/kv7-VAL_files.zip *",
               false},
        Packed{"SevenZipBzip2", "7zz a -tzip -mx=1 -mm=BZip2 ../kv7-VAL-data/kv7-VAL_files.zip *",
               false},
        Packed{"SevenZipXz", "7zz a -tzip -mx=1 -mm=xz ../kv7-VAL-data/kv7-VAL_files.zip *", false},
        Packed{"SevenZipDeflate64",
               "7zz a -tzip -mx=1 -mm=Deflate64 ../kv7-VAL-data/kv7-VAL_files.zip *", false},
        Packed{"ZipWithZip64Records", "zip -q -fz ../kv7-VAL-data/kv7-VAL_files.zip *", false},
        Packed{"PythonStreamedZip64",
               "python3 -c \"import glob, sys, zipfile\n"
               "z = zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED)\n"
               "for f in sorted(glob.glob('*')):\n"
               "  with z.open(f, 'w', force_zip64=True) as out: out.write(open(f, 'rb').read())\n"
               "z.close()\" | cat > ../kv7-VAL-data/kv7-VAL_files.zip",
               false}),
    [](const ::testing::TestParamInfo<Packed>& info) { return std::string(info.param.name); });

}  // namespace
