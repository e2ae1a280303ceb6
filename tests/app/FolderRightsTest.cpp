// A folder the program may not write in, found before anything is written: the installer and
// the remover offer to start again with administrator rights where the system can, and
// otherwise say why nothing can be done; either way the folder stays as it was.
#include <gtest/gtest.h>

#include <map>

#include "ModalRecorder.h"
#include "ProtectedFolderEnv.h"
#include "WindowFixture.h"
#include "app/install/MainForm.h"
#include "app/remove/Remover.h"
#include "os/PathTests.h"

namespace {

using testing_support::AircraftFolder;
using testing_support::ModalRecorder;
using testing_support::ProtectedFolderEnv;
using testing_support::ReadFile;
using testing_support::TestApplication;
using testing_support::WriteFile;

namespace fs = std::filesystem;

// An installed copy, so that the installer would otherwise ask whether to overwrite it.
constexpr char kInstalledCfg[] =
    "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=Kestrow KV-7 D Veldmark Air Lines\r\n"
    "texture=1\r\nui_variation=KV-7 D Veldmark Air Lines\r\n";

// Every file under the folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    files[fs::relative(entry.path(), folder).string()] =
        entry.is_regular_file() ? ReadFile(entry.path()) : "<folder>";
  }
  return files;
}

struct Case {
  const char* name;
  bool offersElevation;
  ui::TModalResult answer;  // to our question
  bool acceptsPrompt;       // the system's prompt
  int elevatedStarts;
  bool ends;  // this copy ends, the elevated one took over
  const char* status;
};

const Case kCases[] = {
    {"elevation accepted", true, ui::mrYes, true, 1, true, nullptr},
    {"the system's prompt declined", true, ui::mrYes, false, 1, false,
     "Error-No write access: start as administrator !"},
    {"our question answered No", true, ui::mrNo, false, 0, false,
     "Error-No write access: start as administrator !"},
    {"our question cancelled", true, ui::mrCancel, false, 0, false,
     "Error-No write access: start as administrator !"},
    {"no elevation on this system", false, ui::mrYes, false, 0, false,
     "Error-No write access to this folder !"},
};

// The system as the case has it, and the user answering our question as the case says.
struct ProtectedRun {
  explicit ProtectedRun(const Case& c)
      : boxes([&c](const ui::ModalRequest& request) {
          return request.kind == ui::ModalKind::Confirmation ? c.answer : ui::mrOk;
        }) {
    env.offersElevation = c.offersElevation;
    env.acceptsPrompt = c.acceptsPrompt;
  }
  ProtectedFolderEnv env;
  ModalRecorder boxes;
};

constexpr char kInstallerQuestion[] =
    "This folder is protected: the installer needs administrator rights to write Aircraft.cfg "
    "and the texture folder here.\n\nStart the installer again with administrator rights?";
// Says how to get the right, in the platform's words.
constexpr char kNoRightsMessage[] =
    "Error: Cant write in this folder !!! The installer needs the right to write Aircraft.cfg "
    "and the texture folder here, which this user does not have. "
#ifdef _WIN32
    "Ask the computer's administrator to give you that right (the folder's Properties, "
    "Security)"
#else
    "Give yourself that right (chmod u+w on the folder) or ask its owner to"
#endif
    ", then start the installer again. Nothing was changed.";

TEST(FolderRights, TheInstallerAsksBeforeAnyWriteAndDecliningWritesNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AircraftFolder aircraft(kInstalledCfg);
    const auto before = Contents(aircraft.path());
    ProtectedRun run(c);
    ProtectedFolderEnv& env = run.env;
    const ModalRecorder& boxes = run.boxes;
    TestApplication application;
    app::Form1 = new app::TForm1(&application, &env);
    application.CreateForm(app::Form2);

    ASSERT_EQ(boxes.requests.size(), 1u) << "one box, and no question about the slot";
    EXPECT_EQ(boxes.requests[0].text, c.offersElevation ? kInstallerQuestion : kNoRightsMessage);
    EXPECT_EQ(boxes.requests[0].kind,
              c.offersElevation ? ui::ModalKind::Confirmation : ui::ModalKind::Box);
    EXPECT_EQ(boxes.requests[0].icon,
              c.offersElevation ? ui::BoxIcon::Question : ui::BoxIcon::Error);
    EXPECT_EQ(env.elevatedStarts, c.elevatedStarts);
    EXPECT_EQ(application.Terminated(), c.ends);
    EXPECT_FALSE(app::Form1->Button1->Enabled());
    if (c.status != nullptr) {
      EXPECT_EQ(app::Form1->Label2->Caption(), c.status);
    }
    EXPECT_EQ(app::Form1->State.SlotNumber, 0);
    // Install cannot be pressed; had the run gone on, a key or a folder would show here.
    app::Form1->Button1->Click();
    EXPECT_EQ(Contents(aircraft.path()), before);
  }
}

TEST(FolderRights, TheRemoverAsksBeforeAnyWriteAndDecliningWritesNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AircraftFolder aircraft(kInstalledCfg);
    fs::create_directory(aircraft.path() / "texture.1");
    WriteFile(aircraft.path() / "texture.1" / "kv7_t.bmp", "paint");
    const auto before = Contents(aircraft.path());
    ProtectedRun run(c);
    ProtectedFolderEnv& env = run.env;
    const ModalRecorder& boxes = run.boxes;
    app::RunRemover(&env);
    ASSERT_EQ(boxes.requests.size(), 1u) << "one box, and no question about the removal";
    EXPECT_NE(boxes.requests[0].text.find(c.offersElevation
                                              ? "Start the remover again with administrator rights?"
                                              : "The remover needs the right to write"),
              std::string::npos)
        << boxes.requests[0].text;
    EXPECT_EQ(env.elevatedStarts, c.elevatedStarts);
    EXPECT_EQ(Contents(aircraft.path()), before);
  }
}

TEST(FolderRights, AWritableFolderIsToldApartWithoutLeavingAFile) {
  AircraftFolder aircraft;
  // A test file of an earlier run that was cut short takes one name, not the check.
  WriteFile(aircraft.path() / "kv7-VAL-write-test-0.tmp", "");
  const auto before = Contents(aircraft.path());
  EXPECT_TRUE(os::IsWritableFolder(*os::Env::Default(), "."));
  EXPECT_EQ(Contents(aircraft.path()), before);
  ProtectedFolderEnv protectedFolder;
  EXPECT_FALSE(os::IsWritableFolder(protectedFolder, "."));
  EXPECT_FALSE(os::IsWritableFolder(*os::Env::Default(), ".\\no such folder"));
}

}  // namespace
