/*
 * Checks what the installer decides while its windows are being created: whether the aircraft
 * folder can be used, and which fltsim section the new variation would take. A test prepares an
 * AircraftFolder, creates the windows with a ModalRecorder answering the boxes, then compares the
 * recorded requests with the caption, button and State of Form1. The folder must be in its final
 * state before the windows are created, because the results are already there when CreateForm
 * returns. Form1 and Form2 are globals shared by the tests, so each round creates them anew before
 * reading them.
 */
#include <cctype>

#include "Later.h"
#include "ModalRecorder.h"
#include "TurkishLocale.h"
#include "WindowFixture.h"
#include "app/install/MainForm.h"
#include "app/resources/InstallTexts.h"
#include "os/Paths.h"
#include "ui/Application.h"

namespace {

using testing_support::AircraftFolder;
using testing_support::ModalRecorder;
using testing_support::TestApplication;
using testing_support::WriteFile;

// The boxes are compared by their whole text, so both numbers must be right: Question(3, 4) offers
// to overwrite [fltsim.3] or to install a second copy as [fltsim.4].
std::string Question(int installed, int free) {
  return "This variation is already installed (KV-7 D Veldmark Air Lines)! Overwrite it?\n\nYes "
         "overwrites the copy in [fltsim." +
         std::to_string(installed) + "]. No installs a second copy as [fltsim." +
         std::to_string(free) + "]. Cancel installs nothing.";
}

// Creates the windows as the program does while a recorder answers the boxes; notes whether
// any window of the program was visible when a box came.
struct Start {
  // The answer goes to confirmations alone; other boxes get mrOk. The handler keeps this, so a
  // Start has to stay where it was built.
  explicit Start(ui::TModalResult answer = ui::mrYes)
      : boxes([this, answer](const ui::ModalRequest& request) {
          // Once true it stays true, so a later box with the window hidden cannot wipe out an
          // earlier sighting. The null test covers a box that comes before Form1 is set.
          windowVisible = windowVisible || (app::Form1 != nullptr && app::Form1->Visible());
          return request.kind == ui::ModalKind::Confirmation ? answer : ui::mrOk;
        }) {
    // Clears a pointer left by an earlier round, which the handler would otherwise follow if a box
    // came during creation.
    app::Form1 = nullptr;
    application.CreateForm(app::Form1);
    application.CreateForm(app::Form2);
  }
  // Member order matters: this flag is initialised before the recorder whose handler writes it,
  // and the recorder is in place before the application is built and until after it is destroyed.
  bool windowVisible = false;
  ModalRecorder boxes;
  TestApplication application;
};

// The data folder's path as the system's own windows show it.
const std::string kNoDataFolderMessage =
    os::ToNativePath("Error: Cant find Folder : ...\\kv7-VAL-data !!!");
const std::string kNoDataFolderStatus =
    os::ToNativePath("Error-Cant find Folder: ...\\kv7-VAL-data !");

// Says how to save it again, with the platform's own tool.
constexpr char kUnreadableMessage[] =
#ifdef _WIN32
    "Error: Cant read Aircraft.cfg: its text is in an encoding the installer cannot read. Open "
    "it in Notepad, choose File > Save As with the encoding UTF-8 or ANSI, and save it, then "
    "start the installer again. Nothing was changed.";
#else
    "Error: Cant read Aircraft.cfg: its text is in an encoding the installer cannot read. Open "
    "it in a text editor and save it as UTF-8 text, then start the installer again. Nothing was "
    "changed.";
#endif

TEST(StartChecks, EachFailureIsReportedOnceAndDisablesInstall) {
  // Each case spoils one thing in an otherwise usable folder and gives the exact box text and the
  // status caption expected from it.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> spoil;
    std::string message;
    std::string status;
  } cases[] = {
      {"no data folder",
       [](const std::filesystem::path& folder) {
         // std::filesystem::remove deletes a directory only if it is empty and throws otherwise,
         // so this relies on the prepared data folder holding nothing.
         std::filesystem::remove(folder / "kv7-VAL-data");
       },
       kNoDataFolderMessage, kNoDataFolderStatus},
      {"a file named like the data folder",
       [](const std::filesystem::path& folder) {
         // The directory has to go first, since a file cannot be written at a path that a
         // directory holds.
         std::filesystem::remove(folder / "kv7-VAL-data");
         WriteFile(folder / "kv7-VAL-data", "not a folder");
       },
       kNoDataFolderMessage, kNoDataFolderStatus},
      {"another aircraft",
       [](const std::filesystem::path& folder) {
         WriteFile(folder / "Aircraft.cfg", "[fltsim.0]\r\nsim=C208ex\r\n");
       },
       "Error: Wrong Aircraft.cfg file (need \"kv7mx\" but found \"C208ex\" !)",
       "Error-Wrong Aircraft.cfg file !!!"},
      {"the model in capitals",
       [](const std::filesystem::path& folder) {
         // The value of sim is compared with its letter case, unlike section and key names, which
         // match in any case.
         WriteFile(folder / "Aircraft.cfg", "[fltsim.0]\r\nsim=KV7MX\r\n");
       },
       "Error: Wrong Aircraft.cfg file (need \"kv7mx\" but found \"KV7MX\" !)",
       "Error-Wrong Aircraft.cfg file !!!"},
      {"no sim key",
       [](const std::filesystem::path& folder) {
         // A missing key reads as an empty value, so the message shows found "" just as it does
         // for an empty file.
         WriteFile(folder / "Aircraft.cfg", "[fltsim.0]\r\ntitle=x\r\n");
       },
       "Error: Wrong Aircraft.cfg file (need \"kv7mx\" but found \"\" !)",
       "Error-Wrong Aircraft.cfg file !!!"},
      {"an empty Aircraft.cfg",
       [](const std::filesystem::path& folder) { WriteFile(folder / "Aircraft.cfg", ""); },
       "Error: Wrong Aircraft.cfg file (need \"kv7mx\" but found \"\" !)",
       "Error-Wrong Aircraft.cfg file !!!"},
      {"a read-only Aircraft.cfg",
       [](const std::filesystem::path& folder) {
         std::filesystem::permissions(folder / "Aircraft.cfg",
                                      std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                                      std::filesystem::perm_options::remove);
       },
       app::ReadOnlyAircraftCfgMessage("installer"), "Error-Aircraft.cfg is read-only !"},
      {"UTF-16 without its byte-order mark",
       [](const std::filesystem::path& folder) {
         // The explicit length keeps the zero bytes, at which a plain C string would end: ten
         // characters of two bytes make 20. In \0000 the octal escape takes three digits at most,
         // so it yields a zero byte followed by the digit 0.
         WriteFile(folder / "Aircraft.cfg", std::string("[\0f\0l\0t\0s\0i\0m\0.\0000\0]\0", 20));
       },
       kUnreadableMessage, "Error-Cant read Aircraft.cfg file !"},
      {"UTF-16 LE that does not decode",
       [](const std::filesystem::path& folder) {
         // After the byte-order mark come the units 005B, DC00 and 005D. DC00 is a low surrogate
         // with no high one before it, which is not valid UTF-16.
         WriteFile(folder / "Aircraft.cfg", std::string("\xFF\xFE[\0\x00\xDC]\0", 8));
       },
       kUnreadableMessage, "Error-Cant read Aircraft.cfg file !"},
  };
  for (const Case& c : cases) {
    AircraftFolder aircraft;
    c.spoil(aircraft.path());
    Start start;
    const std::vector<ui::ModalRequest>& boxes = start.boxes.requests;
    // Must be an ASSERT, as boxes[0] is read next; a failure here also leaves out the remaining
    // cases.
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    const ui::ModalRequest& box = boxes[0];
    EXPECT_EQ(box.kind, ui::ModalKind::Message) << c.name;
    EXPECT_EQ(box.text, c.message) << c.name;
    EXPECT_FALSE(start.windowVisible) << c.name;
    EXPECT_EQ(app::Form1->Label2->Caption(), c.status) << c.name;
    EXPECT_FALSE(app::Form1->Button1->Enabled()) << c.name;
    // Slot 0 means that no slot was chosen; the scan hands out numbers from 1 up.
    EXPECT_EQ(app::Form1->State.SlotNumber, 0) << c.name;
    EXPECT_FALSE(app::Form1->State.OverwriteExisting) << c.name;
  }
}

