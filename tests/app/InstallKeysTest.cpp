/*
 * Runs the install form against a temporary aircraft folder and checks what pressing Install
 * writes to Aircraft.cfg, down to the line breaks. The fixture lays out the data folder, and Start
 * writes the configuration, installs a recorder that answers the modal boxes, and only then
 * creates the two forms, because they work out the slot while being created. Tests then click
 * Button1 and compare the file, the form's state and the recorded boxes with expected values.
 * Expected sections come mostly from SixteenKeys, which reads the description from the live Form1,
 * so a form must exist before it is called.
 */
#include "ModalRecorder.h"
#include "WindowFixture.h"
#include "ZipBuilder.h"
#include "app/install/MainForm.h"
#include "app/install/welcm.h"
#include "app/resources/InstallTexts.h"
#include "os/EnvWrapper.h"
#include "os/Paths.h"
#include "ui/StringResources.h"

namespace {

using testing_support::AircraftFolder;
using testing_support::ModalRecorder;
using testing_support::ReadFile;
using testing_support::TestApplication;
using testing_support::WriteFile;
using testing_support::ZipBuilder;

// The sixteen lines as the run writes them for slot n, with the main window's description.
std::string SixteenKeys(int n, const std::string& eol = "\r\n") {
  // Needs a live Form1 whose memo has at least one line. Taking the text from the form keeps the
  // expectation in step with what the form shows.
  std::string description = app::Form1->Memo1->Lines().at(0);
  const char* lines[] = {
      "title=Kestrow KV-7 D Veldmark Air Lines",
      "sim=kv7mx",
      "model=",
      "panel=",
      "sound=",
      nullptr,  // texture
      "kb_checklists=",
      "kb_reference=",
      "ui_manufacturer=Kestrow",
      "ui_type=KV-7",
      "ui_variation=KV-7 D Veldmark Air Lines",
      nullptr,  // description
      "atc_heavy=0",
      "atc_id=N40718",
      "atc_airline=Veldmark Air Lines",
      "atc_flight_number=718",
  };
  std::string text;
  // The index picks out the two computed entries, 5 and 11. Their table slots are null and must
  // not reach the append in the last branch, so adding or moving a line means adjusting both
  // numbers. For n = 4, entry 5 becomes "texture=4".
  for (int i = 0; i < 16; ++i) {
    if (i == 5) {
      text += "texture=" + std::to_string(n);
    } else if (i == 11) {
      text += "description=" + description;
    } else {
      text += lines[i];
    }
    text += eol;
  }
  return text;
}

// A search backwards from position 0 can match only at the start, so this is a prefix test. The
// rest of the question may change without breaking it.
bool IsTakeBackQuestion(const ui::ModalRequest& request) {
  return request.kind == ui::ModalKind::Confirmation &&
         request.text.rfind("The install did not complete", 0) == 0;
}

class InstallKeys : public ::testing::Test {
 protected:
  // The aircraft member is declared first, so its path is ready here. The data folder has to exist
  // already, since copy_file does not create directories.
  InstallKeys() { MakeData(aircraft.path() / "kv7-VAL-data"); }
  // The library and a repaint of one file: the run completes, and the keys stay.
  static void MakeData(const std::filesystem::path& data) {
    std::filesystem::copy_file(std::filesystem::path(UNZLIB_FOLDER) / "UNZLIB.DLL",
                               data / "UNZLIB.DLL");
    // The archive holds a single file, which is where "Files extracted: 1" in the finishing
    // message comes from.
    WriteFile(data / "kv7-VAL_files.zip", ZipBuilder().Add("kv7_t.bmp", "paint").Build());
  }
  // The answer goes to confirmations other than the take-back question. The configuration and the
  // recorder have to be in place before the forms are created, since creation reads the one and
  // may raise boxes through the other.
  void Start(const std::string& cfg, ui::TModalResult answer = ui::mrYes) {
    WriteFile(aircraft.path() / "Aircraft.cfg", cfg);
    boxes = std::make_unique<ModalRecorder>([this, answer](const ui::ModalRequest& request) {
      // Reads the gauge while the first message box is still up, which a check after the click
      // could not do. The negative start value marks "not yet captured", so later boxes leave the
      // reading alone.
      if (gaugeAtFirstBox < 0 && app::Form1 != nullptr && request.kind == ui::ModalKind::Message) {
        gaugeAtFirstBox = app::Form1->Gauge1->Progress();
      }
      // What was written stays, so that the keys can be read.
      if (IsTakeBackQuestion(request)) return ui::mrNo;
      return request.kind == ui::ModalKind::Confirmation ? answer : ui::mrOk;
    });
    application.CreateForm(app::Form1);
    application.CreateForm(app::Form2);
    // Drops boxes raised during creation, so tests count only those that follow the click.
    boxes->requests.clear();
  }
  std::string Cfg() { return ReadFile(aircraft.path() / "Aircraft.cfg"); }

