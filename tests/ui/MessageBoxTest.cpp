#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ModalAnswers.h"
#include "TestApplication.h"
#include "ui/MessageBoxes.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::TestApplication;
using testing_support::WhenModal;

std::vector<std::string> Captions(const ui::ModalRequest& request) {
  std::vector<std::string> captions;
  for (const ui::ModalButton& button : request.buttons) captions.push_back(button.caption);
  return captions;
}

TEST(MessageBoxes, TheRequestsCarryCaptionIconAndButtons) {
  TestApplication application;
  ModalRecorder boxes([](const ui::ModalRequest&) { return ui::mrNo; });
  ui::ShowMessage("Error: Cant find Aircraft.cfg file !!!");
  EXPECT_EQ(ui::ConfirmQuestion("Overwrite it?"), ui::mrNo);
  ui::ShowMessageBox("Insert the last disk", "", ui::BoxButtons::OkCancel, ui::BoxIcon::Error);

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
  EXPECT_EQ(question.buttons[question.defaultButton].result, ui::mrYes);
  EXPECT_EQ(question.buttons[question.escapeButton].result, ui::mrCancel);

  const ui::ModalRequest& box = boxes.requests[2];
  EXPECT_EQ(box.caption, "ui_tests");
  EXPECT_EQ(box.icon, ui::BoxIcon::Error);
  EXPECT_EQ(Captions(box), (std::vector<std::string>{"OK", "Cancel"}));
}

// The real boxes, worked as a user would.

ui::TModalResult AnswerRealConfirmation(std::function<void(QWidget*)> act) {
  WhenModal when(std::move(act));
  ui::TModalResult result = ui::ConfirmQuestion("This variation is already installed!");
  EXPECT_TRUE(when.acted);
  return result;
}

TEST(RealMessageBoxes, TheConfirmationAnswersYesNoAndCancel) {
  TestApplication application;
  EXPECT_EQ(AnswerRealConfirmation([](QWidget* box) {
              auto* message = qobject_cast<QMessageBox*>(box);
              ASSERT_NE(message, nullptr);
              EXPECT_EQ(message->windowTitle(), "Confirm");
              EXPECT_EQ(message->icon(), QMessageBox::Question);
              EXPECT_EQ(message->text(), "This variation is already installed!");
              ASSERT_EQ(message->buttons().size(), 3);
              EXPECT_EQ(message->defaultButton()->text(), "&Yes");
              QTest::keyClick(box, Qt::Key_Return);
            }),
            ui::mrYes);
  EXPECT_EQ(AnswerRealConfirmation([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }),
            ui::mrCancel);
  EXPECT_EQ(AnswerRealConfirmation([](QWidget* box) { box->close(); }), ui::mrCancel);
  EXPECT_EQ(AnswerRealConfirmation([](QWidget* box) {
              for (QAbstractButton* button : qobject_cast<QMessageBox*>(box)->buttons()) {
                if (button->text() == "&No") button->click();
              }
            }),
            ui::mrNo);
}

TEST(RealMessageBoxes, ThePlainMessageHasTheTitleAndOneOkButton) {
  TestApplication application;
  WhenModal when([](QWidget* box) {
    auto* message = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle(), "ui_tests");
    EXPECT_EQ(message->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(message->buttons().size(), 1);
    EXPECT_EQ(message->buttons()[0]->text(), "OK");
    message->buttons()[0]->click();
  });
  ui::ShowMessage("Install finished --> Files extracted: 11");
  EXPECT_TRUE(when.acted);
}

TEST(RealMessageBoxes, TheErrorBoxShowsItsIconAndCancelGivesCancel) {
  TestApplication application;
  WhenModal when([](QWidget* box) {
    EXPECT_EQ(qobject_cast<QMessageBox*>(box)->icon(), QMessageBox::Critical);
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(ui::ShowMessageBox("last disk", "", ui::BoxButtons::OkCancel, ui::BoxIcon::Error),
            ui::mrCancel);
  EXPECT_TRUE(when.acted);
}

}  // namespace