// Without Aircraft.cfg (none, or a folder of that name) the aircraft's folder is asked for; the
// chooser cancelled ends the installer as it came: no box, no window after.
TEST(StartChecks, WithoutAircraftCfgTheFolderIsAskedForAndCancelEndsTheInstaller) {
  for (bool folderOfThatName : {false, true}) {
    AircraftFolder aircraft;
    std::filesystem::remove(aircraft.path() / "Aircraft.cfg");
    if (folderOfThatName) std::filesystem::create_directory(aircraft.path() / "Aircraft.cfg");
    // Start is not used here because it would answer the folder chooser with mrOk. Any further box
    // is recorded too and would break the count of one.
    ModalRecorder chooser([](const ui::ModalRequest& request) {
      return request.kind == ui::ModalKind::FolderChooser ? ui::mrCancel : ui::mrOk;
    });
    TestApplication application;
    application.CreateForm(app::Form1);
    application.CreateForm(app::Form2);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].kind, ui::ModalKind::FolderChooser);
    EXPECT_TRUE(application.Terminated());
    EXPECT_FALSE(app::Form1->Button1->Enabled());
    EXPECT_EQ(app::Form1->Label2->Caption(), app::kNotInstalledStatus);
    delete app::Form2;
    delete app::Form1;
  }
}

