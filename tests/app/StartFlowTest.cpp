#include <QTest>
#include <QTimer>

#include "ModalAnswers.h"
#include "QtImages.h"
#include "WindowFixture.h"

namespace {

using testing_support::ImageOf;
using testing_support::ModalRecorder;
using testing_support::WhenModal;
using StartFlow = testing_support::Windows;

// What the main window looks like once the message loop runs.
struct MainWindowState {
  bool seen = false;
  bool visible = false;
  bool welcomeVisible = true;
  QImage image23;
};

// Runs the message loop; once the main window is up and the welcome window gone, notes the
// main window's state and presses its "Cancel", which must end the loop. A watchdog ends it
// after five seconds all the same.
MainWindowState RunAndCancel(ui::TApplication& application) {
  MainWindowState state;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!app::Form1->Visible() || app::Form2->Visible()) return;
    poll.stop();
    state.seen = true;
    state.visible = app::Form1->Visible();
    state.welcomeVisible = app::Form2->Visible();
    state.image23 = ImageOf(app::Form1->Image23->Picture());
    app::Form1->Button2->Click();
  });
  poll.start();
  bool watchdogFired = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    watchdogFired = true;
    application.Terminate();
  });
  watchdog.start(5000);
  application.Run();
  EXPECT_FALSE(watchdogFired);
  return state;
}

TEST_F(StartFlow, NextCopiesTheSetupIconAndLeadsToTheMainWindow) {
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
  QImage icon = ImageOf(app::Form2->Image2->Picture());
  EXPECT_FALSE(state.image23.isNull());
  EXPECT_EQ(state.image23, icon);
  // a copy: what becomes of one picture leaves the welcome window's as it is
  ui::TBitmap copied = app::Form1->Image23->Picture();
  copied.Canvas().FillRect(0, 0, copied.Width(), copied.Height());
  EXPECT_EQ(ImageOf(app::Form2->Image2->Picture()), icon);
  EXPECT_FALSE(app::Form2->Image2->Picture().Empty());
  EXPECT_TRUE(application.Terminated());
}

TEST_F(StartFlow, TheWelcomeWindowsCloseBoxLeadsToTheMainWindowWithoutTheIcon) {
  ModalRecorder answers([&](const ui::ModalRequest&) {
    app::Form2->Widget()->close();
    return ui::mrNone;
  });
  MainWindowState state = RunAndCancel(application);
  EXPECT_TRUE(state.visible);
  EXPECT_TRUE(state.image23.isNull());
  EXPECT_TRUE(application.Terminated());
}

TEST_F(StartFlow, CancelInTheWelcomeWindowEndsTheProgramWithoutTheMainWindow) {
  ModalRecorder answers([&](const ui::ModalRequest&) {
    app::Form2->Button1->Click();
    return ui::mrNone;
  });
  bool loopRan = false;
  QTimer::singleShot(0, [&] {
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
  QPoint welcomeCentre;
  WhenModal when([&](QWidget* window) {
    EXPECT_EQ(window, app::Form2->Widget());
    welcomeCentre = window->geometry().center();
    QTest::mouseClick(app::Form2->Button2->Widget(), Qt::LeftButton);
  });
  MainWindowState state = RunAndCancel(application);
  EXPECT_TRUE(when.acted);
  QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((welcomeCentre - screenCentre).manhattanLength(), 4);
  EXPECT_TRUE(state.visible);
  EXPECT_FALSE(state.image23.isNull());
}

TEST_F(StartFlow, EnterInTheRealWelcomeWindowPressesNext) {
  WhenModal when([&](QWidget* window) { QTest::keyClick(window, Qt::Key_Return); });
  MainWindowState state = RunAndCancel(application);
  EXPECT_TRUE(when.acted);
  EXPECT_FALSE(state.image23.isNull());
}

}  // namespace
