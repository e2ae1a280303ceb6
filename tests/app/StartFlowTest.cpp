#include "Desktop.h"
#include "Later.h"
#include "ModalRecorder.h"
#include "WindowFixture.h"

namespace {

using namespace testing_support;
using testing_support::ModalRecorder;
using testing_support::WhenModal;
using StartFlow = testing_support::Windows;

// What the main window looks like once the message loop runs.
struct MainWindowState {
  // The starting values are those that fail the checks, so a main window that never appears cannot
  // pass for a good one.
  bool seen = false;
  bool visible = false;
  bool welcomeVisible = true;
  ui::TBitmap image23;
};

// Runs the message loop; once the main window is up and the welcome window gone, notes the
// main window's state and presses its "Cancel", which must end the loop. A watchdog ends it
// after five seconds all the same.
MainWindowState RunAndCancel(ui::TApplication& application) {
  MainWindowState state;
  // Returning false asks for another round in 10 ms, returning true ends the polling. The state is
  // noted before the click, because the click ends the loop.
  Every poll(10, [&] {
    if (!app::Form1->Visible() || app::Form2->Visible()) return false;
    state.seen = true;
    state.visible = app::Form1->Visible();
    state.welcomeVisible = app::Form2->Visible();
    state.image23 = app::Form1->Image23->Picture();
    app::Form1->Button2->Click();
    return true;
  });
  bool watchdogFired = false;
  Every watchdog(5000, [&] {
    watchdogFired = true;
    application.Terminate();
    return true;
  });
  application.Run();
  EXPECT_FALSE(watchdogFired);
  return state;
}

TEST_F(StartFlow, NextCopiesTheSetupIconAndLeadsToTheMainWindow) {
  // Starts as true so that the check also fails if the welcome window never asks.
  bool mainShownBeforeWelcomeClosed = true;
  ModalRecorder answers([&](const ui::ModalRequest& request) {
    EXPECT_EQ(request.window, app::Form2);
    mainShownBeforeWelcomeClosed = app::Form1->Visible();
    app::Form2->Button2->Click();
    return ui::mrNone;
  });
  MainWindowState state = RunAndCancel(application);
  ASSERT_EQ(answers.requests.size(), 1u);
  EXPECT_FALSE(mainShownBeforeWelcomeClosed);
  EXPECT_TRUE(state.seen);
  EXPECT_TRUE(state.visible);
  EXPECT_FALSE(state.welcomeVisible);
  ui::TBitmap icon = app::Form2->Image2->Picture();
  EXPECT_FALSE(state.image23.Empty());
  EXPECT_TRUE(SamePicture(state.image23, icon));
  // a copy: what becomes of one picture leaves the welcome window's as it is
  ui::TBitmap copied = app::Form1->Image23->Picture();
  // Painting over the fetched picture would show in the welcome window too if the two shared their
  // pixels.
  copied.Canvas().FillRect(0, 0, copied.Width(), copied.Height());
  EXPECT_TRUE(SamePicture(app::Form2->Image2->Picture(), icon));
  EXPECT_FALSE(app::Form2->Image2->Picture().Empty());
  EXPECT_TRUE(application.Terminated());
}

TEST_F(StartFlow, TheWelcomeWindowsCloseBoxLeadsToTheMainWindowWithoutTheIcon) {
  ModalRecorder answers([&](const ui::ModalRequest&) {
    CloseFromTitleBar(app::Form2->Widget());
    return ui::mrNone;
  });
  MainWindowState state = RunAndCancel(application);
  EXPECT_TRUE(state.visible);
  // Closing moves on just as "Next" does, but the icon is copied only by "Next", so the picture
  // stays empty.
  EXPECT_TRUE(state.image23.Empty());
  EXPECT_TRUE(application.Terminated());
}

TEST_F(StartFlow, CancelInTheWelcomeWindowEndsTheProgramWithoutTheMainWindow) {
  ModalRecorder answers([&](const ui::ModalRequest&) {
    app::Form2->Button1->Click();
    return ui::mrNone;
  });
  bool loopRan = false;
  // Queued before Run, this would fire as soon as messages were handled. It proves that the loop
  // is not entered, and ends it if it is.
  RunLater(0, [&] {
    loopRan = true;
    application.Terminate();
  });
  application.Run();
  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(loopRan);
  EXPECT_FALSE(app::Form1->Visible());
  EXPECT_FALSE(app::Form2->Visible());
}

TEST_F(StartFlow, TheRealWelcomeWindowIsCentredAndItsNextButtonWorks) {
  ScreenRect welcome;
  WhenModal when([&](ui::TWindowHandle window) {
    EXPECT_EQ(window, app::Form2->Widget());
    welcome = FrameOnScreen(window);
    ClickWithMouse(app::Form2->Button2->Widget());
  });
  MainWindowState state = RunAndCancel(application);
  EXPECT_TRUE(when.acted);
  ScreenRect screen = WorkArea();
  // The distances across and down are added: 2 and 2 pass, 3 and 2 do not.
  EXPECT_LE(std::abs(welcome.CentreX() - screen.CentreX()) +
                std::abs(welcome.CentreY() - screen.CentreY()),
            4);
  EXPECT_TRUE(state.visible);
  EXPECT_FALSE(state.image23.Empty());
}

TEST_F(StartFlow, EnterInTheRealWelcomeWindowPressesNext) {
  WhenModal when([&](ui::TWindowHandle window) { PressKey(window, Key::Return); });
  MainWindowState state = RunAndCancel(application);
  EXPECT_TRUE(when.acted);
  // The icon tells "Next" from a mere closing, which would leave the picture empty.
  EXPECT_FALSE(state.image23.Empty());
}

// Esc closes the welcome window as its close box does: the main window comes, without the icon.
TEST_F(StartFlow, EscInTheRealWelcomeWindowClosesItAsItsCloseBox) {
  WhenModal when([&](ui::TWindowHandle window) { PressKey(window, Key::Escape); });
  MainWindowState state = RunAndCancel(application);
  EXPECT_TRUE(when.acted);
  EXPECT_TRUE(state.visible);
  EXPECT_TRUE(state.image23.Empty());
}

}  // namespace