TEST(StartChecks, AfterAFailureBothWindowsStillComeAndCancelEndsTheProgram) {
  AircraftFolder aircraft;
  WriteFile(aircraft.path() / "Aircraft.cfg", "[fltsim.0]\r\nsim=C208ex\r\n");
  Start start;
  start.boxes.requests.clear();
  // From here on the welcome window is answered with "&Next >".
  ModalRecorder welcome([](const ui::ModalRequest& request) {
    if (request.window == app::Form2) app::Form2->Button2->Click();
    return ui::mrNone;
  });
  bool mainShown = false;
  // Has to be set up before Run, which blocks until the loop ends. Returning false keeps the poll
  // going until the main window is visible.
  testing_support::Every poll(10, [&] {
    if (!app::Form1->Visible()) return false;
    mainShown = true;
    app::Form1->Button2->Click();
    return true;
  });
  // Ends the loop after five seconds if the main window does not come, so the test fails on
  // mainShown instead of hanging.
  testing_support::RunLater(5000, [&] { start.application.Terminate(); });
  start.application.Run();
  ASSERT_EQ(welcome.requests.size(), 1u);
  EXPECT_EQ(welcome.requests[0].window, app::Form2);
  EXPECT_TRUE(mainShown);
  EXPECT_EQ(app::Form1->Label2->Caption(), "Error-Wrong Aircraft.cfg file !!!");
  EXPECT_TRUE(start.application.Terminated());
}

// Under a Turkish locale an upper-case I is no capital i: names still match as on every
// system, and the program's title keeps its letters.
TEST(StartChecks, ATurkishLocaleChangesNoMatch) {
  testing_support::TurkishLocale turkish;
  if (!turkish.active()) GTEST_SKIP() << "no Turkish locale can be built here";
  ASSERT_NE(std::tolower('I'), 'i');  // the locale folds as a Turkish one
  struct Case {
    const char* cfg;
    bool asked;
    int slot;
  } cases[] = {
      {"[FLTSIM.0]\r\nSIM=kv7mx\r\n[FLTSIM.1]\r\nUI_VARIATION=KV-7 D Veldmark Air Lines\r\n", true,
       1},
      {"[FLTSIM.0]\r\nSIM=kv7mx\r\n[FLTSIM.1]\r\nTITLE=a\r\n[FLTSIM.2]\r\nTITLE=I\r\n", false, 3},
  };
  for (const Case& c : cases) {
    AircraftFolder aircraft(c.cfg);
    Start start;
    EXPECT_EQ(start.boxes.requests.size(), c.asked ? 1u : 0u) << c.cfg;
    EXPECT_EQ(app::Form1->State.SlotNumber, c.slot) << c.cfg;
    EXPECT_EQ(app::Form1->Label2->Caption(), "Press install...") << c.cfg;
  }
  EXPECT_EQ(ui::TitleFromProgramFile("KV7-VAL-INSTALL.EXE"), "Kv7-val-install");
}

// The answer matters only where asked is true. The cfg pointer does not own its text, so the
// strings behind it must outlive the cases.
struct ScanCase {
  const char* name;
  const char* cfg;
  ui::TModalResult answer;
  bool asked;
  int slot;
  bool overwrite;
};

