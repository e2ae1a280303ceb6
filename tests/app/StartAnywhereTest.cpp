// Started where the download was unpacked, the installer finds the aircraft in the simulators'
// folders (their registry entries on Windows, the Wine prefixes' registry files elsewhere),
// offers what it found, lets the system's chooser take any other folder, and installs there
// with its data read from where it was started.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Desktop.h"
#include "ModalRecorder.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "ZipBuilder.h"
#include "app/find/AircraftChoice.h"
#include "app/find/AircraftFinder.h"
#include "app/install/MainForm.h"
#include "app/install/welcm.h"
#include "app/remove/RemoverStart.h"
#include "app/resources/InstallTexts.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"
#include "ui/Application.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::TestApplication;
using testing_support::Utf8;
using testing_support::WorkingFolder;
using testing_support::WriteFile;
using testing_support::ZipBuilder;

namespace fs = std::filesystem;

// AddSimulator cuts the first eight characters off these keys, so both must begin with "SOFTWARE"
// and a backslash.
constexpr char kFsxKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";
constexpr char kP3dKey[] = "SOFTWARE\\Lockheed Martin\\Prepar3D v4";

// Normalising works on the text alone, so the path need not exist. The tests compare, sort and
// record simulator and aircraft folders in this one form.
std::string Backslashed(const fs::path& path) {
  return os::FromNativePath(Utf8(path.lexically_normal()));
}

// The machine as the finder sees it: the user's home and the registry are the test's.
class SimulatorsEnv : public os::EnvWrapper {
 public:
  std::map<std::string, std::string> variables;
  std::map<std::string, std::string> registry;  // key, a backslash, the value's name

  // A variable that is not in the map reads as an empty string, so the finder gets the same answer
  // for unset and for empty.
  std::string EnvironmentVariable(const std::string& name) override {
    auto found = variables.find(name);
    return found == variables.end() ? std::string() : found->second;
  }
  // The root is ignored: an entry answers under whichever root is asked. The lookup is
  // case-sensitive and joins key and name with one backslash, so entries must be stored exactly
  // so. On a miss `text` keeps its old value.
  bool ReadRegistryText(os::RegistryRoot, const std::string& key, const std::string& name,
                        std::string& text) override {
    auto found = registry.find(key + "\\" + name);
    if (found == registry.end()) return false;
    text = found->second;
    return true;
  }
};

