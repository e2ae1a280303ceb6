/*
 * Exercises the application's services from outside: the title made from a program path, the
 * report shown for an escaping error, the end of the application, pending messages and the screen
 * cursor. Tests that touch the running program make a TestApplication first and let it live for
 * the whole test. Requests for boxes are read back from a ModalRecorder, and RunLater queues work
 * before the call whose loop is to dispatch it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Desktop.h"
#include "Later.h"
#include "ModalRecorder.h"
#include "TestApplication.h"
#include "ui/Application.h"
#include "ui/Cursor.h"
#include "ui/Exception.h"
#include "ui/HandlerGuard.h"
#include "ui/MessageBoxes.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::TestApplication;

// The folder goes first, with either slash, then everything from the first dot of what remains.
// "KV7.Setup.exe" is cut to "KV7", keeps its K and lowers the rest to "Kv7"; in "./a.b.c" the
// folder's dot does not count, so "a" is left.
TEST(ApplicationTitle, IsTheProgramNameWithoutFolderAndExtensionInLowerCaseAfterTheFirst) {
  struct Case {
    const char* file;
    const char* title;
  } cases[] = {
      {"/opt/sim/kv7-VAL-Install", "kv7-val-install"},
      {"C:\\FS\\Kv7-VAL-Install.exe", "Kv7-val-install"},
      {"KV7.Setup.exe", "Kv7"},
      {"./a.b.c", "a"},
      {"noext", "noext"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::TitleFromProgramFile(c.file), c.title) << c.file;
}

TEST(ApplicationTitle, ComesFromTheRunningProgram) {
  TestApplication application;
  EXPECT_EQ(application.Title(), ui::TitleFromProgramFile(testing_support::ProgramFile()));
  EXPECT_EQ(application.Title(), "ui_tests");
}

// The order is that of the character codes. The full stop is 46: "!" (33) and the blank (32) come
// before it and add nothing, "/" (47) and "7" (55) come after it and do. An empty message has no
// last character and stays empty.
TEST(DefaultErrorReport, AddsAFullStopWhenTheLastCharacterComesAfterIt) {
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Unable to write to .\\Aircraft.cfg", "Unable to write to .\\Aircraft.cfg."},
      {"Disk full!", "Disk full!"},
      {"Ends in a full stop.", "Ends in a full stop."},
      {"Ends in a blank ", "Ends in a blank "},
      {"Number 7", "Number 7."},  // digits come after the full stop
      {"Path a/", "Path a/."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::WithReportFullStop(c.message), c.shown) << c.message;
}

TEST(HandlerGuard, ShowsTheEscapingErrorInTheDefaultReportAndGoesOn) {
  TestApplication application;
  ModalRecorder boxes;
  bool after = false;
  ui::RunGuarded([] { throw ui::Exception("Unable to write to .\\Aircraft.cfg"); });
  ui::RunGuarded([] { throw std::runtime_error("plain failure!"); });
  // An int carries no message to read, so the report falls back to a fixed text.
  ui::RunGuarded([] { throw 42; });
  ui::RunGuarded([&] { after = true; });
  EXPECT_TRUE(after);
  // Stops the test here on a wrong count, since the lines below index into the requests.
  ASSERT_EQ(boxes.requests.size(), 3u);
  const ui::ModalRequest& report = boxes.requests[0];
  EXPECT_EQ(report.kind, ui::ModalKind::Box);
  EXPECT_EQ(report.caption, "ui_tests");
  EXPECT_EQ(report.icon, ui::BoxIcon::Error);
  EXPECT_EQ(report.text, "Unable to write to .\\Aircraft.cfg.");
  ASSERT_EQ(report.buttons.size(), 1u);
  EXPECT_EQ(report.buttons[0].caption, "OK");
  EXPECT_EQ(boxes.requests[1].text, "plain failure!");
  EXPECT_EQ(boxes.requests[2].text, "Unknown error.");
}

TEST(Termination, EveryModalRunReturnsAtOnceAfterTheApplicationWasAskedToEnd) {
  TestApplication application;
  ModalRecorder boxes;
  EXPECT_FALSE(application.Terminated());
  application.Terminate();
  EXPECT_TRUE(application.Terminated());
  ui::ShowMessage("never seen");
  EXPECT_EQ(ui::ConfirmQuestion("never asked?"), ui::mrCancel);
  EXPECT_TRUE(boxes.requests.empty());
  // Without a responder too: no real box comes up to wait for.
  ui::ModalResponder saved = ui::SetModalResponder(nullptr);
  // Should a real box come up after all, this closes it, so the fault shows as acted and does not
  // leave the test waiting.
  testing_support::WhenModal watch(
      [](ui::TWindowHandle box) { testing_support::CloseFromTitleBar(box); }, 2000);
  ui::ShowMessage("still never seen");
  EXPECT_FALSE(watch.acted);
  ui::SetModalResponder(saved);
}

TEST(Termination, RunReturnsWhenTheApplicationEndsWhileItRuns) {
  TestApplication application;
  // Queued before Run, which does not return until something inside its loop ends the application.
  testing_support::RunLater(0, [&] { application.Terminate(); });
  application.Run();
  EXPECT_TRUE(application.Terminated());
}

TEST(Termination, ProcessMessagesDispatchesWhatIsPending) {
  TestApplication application;
  bool ran = false;
  // A delay of 0 posts a message at once, so a single pass over the queue finds it; a timer might
  // not be due yet.
  testing_support::RunLater(0, [&] { ran = true; });
  application.ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST(ScreenCursor, HourGlassAndBack) {
  TestApplication application;
  EXPECT_EQ(ui::ScreenCursor(), ui::crDefault);
  ui::SetScreenCursor(ui::crHourGlass);
  EXPECT_EQ(ui::ScreenCursor(), ui::crHourGlass);
  EXPECT_TRUE(testing_support::HourGlassShown());
  // Also leaves the cursor as the first check of this test expects to find it.
  ui::SetScreenCursor(ui::crDefault);
  EXPECT_EQ(ui::ScreenCursor(), ui::crDefault);
  EXPECT_FALSE(testing_support::HourGlassShown());
}

}  // namespace
