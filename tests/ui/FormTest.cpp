/*
 * Tests forms from the outside, as a user meets them: how a modal run ends, where the keyboard
 * starts, and how border and position settings look on the real window. ShowModal does not return
 * until its run ends, so a test first sets up a ModalRecorder or a WhenModal, whose act works the
 * dialog during the run. The result is checked after ShowModal returns. Most tests share one small
 * dialog, and several of them rely on its tab order.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Desktop.h"
#include "ModalRecorder.h"
#include "TestApplication.h"
#include "ui/Form.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::TestApplication;
using testing_support::WhenModal;
using namespace testing_support;

// A small dialog: an edit-less window with OK (default) and Cancel (cancel) buttons.
struct Dialog : ui::TForm {
  explicit Dialog(ui::TComponent* owner) : ui::TForm(owner) {
    SetCaption("Dialog");
    SetClientSize(200, 100);
    SetBorderStyle(ui::TBorderStyle::bsDialog);
    SetPosition(ui::TPosition::poScreenCenter);
    Ok = new ui::TButton(this, this);
    Ok->SetBounds(20, 60, 75, 25);
    Ok->SetCaption("OK");
    Ok->SetDefault(true);
    Ok->ModalResult = ui::mrOk;
    // Cancel comes first in tab order although it is made second, so the focus and the default
    // button differ. The tests tell a press of the focused button (mrCancel) from a press of the
    // default one (mrOk) by this; swapping the two orders breaks them.
    Ok->SetTabOrder(1);
    Cancel = new ui::TButton(this, this);
    Cancel->SetBounds(105, 60, 75, 25);
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    Cancel->ModalResult = ui::mrCancel;
    Cancel->SetTabOrder(0);
    OnShow = [this](ui::TObject*) { ++shows; };
  }
  ui::TButton* Ok;
  ui::TButton* Cancel;
  int shows = 0;
};

TEST(ModalWindow, TheResponderWorksTheWindowAndItsButtonSetsTheResult) {
  TestApplication application;
  Dialog dialog(&application);
  ModalRecorder answers([&](const ui::ModalRequest& request) {
    EXPECT_EQ(request.window, &dialog);
    EXPECT_TRUE(dialog.Visible());
    EXPECT_TRUE(dialog.Modal());
    // The responder itself answers mrNone, so the mrOk expected below can only come from the
    // button's ModalResult.
    dialog.Ok->Click();
    return ui::mrNone;
  });
  EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
  EXPECT_EQ(dialog.shows, 1);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());
}

TEST(ModalWindow, ARealRunEndsWithTheButtonsAndKeys) {
  TestApplication application;
  Dialog dialog(&application);
  // The keys come once the window holds the keyboard, as a user's do.
  struct Case {
    std::function<void(ui::TWindowHandle)> act;
    ui::TModalResult result;
    testing_support::ModalReady ready;
  } cases[] = {
      {[](ui::TWindowHandle window) { PressKey(window, Key::Escape); }, ui::mrCancel,
       testing_support::ModalReady::Keyboard},
      // Focus starts on the first control in tab order, Cancel; Enter presses that button.
      {[](ui::TWindowHandle window) { PressKey(window, Key::Return); }, ui::mrCancel,
       testing_support::ModalReady::Keyboard},
      {[&](ui::TWindowHandle) { dialog.Ok->Click(); }, ui::mrOk,
       testing_support::ModalReady::Shown},
      {[](ui::TWindowHandle window) { CloseFromTitleBar(window); }, ui::mrCancel,
       testing_support::ModalReady::Shown},
  };
  // One dialog serves all four runs, so a result or a visible state left over from one run would
  // show in the next. The WhenModal is made anew inside the loop, and its destructor stops both
  // timers before the next run starts.
  for (Case& c : cases) {
    WhenModal when(
        [&](ui::TWindowHandle window) {
          EXPECT_EQ(window, dialog.Widget());
          c.act(window);
        },
        5000, c.ready);
    EXPECT_EQ(dialog.ShowModal(), c.result);
    // The result alone proves little: the watchdog's WM_CLOSE also ends a run, and a close from
    // the title bar is expected to give mrCancel too. This shows that the act ran.
    EXPECT_TRUE(when.acted);
    EXPECT_FALSE(dialog.Visible());
  }
}

// Dark pixels in the band just inside a control's top edge, across its middle half: where a
// button shows that it has the keyboard, above its caption.
int DarkPixelsInsideTheTopEdge(ui::TWindowHandle control, int width) {
  int dark = 0;
  // For a width of 75 the band is x 18 to 55 in rows 2 to 5, 152 pixels in all. Starting at row 2
  // leaves out the button's outer edge.
  for (int y = 2; y <= 5; ++y) {
    for (int x = width / 4; x < width * 3 / 4; ++x) {
      ui::TColor colour = ShownPixel(control, x, y);
      // Dark means all three channels below 0x60. A point outside the control comes back as
      // CLR_INVALID, whose channels are all 0xFF, so it is never counted.
      if ((colour & 0xFF) < 0x60 && ((colour >> 8) & 0xFF) < 0x60 &&
          ((colour >> 16) & 0xFF) < 0x60) {
        ++dark;
      }
    }
  }
  return dark;
}

// The button with the keyboard shows a dotted frame inside its face, as on Windows; the other
// shows none.
TEST(ModalWindow, TheButtonWithTheKeyboardShowsAFocusFrame) {
  TestApplication application;
  Dialog dialog(&application);
  WhenModal when(
      [&](ui::TWindowHandle window) {
        // A failed ASSERT leaves only this lambda, before Escape is sent; the dialog then stays up
        // until the watchdog closes it.
        ASSERT_EQ(FocusedIn(window), dialog.Cancel->Widget());
        EXPECT_GT(DarkPixelsInsideTheTopEdge(dialog.Cancel->Widget(), 75), 5);
        EXPECT_EQ(DarkPixelsInsideTheTopEdge(dialog.Ok->Widget(), 75), 0);
        PressKey(window, Key::Escape);
      },
      5000, testing_support::ModalReady::Keyboard);
  dialog.ShowModal();
  EXPECT_TRUE(when.acted);
}

TEST(ModalWindow, EnterPressesTheDefaultButtonWhenNoButtonHasTheFocus) {
  TestApplication application;
  Dialog dialog(&application);
  // With the focus on Cancel, Enter would give mrCancel, as in the run above. Both buttons must
  // therefore refuse the focus for the key to reach the window itself and fall to the default
  // button.
  dialog.Cancel->SetTabOrder(-1);
  TakeNoFocus(dialog.Cancel->Widget());
  TakeNoFocus(dialog.Ok->Widget());
  WhenModal when([](ui::TWindowHandle window) { PressKey(window, Key::Enter); });
  EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
}

TEST(Windows, ClosingTheMainWindowAsksTheApplicationToEndAndKeepsItOnTheScreen) {
  TestApplication application;
  Dialog* main = nullptr;
  application.CreateForm(main);
  Dialog* other = nullptr;
  application.CreateForm(other);
  EXPECT_EQ(application.MainForm(), main);
  other->Show();
  other->Close();
  EXPECT_FALSE(other->Visible());
  EXPECT_FALSE(application.Terminated());
  main->Show();
  // The close command is sent, not posted, so it has been handled when the call returns and no
  // message loop is needed here.
  CloseFromTitleBar(main->Widget());
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(main->Visible());
}

TEST(Windows, BorderSettingsBecomeWindowFlagsAndSizeRules) {
  TestApplication application;
  ui::TForm fixed(&application);
  fixed.SetClientSize(371, 147);
  fixed.SetBorderStyle(ui::TBorderStyle::bsSingle);
  fixed.SetBorderIcons(ui::biMinimize | ui::biMaximize);
  FrameButtons buttons = FrameButtonsOf(fixed.Widget());
  EXPECT_FALSE(buttons.close);
  EXPECT_TRUE(buttons.minimize);
  EXPECT_TRUE(buttons.maximize);
  EXPECT_TRUE(FixedSize(fixed.Widget()));
  // The border style was set after the client size, so this checks that a change of frame leaves
  // the inner size as asked.
  EXPECT_EQ(fixed.ClientWidth(), 371);
  EXPECT_EQ(fixed.ClientHeight(), 147);

  ui::TForm sizeable(&application);
  sizeable.SetClientSize(300, 200);
  sizeable.SetBorderStyle(ui::TBorderStyle::bsSizeable);
  sizeable.SetBorderIcons(ui::biSystemMenu);
  buttons = FrameButtonsOf(sizeable.Widget());
  EXPECT_TRUE(buttons.close);
  EXPECT_FALSE(buttons.minimize);
  EXPECT_FALSE(FixedSize(sizeable.Widget()));
}

TEST(Windows, AScreenCentredWindowIsShownInTheMiddleOfTheScreen) {
  TestApplication application;
  Dialog dialog(&application);
  dialog.Show();
  ScreenRect screen = WorkArea();
  ScreenRect window = FrameOnScreen(dialog.Widget());
  // One pixel of slack allows for the rounding when an odd size is halved.
  EXPECT_LE(std::abs(window.CentreX() - screen.CentreX()), 1);
  EXPECT_LE(std::abs(window.CentreY() - screen.CentreY()), 1);
  EXPECT_EQ(FocusedIn(dialog.Widget()), dialog.Cancel->Widget());
}

}  // namespace

namespace {

TEST(Windows, AnUnownedControlOutlivesThePanelItStoodIn) {
  TestApplication application;
  auto* panel = new ui::TPanel(nullptr, nullptr);
  auto* label = new ui::TLabel(nullptr, panel);
  label->SetCaption("inside");
  EXPECT_EQ(label->Parent(), panel);
  delete panel;
  // The label's own widget is still there to be used and deleted.
  EXPECT_EQ(label->Parent(), nullptr);
  label->SetCaption("after");
  EXPECT_EQ(label->Caption(), "after");
  // With no owner given, the label is the test's own to delete.
  delete label;
}

}  // namespace
