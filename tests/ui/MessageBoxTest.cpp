/*
 * Checks message boxes at two levels. A ModalRecorder answers each request from its lambda and
 * keeps it, so the first test can compare captions, icons and buttons as data. The later tests let
 * the real box open and work it from a WhenModal action with keys, button presses or the title
 * bar. Either helper has to exist before the call that shows a box, because that call returns only
 * with an answer.
 */
#include <gtest/gtest.h>

#include "Desktop.h"
#include "ModalRecorder.h"
#include "TestApplication.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/MessageBoxes.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::TestApplication;
using testing_support::WhenModal;
using namespace testing_support;

// Keeps the order of the buttons, so comparing the result checks their order as well as their
// captions.
std::vector<std::string> Captions(const ui::ModalRequest& request) {
  std::vector<std::string> captions;
  for (const ui::ModalButton& button : request.buttons) captions.push_back(button.caption);
  return captions;
}

TEST(MessageBoxes, TheRequestsCarryCaptionIconAndButtons) {
  TestApplication application;
  // Answers mrNo to all three requests; ConfirmQuestion below has to hand that answer back
  // unchanged.
  ModalRecorder boxes([](const ui::ModalRequest&) { return ui::mrNo; });
  ui::ShowMessage("Error: Cant find Aircraft.cfg file !!!");
  EXPECT_EQ(ui::ConfirmQuestion("Overwrite it?"), ui::mrNo);
  ui::ShowMessageBox("Insert the last disk", "", ui::BoxButtons::OkCancel, ui::BoxIcon::Error);

  // Stops the test here on a wrong count, since the lines below index into the recorded requests.
  ASSERT_EQ(boxes.requests.size(), 3u);
  const ui::ModalRequest& plain = boxes.requests[0];
  EXPECT_EQ(plain.kind, ui::ModalKind::Message);
  EXPECT_EQ(plain.caption, "ui_tests");
  EXPECT_EQ(plain.icon, ui::BoxIcon::None);
  EXPECT_EQ(plain.text, "Error: Cant find Aircraft.cfg file !!!");
  EXPECT_EQ(Captions(plain), std::vector<std::string>{"OK"});

  const ui::ModalRequest& question = boxes.requests[1];
  EXPECT_EQ(question.kind, ui::ModalKind::Confirmation);
  EXPECT_EQ(question.caption, "Confirm");
  EXPECT_EQ(question.icon, ui::BoxIcon::Question);
  EXPECT_EQ(Captions(question), (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
  // defaultButton and escapeButton are positions in buttons, so the check goes through them to the
  // result each would give: mrYes for the default, mrCancel for Escape.
  EXPECT_EQ(question.buttons[question.defaultButton].result, ui::mrYes);
  EXPECT_EQ(question.buttons[question.escapeButton].result, ui::mrCancel);

  const ui::ModalRequest& box = boxes.requests[2];
  // The empty caption passed above comes out as the same title that ShowMessage gets without
  // passing one.
  EXPECT_EQ(box.caption, "ui_tests");
  EXPECT_EQ(box.icon, ui::BoxIcon::Error);
  EXPECT_EQ(Captions(box), (std::vector<std::string>{"OK", "Cancel"}));
}

// The real boxes, worked as a user would.

ui::TModalResult AnswerRealConfirmation(std::function<void(ui::TWindowHandle)> act) {
  WhenModal when(std::move(act));
  ui::TModalResult result = ui::ConfirmQuestion("This variation is already installed!");
  // Shows that the result came from a box the action really worked on, not from a call that
  // returned without one.
  EXPECT_TRUE(when.acted);
  return result;
}

TEST(RealMessageBoxes, TheConfirmationAnswersYesNoAndCancel) {
  TestApplication application;
  EXPECT_EQ(AnswerRealConfirmation([](ui::TWindowHandle box) {
              EXPECT_EQ(WindowText(box), "Confirm");
              EXPECT_EQ(BoxIconOf(box), ui::BoxIcon::Question);
              EXPECT_EQ(BoxText(box), "This variation is already installed!");
              // A failed ASSERT_EQ leaves only this lambda, which must therefore return void; the
              // test around it goes on.
              ASSERT_EQ(ChildrenOf(box, ChildKind::Button).size(), 3u);
              EXPECT_EQ(BoxDefaultButton(box), "&Yes");
              PressKey(box, Key::Return);
            }),
            ui::mrYes);
  EXPECT_EQ(AnswerRealConfirmation([](ui::TWindowHandle box) { PressKey(box, Key::Escape); }),
            ui::mrCancel);
  EXPECT_EQ(AnswerRealConfirmation([](ui::TWindowHandle box) { CloseFromTitleBar(box); }),
            ui::mrCancel);
  EXPECT_EQ(AnswerRealConfirmation([](ui::TWindowHandle box) {
              // Return and Escape reach only Yes and Cancel, so No is found by its caption,
              // including the & that marks its access key.
              for (ui::TWindowHandle button : ChildrenOf(box, ChildKind::Button)) {
                if (WindowText(button) == "&No") Press(button);
              }
            }),
            ui::mrNo);
}

TEST(RealMessageBoxes, ThePlainMessageHasTheTitleAndOneOkButton) {
  TestApplication application;
  WhenModal when([](ui::TWindowHandle box) {
    EXPECT_EQ(WindowText(box), "ui_tests");
    EXPECT_EQ(BoxIconOf(box), ui::BoxIcon::None);
    std::vector<ui::TWindowHandle> buttons = ChildrenOf(box, ChildKind::Button);
    // Guards buttons[0] below against an empty list.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(WindowText(buttons[0]), "OK");
    Press(buttons[0]);
  });
  ui::ShowMessage("Install finished --> Files extracted: 11");
  EXPECT_TRUE(when.acted);
}

TEST(RealMessageBoxes, TheErrorBoxShowsItsIconAndCancelGivesCancel) {
  TestApplication application;
  WhenModal when([](ui::TWindowHandle box) {
    EXPECT_EQ(BoxIconOf(box), ui::BoxIcon::Error);
    PressKey(box, Key::Escape);
  });
  // The box has just OK and Cancel; Escape has to choose the second, not the default.
  EXPECT_EQ(ui::ShowMessageBox("last disk", "", ui::BoxButtons::OkCancel, ui::BoxIcon::Error),
            ui::mrCancel);
  EXPECT_TRUE(when.acted);
}

#ifndef _WIN32
// The boxes speak in the windows' font, not in the toolkit's larger one (Windows draws its own
// boxes in the system's font).
TEST(RealMessageBoxes, TheBoxesSpeakInTheWindowsFont) {
  TestApplication application;
  ui::TForm form(&application);
  auto* label = new ui::TLabel(&form, &form);
  // The reference font is read from a label on an ordinary form before the box opens, so the
  // lambda can compare against it.
  const SeenFont windows = FontOf(label->Widget());
  WhenModal when([&](ui::TWindowHandle box) {
    std::vector<ui::TWindowHandle> parts = ChildrenOf(box, ChildKind::Label);
    std::vector<ui::TWindowHandle> buttons = ChildrenOf(box, ChildKind::Button);
    parts.insert(parts.end(), buttons.begin(), buttons.end());
    // Without any parts the loop below would compare nothing and the test would pass.
    ASSERT_FALSE(parts.empty());
    for (ui::TWindowHandle part : parts) {
      EXPECT_EQ(FontOf(part).family, windows.family) << WindowText(part);
      EXPECT_EQ(FontOf(part).pixelSize, windows.pixelSize) << WindowText(part);
    }
    PressKey(box, Key::Escape);
  });
  // The answer is of no interest here; Escape merely ends the box once its fonts are compared.
  ui::ConfirmQuestion("This variation is already installed!");
  EXPECT_TRUE(when.acted);
}
#endif

}  // namespace