  AircraftFolder aircraft{nullptr};
  TestApplication application;
  std::unique_ptr<ModalRecorder> boxes;
  // Stays -1 when no message box appears while Form1 exists.
  int gaugeAtFirstBox = -1;
};

// Holds four sections, numbered 0 to 3, so the next new slot is 4. Only one line break ends the
// text, which is why tests expect an extra "\r\n" before "[fltsim.4]".
constexpr char kThreeSections[] =
    "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=a\r\n\r\n[fltsim.2]\r\ntitle=b\r\n\r\n"
    "[fltsim.3]\r\ntitle=c\r\n";

TEST_F(InstallKeys, ANewSlotGetsItsSectionWithTheSixteenKeysInOrder) {
  Start(kThreeSections);
  ASSERT_EQ(app::Form1->State.SlotNumber, 4);
  app::Form1->Button1->Click();
  EXPECT_EQ(Cfg(), std::string(kThreeSections) + "\r\n[fltsim.4]\r\n" + SixteenKeys(4));
  EXPECT_EQ(app::Form1->State.TexturePath, ".\\texture.4");
  ASSERT_EQ(boxes->requests.size(), 1u);
  EXPECT_EQ(boxes->requests[0].text,
            "Install finished --> Files extracted: 1\nStart the simulator and pick \"KV-7 D "
            "Veldmark Air Lines\" in its aircraft list. The repaint's files are in texture.4.");
  // The gauge was already full when the finishing message came up, not just after it closed.
  EXPECT_EQ(gaugeAtFirstBox, 100);
  EXPECT_EQ(app::Form1->Gauge1->Progress(), 100);
  EXPECT_EQ(app::Form1->Label2->Caption(), "Install finished --> Files extracted: 1");
  EXPECT_FALSE(app::Form1->Button1->Enabled());
  // "Install" is disabled for good: a second press does nothing.
  std::string once = Cfg();
  std::size_t shown = boxes->requests.size();
  app::Form1->Button1->Click();
  EXPECT_EQ(Cfg(), once);
  EXPECT_EQ(boxes->requests.size(), shown);
}

TEST_F(InstallKeys, TheDescriptionIsStoredAsOneLineWithoutItsLineBreak) {
  Start(kThreeSections);
  std::string memo = app::Form1->Memo1->Text();
  ASSERT_EQ(memo.substr(memo.size() - 2), "\r\n");
  app::Form1->Button1->Click();
  // Cuts the two characters of the closing line break that the assertion above has confirmed.
  std::string line = memo.substr(0, memo.size() - 2);
  // Matching the neighbouring atc_heavy line as well proves that no blank or broken line follows
  // the description.
  EXPECT_NE(Cfg().find("\r\ndescription=" + line + "\r\natc_heavy=0\r\n"), std::string::npos);
}

TEST_F(InstallKeys, OverwritingASectionKeepsItsOtherKeysAndReplacesTheSixteen) {
  std::string cfg =
      "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=a\r\n\r\n"
      "[fltsim.2]\r\ntitle=old title\r\nsim=kv7mx\r\ntexture=old\r\n"
      "ui_variation=KV-7 D Veldmark Air Lines\r\nvisual_damage=1\r\n\r\n"
      "[fltsim.3]\r\ntitle=c\r\n";
  Start(cfg, ui::mrYes);
  // Slot 2 is chosen because its ui_variation equals the one being installed. Otherwise a new slot
  // 4 would be expected after sections 0 to 3.
  ASSERT_EQ(app::Form1->State.SlotNumber, 2);
  ASSERT_TRUE(app::Form1->State.OverwriteExisting);
  app::Form1->Button1->Click();
  std::string now = Cfg();
  std::string keys = SixteenKeys(2);
  // Keys already present keep their position: title gets its new value, texture stays "old", and
  // visual_damage, which is not among the sixteen, is untouched. Four of the sixteen are here, so
  // the other twelve are appended below.
  std::string inPlace =
      "title=Kestrow KV-7 D Veldmark Air Lines\r\nsim=kv7mx\r\ntexture=old\r\n"
      "ui_variation=KV-7 D Veldmark Air Lines\r\nvisual_damage=1\r\n";
  std::string expectedSection = "[fltsim.2]\r\n" + inPlace;
  // the keys that were missing follow the section's last key, in the run's order
  for (const char* added : {"model=", "panel=", "sound=", "kb_checklists=", "kb_reference=",
                            "ui_manufacturer=Kestrow", "ui_type=KV-7"}) {
    expectedSection += std::string(added) + "\r\n";
  }
  expectedSection += "description=" + app::Form1->Memo1->Lines().at(0) + "\r\n";
  for (const char* added : {"atc_heavy=0", "atc_id=N40718", "atc_airline=Veldmark Air Lines",
                            "atc_flight_number=718"}) {
    expectedSection += std::string(added) + "\r\n";
  }
  EXPECT_EQ(now, "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=a\r\n\r\n" + expectedSection +
                     "\r\n[fltsim.3]\r\ntitle=c\r\n");
  // The copy keeps its own folder, which no other section names.
  EXPECT_EQ(app::Form1->State.TexturePath, ".\\texture.old");
  EXPECT_EQ(app::Form1->Gauge1->Progress(), 100);
}

TEST_F(InstallKeys, ASectionLineAloneIsFilled) {
  std::string cfg =
      "[fltsim.0]\r\nsim=kv7mx\r\n[fltsim.1]\r\ntitle=a\r\n[fltsim.2]\r\n[GENERAL]\r\nx=1\r\n";
  Start(cfg);
  // A header with no keys under it counts as a free slot, so 2 is reused rather than a section 3
  // being added. The keys must land before "[GENERAL]", with no blank line inserted.
  ASSERT_EQ(app::Form1->State.SlotNumber, 2);
  app::Form1->Button1->Click();
  EXPECT_EQ(Cfg(), "[fltsim.0]\r\nsim=kv7mx\r\n[fltsim.1]\r\ntitle=a\r\n[fltsim.2]\r\n" +
                       SixteenKeys(2) + "[GENERAL]\r\nx=1\r\n");
}

TEST_F(InstallKeys, AReadOnlyAircraftCfgStopsAtTheFirstKeyWithTheErrorReport) {
  Start(kThreeSections);
  namespace fs = std::filesystem;
  // Done after Start, which has to write the file itself.
  fs::permissions(aircraft.path() / "Aircraft.cfg",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  app::Form1->Button1->Click();
  // One box only: the failure is reported without a take-back question, as nothing had been
  // written to take back.
  ASSERT_EQ(boxes->requests.size(), 1u);
  const ui::ModalRequest& report = boxes->requests[0];
  EXPECT_EQ(report.kind, ui::ModalKind::Box);
  EXPECT_EQ(report.icon, ui::BoxIcon::Error);
  EXPECT_EQ(report.caption, application.Title());
  // The path as the system's own windows show it, why, and what to do.
  EXPECT_EQ(report.text.rfind("Unable to write to " + os::ToNativePath(".\\Aircraft.cfg") +
                                  ".\n\nThe system refused the write: Aircraft.cfg is read-only",
                              0),
            0u)
      << report.text;
  EXPECT_NE(report.text.find("Nothing was changed."), std::string::npos);
  EXPECT_EQ(Cfg(), kThreeSections);
  // The status says what happened, and Install can be pressed again.
  EXPECT_EQ(app::Form1->Gauge1->Progress(), 0);
  EXPECT_EQ(app::Form1->Label2->Caption(), app::kNotInstalledStatus);
  EXPECT_TRUE(app::Form1->Button1->Enabled());
  EXPECT_TRUE(app::Form1->Button2->Enabled());
  // The key write fails before the texture folder is made.
  EXPECT_FALSE(std::filesystem::exists(aircraft.path() / "texture.4"));
  // The record of what the run was about to do goes with it.
  EXPECT_FALSE(std::filesystem::exists(aircraft.path() / "texture.4.kv7-VAL-install.txt"));
}

// A disk that is full when Aircraft.cfg is written: said as such, nothing changed.
class FullDiskEnv : public os::EnvWrapper {
 public:
  bool ReplaceFileContents(const std::string& path, const std::string& contents) override {
    // Only paths containing "Aircraft.cfg" in this exact case fail; other writes reach the real
    // implementation, so the run gets as far as the configuration.
    if (path.find("Aircraft.cfg") == std::string::npos) {
      return EnvWrapper::ReplaceFileContents(path, contents);
    }
    // The error code must be set before returning false, because the reported reason depends on
    // it.
    SetLastError(os::kErrorDiskFull);
    return false;
  }
};

TEST_F(InstallKeys, AFullDiskIsSaidAndInstallCanBePressedAgain) {
  Start(kThreeSections);
  // Start built the forms without the failing environment, so both are replaced by hand with Form1
  // taking it. Boxes from this second creation are cleared again below.
  delete app::Form2;
  delete app::Form1;
  FullDiskEnv full;
  app::Form1 = new app::TForm1(&application, &full);
  app::Form2 = new app::TForm2(&application);
  boxes->requests.clear();
  app::Form1->Button1->Click();
  ASSERT_EQ(boxes->requests.size(), 1u);
  EXPECT_NE(boxes->requests[0].text.find("\n\nThe disk is full: make room on it, then press "
                                         "Install again. Nothing was changed."),
            std::string::npos)
      << boxes->requests[0].text;
  EXPECT_EQ(Cfg(), kThreeSections);
  EXPECT_TRUE(app::Form1->Button1->Enabled());
  EXPECT_FALSE(std::filesystem::exists(aircraft.path() / "texture.4.kv7-VAL-install.txt"));
}

TEST_F(InstallKeys, ARealAircraftCfgKeepsEveryByteOutsideTheNewSection) {
  std::string original = ReadFile(std::string(AIRCRAFT_CFG_FIXTURES) + "/c208b.cfg");
  std::size_t sim = original.find("\r\nsim=C208ex\r\n");
  ASSERT_NE(sim, std::string::npos);
  // The searched text is 14 characters: 10 for the key and 2 for each line break. The replacement
  // is 13, and later comparisons use this edited text, not the fixture file.
  original.replace(sim, 14, "\r\nsim=kv7mx\r\n");
  Start(original);
  ASSERT_EQ(app::Form1->State.SlotNumber, 7);
  app::Form1->Button1->Click();
  std::string now = Cfg();
  ASSERT_EQ(now.compare(0, original.size(), original), 0);
  std::string added = now.substr(original.size());
  std::string section = "[fltsim.7]\r\n" + SixteenKeys(7);
  // Guards the subtractions below, which would wrap around if less than a whole section had been
  // added.
  ASSERT_GE(added.size(), section.size());
  EXPECT_EQ(added.substr(added.size() - section.size()), section);
  // Whatever stands between the old text and the new header may only be line breaks; their number
  // is left open.
  EXPECT_EQ(added.substr(0, added.size() - section.size()).find_first_not_of("\r\n"),
            std::string::npos);
}

TEST_F(InstallKeys, NamesMatchInAnyLetterCase) {
  // Aircraft.cfg files are often published in lower case, and folders get renamed.
  std::filesystem::remove_all(aircraft.path() / "kv7-VAL-data");
  std::filesystem::create_directory(aircraft.path() / "KV7-VAL-DATA");
  MakeData(aircraft.path() / "KV7-VAL-DATA");
  WriteFile(aircraft.path() / "aircraft.cfg", kThreeSections);
  boxes = std::make_unique<ModalRecorder>([](const ui::ModalRequest& request) {
    return IsTakeBackQuestion(request) ? ui::mrNo : ui::mrOk;
  });
  application.CreateForm(app::Form1);
  application.CreateForm(app::Form2);
  EXPECT_TRUE(boxes->requests.empty());
  ASSERT_TRUE(app::Form1->Button1->Enabled());
  app::Form1->Button1->Click();
  // The file there was written, under its own name: no second one came.
  std::vector<std::string> names;
  // Lists the names as stored, since an existence check on a case-insensitive file system would
  // accept either spelling.
  for (const auto& entry : std::filesystem::directory_iterator(aircraft.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "aircraft.cfg"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Aircraft.cfg"), 0);
  EXPECT_EQ(ReadFile(aircraft.path() / "aircraft.cfg"),
            std::string(kThreeSections) + "\r\n[fltsim.4]\r\n" + SixteenKeys(4));
}

}  // namespace