class StartAnywhere : public ::testing::Test {
 protected:
  // Downloads gets the data folder but no Aircraft.cfg, so the start folder itself is no place to
  // install into and the finder or the chooser has to supply one.
  StartAnywhere() {
    fs::create_directories(Downloads() / "kv7-VAL-data");
    fs::copy_file(fs::path(UNZLIB_FOLDER) / "UNZLIB.DLL",
                  Downloads() / "kv7-VAL-data" / "UNZLIB.DLL");
    WriteFile(Downloads() / "kv7-VAL-data" / "kv7-VAL_files.zip",
              ZipBuilder().Add("kv7_t.bmp", std::string(30'000, 'k')).Build());
    // With HOME inside the temporary folder, a lookup of ~/.wine or of Steam's prefixes ends in
    // folders that the test made.
    env.variables["HOME"] = Utf8(Home());
  }
  fs::path Home() const { return root.path() / "home"; }
  fs::path Downloads() const { return Home() / "Downloads"; }

  // A simulator that records its folder as the simulator of that key does, with the aircraft
  // (and another one) in it; the aircraft's folder.
  fs::path AddSimulator(const std::string& key, const std::string& name) {
#ifdef _WIN32
    fs::path simulator = root.path() / "Games" / name;
    // The key and value name are joined just as ReadRegistryText joins them. The path ends in a
    // backslash, so the finder must cope with a closing separator.
    env.registry[key + "\\SetupPath"] = Backslashed(simulator) + "\\";
#else
    // In ~/.wine, in the 32-bit view of a 64-bit prefix, as Wine writes it.
    fs::path simulator = Home() / ".wine" / "drive_c" / "Program Files (x86)" / name;
    fs::create_directories(Home() / ".wine");
    // What is already in the file is kept and the new section appended; otherwise a second
    // simulator would wipe out the first.
    std::string reg = ReadFileOr(Home() / ".wine" / "system.reg");
    // Registry files write each backslash twice. Dropping "SOFTWARE" leaves the leading backslash,
    // so the Prepar3D key becomes SOFTWARE\\Wow6432Node\\Lockheed Martin\\Prepar3D v4 in the file.
    std::string wow = "SOFTWARE\\\\Wow6432Node" + Doubled(key.substr(8));
    // `name` goes in as it is, without doubling, so it must hold no backslash or quote. The
    // doubled backslash before the closing quote is the path's own last separator.
    reg += "\n[" + wow + "] 1700000000\n#time=1d9\n\"SetupPath\"=\"C:\\\\Program Files (x86)\\\\" +
           name + "\\\\\"\n";
    WriteFile(Home() / ".wine" / "system.reg", reg);
#endif
    fs::path aircraft = simulator / "SimObjects" / "Airplanes" / "Orrin KV-7";
    fs::create_directories(aircraft);
    // Sections 0 and 1 are taken, which makes 2 the next free number; InstalledIn relies on that.
    WriteFile(aircraft / "Aircraft.cfg",
              "[fltsim.0]\r\ntitle=Kestrow KV-7 D House\r\nsim=kv7mx\r\n\r\n"
              "[fltsim.1]\r\ntitle=Kestrow KV-7 D Northline\r\nsim=kv7mx\r\n");
    // A neighbour of another model. The finder must pass over it, or the tests that count the
    // folders found would see too many.
    fs::create_directories(simulator / "SimObjects" / "Airplanes" / "C208");
    WriteFile(simulator / "SimObjects" / "Airplanes" / "C208" / "aircraft.cfg",
              "[fltsim.0]\r\nsim=C208ex\r\n");
    return aircraft;
  }

  // The installer started in Downloads, the boxes answered by `answer`; Install pressed when it
  // can be.
  void Start(const ModalRecorder::Answer& answer) {
    WorkingFolder here(Downloads());
    boxes.reset();  // the last one gives the responder back first
    boxes = std::make_unique<ModalRecorder>(answer);
    TestApplication application;
    app::Form1 = new app::TForm1(&application, &env);
    application.CreateForm(app::Form2);
    status = app::Form1->Label2->Caption();
    welcome = app::Form2->Memo1->Lines();
    if (app::Form1->Button1->Enabled()) app::Form1->Button1->Click();
    delete app::Form2;
    delete app::Form1;
  }
  // Whether the variation went into that aircraft folder, with its files.
  static bool InstalledIn(const fs::path& aircraft) {
    return ReadFile(aircraft / "Aircraft.cfg").find("[fltsim.2]") != std::string::npos &&
           fs::exists(aircraft / "texture.2" / "kv7_t.bmp");
  }
  std::vector<ui::ModalKind> Kinds() const {
    std::vector<ui::ModalKind> kinds;
    for (const ui::ModalRequest& request : boxes->requests) kinds.push_back(request.kind);
    return kinds;
  }

  // A file that is not there yet reads as the header line, so the first section is appended below
  // a proper beginning.
  static std::string ReadFileOr(const fs::path& path) {
    return fs::exists(path) ? ReadFile(path) : "WINE REGISTRY Version 2\n";
  }
  static std::string Doubled(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
  }

  TempFolder root;
  SimulatorsEnv env;
  std::unique_ptr<ModalRecorder> boxes;
  std::string status;
  std::vector<std::string> welcome;
};

// The welcome text's lines about where the installer must stand, which a start elsewhere
// has no use for.
bool SaysToCopyTheInstaller(const std::vector<std::string>& welcome) {
  return std::any_of(welcome.begin(), welcome.end(), [](const std::string& line) {
    return line.find("you must copy the install file") != std::string::npos;
  });
}

TEST_F(StartAnywhere, FindsTheAircraftInEachSimulatorItsRegistryNames) {
  EXPECT_TRUE(app::AircraftFolders(env).empty());
  fs::path fsx = AddSimulator(kFsxKey, "Microsoft Flight Simulator X");
  fs::path p3d = AddSimulator(kP3dKey, "Prepar3D v4");
  std::vector<std::string> found = app::AircraftFolders(env);
  std::vector<std::string> expected = {Backslashed(fsx), Backslashed(p3d)};
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(found.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(os::ToNativePath(found[i]), os::ToNativePath(expected[i]));
  }
}

#ifndef _WIN32
// The prefixes: WINEPREFIX, ~/.wine and Steam's, each with its registry files; a simulator on
// another drive of the prefix, and one of the user's own keys.
TEST_F(StartAnywhere, LooksIntoEveryWinePrefixOfTheUser) {
  fs::path steam = Home() / ".local/share/Steam/steamapps/compatdata/314160/pfx";
  fs::path games = root.path() / "games";
  fs::path named = root.path() / "prefix";
  fs::create_directories(steam / "dosdevices");
  fs::create_directories(named);
  fs::create_directories(games / "FSX" / "SimObjects" / "Airplanes" / "kv7");
  WriteFile(games / "FSX" / "SimObjects" / "Airplanes" / "kv7" / "Aircraft.cfg",
            "[fltsim.0]\nsim=kv7mx\n");
  fs::create_directory_symlink(games, steam / "dosdevices" / "d:");
  WriteFile(steam / "system.reg", "WINE REGISTRY Version 2\n");
  WriteFile(steam / "user.reg",
            "WINE REGISTRY Version 2\n[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight "
            "Simulator - Steam Edition\\\\10.0] 1700000000\n\"AppPath\"=\"D:\\\\FSX\\\\\"\n");
  fs::create_directories(named / "drive_c" / "P3D" / "SimObjects" / "Airplanes" / "KV7 D");
  WriteFile(named / "drive_c" / "P3D" / "SimObjects" / "Airplanes" / "KV7 D" / "aircraft.cfg",
            "[FLTSIM.0]\r\nsim=kv7mx\r\n");
  WriteFile(named / "system.reg",
            "WINE REGISTRY Version 2\n[Software\\\\Lockheed Martin\\\\Prepar3D v5] 1\n"
            "\"SetupPath\"=\"C:\\\\P3D\"\n");
  env.variables["WINEPREFIX"] = Utf8(named);
  std::vector<std::string> found = app::AircraftFolders(env);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(os::ToNativePath(found[0]), Utf8(steam / "dosdevices/d:/FSX/SimObjects/Airplanes/kv7"));
  EXPECT_EQ(os::ToNativePath(found[1]), Utf8(named / "drive_c" / "P3D/SimObjects/Airplanes/KV7 D"));
}
#endif

#ifndef _WIN32
// A registry path that climbs with ".." stops at the drive's root, as on Windows: the prefix's
// drive_c, never the folders around the prefix.
TEST_F(StartAnywhere, ARegistryPathStaysOnItsDrive) {
  fs::path prefix = Home() / ".wine";
  for (const fs::path& place : {prefix / "drive_c" / "FSX", prefix / "FSX", Home() / "FSX"}) {
    fs::create_directories(place / "SimObjects" / "Airplanes" / "kv7");
    WriteFile(place / "SimObjects" / "Airplanes" / "kv7" / "Aircraft.cfg",
              "[fltsim.0]\nsim=kv7mx\n");
  }
  WriteFile(prefix / "system.reg",
            "WINE REGISTRY Version 2\n[" + Doubled(kFsxKey) +
                "] 1\n\"SetupPath\"=\"C:\\\\..\\\\..\\\\.\\\\..\\\\FSX\\\\\"\n");
  std::vector<std::string> found = app::AircraftFolders(env);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(os::ToNativePath(found[0]), Utf8(prefix / "drive_c/FSX/SimObjects/Airplanes/kv7"));
}
#endif

TEST_F(StartAnywhere, OffersWhatItFindsAndInstallsIntoTheFolderChosen) {
  struct Case {
    const char* name;
    int simulators;
    ui::TModalResult question;  // the one found: install there?
    int picked;                 // of several: the button pressed, -1 for "Other..."
    bool chooser;               // the chooser is asked, and answers the other folder
  } cases[] = {
      {"none found: the chooser", 0, ui::mrNone, 0, true},
      {"one found, taken", 1, ui::mrYes, 0, false},
      {"one found, another chosen", 1, ui::mrNo, 0, true},
      {"several, the second picked", 2, ui::mrNone, 1, false},
      {"several, another chosen", 2, ui::mrNone, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder other;
    fs::path own = other.path() / "KV-7";
    fs::create_directories(own);
    WriteFile(own / "Aircraft.cfg", "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\nsim=kv7mx\r\n");
    env.registry.clear();
    fs::remove_all(Home() / ".wine");
    std::vector<fs::path> found;
    if (c.simulators > 0)
      found.push_back(AddSimulator(kFsxKey, "FSX " + std::to_string(c.question)));
    if (c.simulators > 1) found.push_back(AddSimulator(kP3dKey, "P3D " + std::to_string(c.picked)));
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return Backslashed(a) < Backslashed(b); });
    std::string asked;
    Start([&](const ui::ModalRequest& request) {
      switch (request.kind) {
        case ui::ModalKind::Confirmation:
          asked = request.text;
          return c.question;
        case ui::ModalKind::Window: {
          auto* list = dynamic_cast<app::TAircraftList*>(request.window);
          if (list == nullptr) return ui::mrCancel;
          EXPECT_EQ(list->Folders->Items().size(), found.size());
          if (c.picked < 0) {
            list->OtherButton->Click();
          } else if (c.picked == 0) {
            list->ChooseButton->Click();  // the first is picked at the start
          } else {
            list->Folders->DblClickItem(c.picked);
          }
          return ui::mrNone;
        }
        case ui::ModalKind::FolderChooser:
          EXPECT_TRUE(c.chooser);
          *request.folder = Backslashed(own);
          return ui::mrOk;
        default:
          return ui::mrOk;
      }
    });
    if (c.simulators == 1) {
      EXPECT_EQ(asked, "Install the KV-7 D Veldmark Air Lines repaint into the Kestrow KV-7 in " +
                           os::ToNativePath(Backslashed(found[0])) +
                           "?\n\nNo opens a folder chooser to pick another folder; Cancel ends "
                           "the installer with nothing changed.");
    }
    fs::path target = c.chooser ? own : found[static_cast<std::size_t>(std::max(c.picked, 0))];
    EXPECT_TRUE(InstalledIn(target)) << status;
    for (const fs::path& aircraft : found) {
      if (aircraft != target) {
        EXPECT_FALSE(InstalledIn(aircraft));
      }
    }
    // The welcome says the folder was chosen and nothing must be copied.
    EXPECT_EQ(welcome.size(), 27u);
    EXPECT_FALSE(SaysToCopyTheInstaller(welcome));
    // The data stays where it was: nothing of it was copied, nothing written beside it.
    EXPECT_FALSE(fs::exists(Downloads() / "Aircraft.cfg"));
    EXPECT_FALSE(fs::exists(Downloads() / "texture.2"));
  }
}

// Started from another working folder while the installer's own file stands in the aircraft's
// folder (as some launchers start it): that folder, with no question, before any simulator's.
TEST_F(StartAnywhere, TheInstallersOwnAircraftFolderComesFirst) {
  AddSimulator(kFsxKey, "FSX");
  TempFolder own;
  fs::create_directories(own.path() / "kv7-VAL-data");
  fs::copy_file(fs::path(UNZLIB_FOLDER) / "UNZLIB.DLL", own.path() / "kv7-VAL-data" / "UNZLIB.DLL");
  WriteFile(own.path() / "kv7-VAL-data" / "kv7-VAL_files.zip",
            ZipBuilder().Add("kv7_t.bmp", std::string(30'000, 'k')).Build());
  WriteFile(own.path() / "Aircraft.cfg",
            "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\nsim=kv7mx\r\n");
  WorkingFolder here(Downloads());
  boxes = std::make_unique<ModalRecorder>([](const ui::ModalRequest&) { return ui::mrOk; });
  {
    TestApplication application;
    app::Form1 = new app::TForm1(&application, &env, Backslashed(own.path()));
    application.CreateForm(app::Form2);
    EXPECT_TRUE(boxes->requests.empty()) << "no question, no chooser";
    EXPECT_TRUE(SaysToCopyTheInstaller(app::Form2->Memo1->Lines())) << "it stands where it must";
    ASSERT_TRUE(app::Form1->Button1->Enabled());
    app::Form1->Button1->Click();
    delete app::Form2;
    delete app::Form1;
  }
  EXPECT_TRUE(InstalledIn(own.path()));
}

// The chooser says why it opens, and opens at a simulator's aircraft; a folder without
// Aircraft.cfg is named and the chooser comes again; Cancel ends the installer with no window
// after; another aircraft is refused as at the start.
TEST_F(StartAnywhere, AFolderThatIsNoAircraftIsRefusedAsAtTheStart) {
  fs::path simulator = root.path() / "Games" / "FSX";
  fs::create_directories(simulator / "SimObjects" / "Airplanes" / "C208");
#ifdef _WIN32
  env.registry[std::string(kFsxKey) + "\\SetupPath"] = Backslashed(simulator);
#else
  fs::create_directories(Home() / ".wine" / "dosdevices");
  fs::create_directory_symlink(root.path() / "Games", Home() / ".wine" / "dosdevices" / "g:");
  WriteFile(Home() / ".wine" / "system.reg",
            "WINE REGISTRY Version 2\n[" + Doubled(kFsxKey) + "] 1\n\"SetupPath\"=\"G:\\\\FSX\"\n");
#endif
  fs::path c208 = simulator / "SimObjects" / "Airplanes" / "C208";
  WriteFile(c208 / "Aircraft.cfg", "[fltsim.0]\r\nsim=C208ex\r\n");
  fs::path empty = root.path() / "empty";
  fs::create_directories(empty);
  struct Case {
    const char* name;
    std::vector<fs::path> chosen;  // one folder a chooser; Cancel after the last
    std::vector<ui::ModalKind> kinds;
    std::string message;  // the box's text begins so
  } cases[] = {
      {"the chooser cancelled", {}, {ui::ModalKind::FolderChooser}, ""},
      {"a folder without Aircraft.cfg, then Cancel",
       {empty},
       {ui::ModalKind::FolderChooser, ui::ModalKind::Box, ui::ModalKind::FolderChooser},
       "There is no Aircraft.cfg in " + os::ToNativePath(Backslashed(empty)) + ","},
      {"another aircraft chosen",
       {c208},
       {ui::ModalKind::FolderChooser, ui::ModalKind::Message},
       "Error: Wrong Aircraft.cfg file (need \"kv7mx\" but found \"C208ex\" !)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t asked = 0;
    std::vector<std::string> starts;
    Start([&](const ui::ModalRequest& request) {
      if (request.kind != ui::ModalKind::FolderChooser) return ui::mrOk;
      EXPECT_EQ(request.caption, app::kNoAircraftFoundCaption);
      starts.push_back(*request.folder);
      if (asked == c.chosen.size()) return ui::mrCancel;
      *request.folder = Backslashed(c.chosen[asked++]);
      return ui::mrOk;
    });
    ASSERT_EQ(Kinds(), c.kinds);
    ASSERT_FALSE(starts.empty());
    EXPECT_TRUE(fs::equivalent(os::ToNativePath(starts[0]), simulator / "SimObjects" / "Airplanes"))
        << starts[0];
    EXPECT_EQ(starts.back(), starts.size() > 1 ? Backslashed(empty) : starts[0])
        << "the chooser comes again where it was left";
    if (!c.message.empty()) {
      EXPECT_EQ(boxes->requests[1].text.rfind(c.message, 0), 0u);
    }
    EXPECT_FALSE(fs::exists(c208 / "texture.1"));
  }
}

TEST_F(StartAnywhere, StartedFromInsideTheZipItSaysToUnpackFirst) {
  // As Explorer starts a program from inside a zip: the program alone, in a temporary folder.
  TempFolder temporary;
  // The name of the fresh temporary folder makes this one unique, but it lies beside that folder,
  // not inside it, so the test removes it itself at the end.
  fs::path inside = fs::path(Utf8(fs::temp_directory_path())) /
                    ("Temp1_kv7-VAL-1.0-" + temporary.path().filename().string() + ".zip");
  fs::create_directories(inside);
  {
    // The inner block ends before the folder is removed: Windows does not delete a folder that is
    // still a process's current one.
    WorkingFolder here(inside);
    ModalRecorder recorder;
    TestApplication application;
    app::Form1 = new app::TForm1(&application, &env);
    application.CreateForm(app::Form2);
    // One box in all, so the message comes without the folder being asked for as well.
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].text, app::kInsideAZipMessage);
    EXPECT_EQ(app::Form1->Label2->Caption(), app::kInsideAZipStatus);
    EXPECT_FALSE(app::Form1->Button1->Enabled());
    delete app::Form2;
    delete app::Form1;
  }
  fs::remove_all(inside);
}

}  // namespace

namespace {

// A folder's name with an "&" in it is shown as it is, in both forms of the windows: no letter
// of the name becomes an Alt letter.
TEST(AircraftList, AnAmpersandInAFoldersNameIsShownAsItIs) {
  testing_support::TestApplication application;
  app::TAircraftList list(&application, {"\\sims\\Kestrow KV-7 R&D", "\\sims\\Kestrow KV-7"});
  EXPECT_EQ(list.Folders->Items(),
            (std::vector<std::string>{os::ToNativePath("\\sims\\Kestrow KV-7 R&D"),
                                      os::ToNativePath("\\sims\\Kestrow KV-7")}));
}

// Two long paths that differ only in their last folder: each line names its simulator first and
// shows the whole path, so that they tell apart.
TEST(AircraftList, EachLineNamesItsSimulatorAndTheWholePath) {
  testing_support::TestApplication application;
  const std::string deep =
      "\\home\\me\\.local\\share\\Steam\\steamapps\\compatdata\\314160\\pfx"
      "\\drive_c\\Program Files (x86)\\Steam\\steamapps\\common\\";
  std::vector<std::string> folders = {
      deep + "FSX\\SimObjects\\Airplanes\\Kestrow KV-7",
      deep + "Prepar3D v4\\SimObjects\\Airplanes\\Kestrow KV-7 Freighter"};
  app::TAircraftList list(&application, folders);
  std::vector<std::string> lines = {"FSX:  " + os::ToNativePath(folders[0]),
                                    "Prepar3D v4:  " + os::ToNativePath(folders[1])};
  EXPECT_EQ(list.Folders->Items(), lines);
  // The mouse resting over a line shows it whole, wider than the box as it is.
  list.Show();
  EXPECT_EQ(testing_support::TipOverLine(list.Folders->Widget(), 1), lines[1]);
  EXPECT_EQ(testing_support::TipOverLine(list.Folders->Widget(), 0), lines[0]);
  list.Hide();
}

// Thousands of aircraft (a prefix full of them) in a window that fits a 768-pixel screen: the
// list scrolls, and the last one can be chosen.
TEST(AircraftList, ThousandsOfFoldersFitTheScreenInAListThatScrolls) {
  testing_support::TestApplication application;
  std::vector<std::string> folders;
  for (int i = 0; i < 5000; ++i) folders.push_back("\\sims\\Airplanes\\KV-7 " + std::to_string(i));
  app::TAircraftList list(&application, folders);
  EXPECT_EQ(list.Folders->Items().size(), folders.size());
  EXPECT_LT(list.Height(), 600);
  list.Folders->SetItemIndex(4999);
  list.ChooseButton->Click();
  EXPECT_EQ(list.ModalResult(), app::TAircraftList::kFirstFolder + 4999);
}

}  // namespace

namespace {

// Presses the button of that folder in the list of aircraft, or says Yes to the one found.
ui::TModalResult PickFolder(const ui::ModalRequest& request, const fs::path& folder) {
  if (request.kind == ui::ModalKind::Confirmation) return ui::mrYes;
  if (request.kind != ui::ModalKind::Window) return ui::mrOk;
  auto* list = dynamic_cast<app::TAircraftList*>(request.window);
  if (list == nullptr) return ui::mrCancel;
  // Each line: the simulator, then the whole path.
  std::vector<std::string> items = list->Folders->Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string path = items[i].substr(items[i].find(":  ") + 3);
    if (fs::equivalent(path, folder)) list->Folders->DblClickItem(static_cast<int>(i));
  }
  return ui::mrNone;
}

}  // namespace

// The remover started in the download, after the installs: one found is named in its one
// question, several are listed, none is said with where it looked.
TEST_F(StartAnywhere, TheRemoverInTheDownloadFindsTheInstalls) {
  fs::path fsx = AddSimulator(kFsxKey, "FSX");
  fs::path p3d = AddSimulator(kP3dKey, "P3D");
  std::string before = ReadFile(fsx / "Aircraft.cfg");
  auto remove = [&](const ModalRecorder::Answer& answer) {
    WorkingFolder here(Downloads());
    boxes.reset();
    boxes = std::make_unique<ModalRecorder>(answer);
    EXPECT_EQ(app::RunRemoverWith({"kv7-VAL-Remove"}, &env), 0);
  };

  remove([](const ui::ModalRequest&) { return ui::mrOk; });
  ASSERT_EQ(Kinds(), std::vector<ui::ModalKind>{ui::ModalKind::Box});
  EXPECT_NE(boxes->requests[0].text.find("was not found installed"), std::string::npos);
  EXPECT_NE(boxes->requests[0].text.find(os::ToNativePath(Backslashed(p3d.parent_path()))),
            std::string::npos)
      << boxes->requests[0].text;

  Start([&](const ui::ModalRequest& request) { return PickFolder(request, fsx); });
  ASSERT_TRUE(InstalledIn(fsx));
  std::string asked;
  remove([&](const ui::ModalRequest& request) {
    if (request.kind == ui::ModalKind::Confirmation) asked = request.text;
    return request.kind == ui::ModalKind::Confirmation ? ui::mrYes : ui::mrOk;
  });
  EXPECT_EQ(asked.rfind("Remove the KV-7 D Veldmark Air Lines variation from the aircraft in " +
                            os::ToNativePath(Backslashed(fsx)) + "?",
                        0),
            0u)
      << asked;
  std::vector<ui::ModalKind> kinds = Kinds();
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ui::ModalKind::Confirmation), 1)
      << "one question";
  EXPECT_EQ(ReadFile(fsx / "Aircraft.cfg"), before);
  EXPECT_FALSE(fs::exists(fsx / "texture.2"));

  Start([&](const ui::ModalRequest& request) { return PickFolder(request, fsx); });
  Start([&](const ui::ModalRequest& request) { return PickFolder(request, p3d); });
  ASSERT_TRUE(InstalledIn(fsx) && InstalledIn(p3d));
  std::size_t listed = 0;
  remove([&](const ui::ModalRequest& request) {
    if (request.kind == ui::ModalKind::Window) {
      auto* list = dynamic_cast<app::TAircraftList*>(request.window);
      if (list != nullptr) {
        listed = list->Folders->Items().size();
        EXPECT_EQ(list->Caption(), "kv7-VAL-Remove");
        EXPECT_EQ(list->OtherButton, nullptr);
      }
    }
    return PickFolder(request, p3d);
  });
  EXPECT_EQ(listed, 2u);
  EXPECT_FALSE(InstalledIn(p3d));
  EXPECT_TRUE(InstalledIn(fsx)) << "the other aircraft keeps its copy";
}