// The scan starts at 1 and stops at the first free number. Of several copies found on the way, the
// last is the one offered for overwriting.
TEST(SlotScan, FindsTheFreeSlotOrTheCopyToOverwrite) {
  const char* base = "[fltsim.0]\r\nsim=kv7mx\r\nui_variation=KV-7 D Veldmark Air Lines\r\n";
  auto cfg = [&](const std::string& rest) { return std::string(base) + rest; };
  std::string copiesInOneAndThree =
      cfg("[fltsim.1]\r\nui_variation=KV-7 D Veldmark Air Lines\r\n"
          "[fltsim.2]\r\nui_variation=Other\r\n"
          "[fltsim.3]\r\nui_variation=KV-7 D Veldmark Air Lines\r\n");
  // The copy in 5 lies beyond the gap at 4, so it is not noticed: no question comes and slot 4 is
  // taken.
  std::string gapAtFour =
      cfg("[fltsim.1]\r\ntitle=a\r\n[fltsim.2]\r\ntitle=b\r\n[fltsim.3]\r\ntitle=c\r\n"
          "[fltsim.5]\r\nui_variation=KV-7 D Veldmark Air Lines\r\n");
  // A section line without keys counts as free, so 2 is chosen although [fltsim.2] stands in the
  // file.
  std::string sectionLineAtTwo =
      cfg("[fltsim.1]\r\ntitle=a\r\n[fltsim.2]\r\n[fltsim.3]\r\nx=1\r\n");
  // The variation's name must match in letter case, so this one is no copy and merely occupies
  // slot 1.
  std::string otherCase = cfg("[fltsim.1]\r\nui_variation=kv-7 d veldmark air lines\r\n");
  std::string upperSections = cfg("[FLTSIM.1]\r\nUI_VARIATION=KV-7 D Veldmark Air Lines\r\n");
  // The base section fltsim.0 is not searched, so the same name there raises no question.
  std::string onlyBase = cfg("");
  ScanCase cases[] = {
      {"gap at 4, a copy in 5", gapAtFour.c_str(), ui::mrYes, false, 4, false},
      {"a section line alone at 2", sectionLineAtTwo.c_str(), ui::mrYes, false, 2, false},
      {"copies in 1 and 3, Yes", copiesInOneAndThree.c_str(), ui::mrYes, true, 3, true},
      {"copies in 1 and 3, No", copiesInOneAndThree.c_str(), ui::mrNo, true, 4, false},
      // Cancel changes nothing, and the installer ends.
      {"copies in 1 and 3, Cancel", copiesInOneAndThree.c_str(), ui::mrCancel, true, 4, false},
      {"a name in other letter case", otherCase.c_str(), ui::mrYes, false, 2, false},
      {"upper-case section and key", upperSections.c_str(), ui::mrYes, true, 1, true},
      {"the name in fltsim.0 only", onlyBase.c_str(), ui::mrYes, false, 1, false},
  };
  for (const ScanCase& c : cases) {
    AircraftFolder aircraft(c.cfg);
    Start start(c.answer);
    std::size_t questions = 0;
    for (const ui::ModalRequest& request : start.boxes.requests) {
      EXPECT_EQ(request.kind, ui::ModalKind::Confirmation) << c.name;
      // The first letter of the case name picks the numbers: the "upper-case" case has its copy in
      // 1 and 2 free, the other asked cases have 3 and 4. A new asked case must fit this rule.
      EXPECT_EQ(request.text, Question(c.name[0] == 'u' ? 1 : 3, c.name[0] == 'u' ? 2 : 4))
          << c.name;
      ++questions;
    }
    EXPECT_EQ(questions, c.asked ? 1u : 0u) << c.name;
    EXPECT_FALSE(start.windowVisible) << c.name;
    EXPECT_EQ(app::Form1->State.SlotNumber, c.slot) << c.name;
    EXPECT_EQ(app::Form1->State.OverwriteExisting, c.overwrite) << c.name;
    // Cancel counts only if the question came; then the button is disabled and the application
    // terminated, while slot 4 stays recorded without overwriting.
    bool cancelled = c.answer == ui::mrCancel && c.asked;
    EXPECT_EQ(app::Form1->Label2->Caption(),
              cancelled ? "Not installed: nothing was changed." : "Press install...")
        << c.name;
    EXPECT_EQ(app::Form1->Button1->Enabled(), !cancelled) << c.name;
    EXPECT_EQ(start.application.Terminated(), cancelled) << c.name;
    // nothing was written
    EXPECT_EQ(testing_support::ReadFile(aircraft.path() / "Aircraft.cfg"), c.cfg) << c.name;
  }
}

}  // namespace
