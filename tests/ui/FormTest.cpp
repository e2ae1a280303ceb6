#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "ModalAnswers.h"
#include "TestApplication.h"
#include "ui/Form.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::TestApplication;
using testing_support::WhenModal;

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
  struct Case {
    std::function<void(QWidget*)> act;
    ui::TModalResult result;
  } cases[] = {
      {[](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }, ui::mrCancel},
      // Focus starts on the first control in tab order, Cancel; Enter presses that button.
      {[](QWidget* window) { QTest::keyClick(window, Qt::Key_Return); }, ui::mrCancel},
      {[&](QWidget*) { dialog.Ok->Click(); }, ui::mrOk},
      {[](QWidget* window) { window->close(); }, ui::mrCancel},
  };
  for (Case& c : cases) {
    WhenModal when([&](QWidget* window) {
      EXPECT_EQ(window, dialog.Widget());
      c.act(window);
    });
    EXPECT_EQ(dialog.ShowModal(), c.result);
    EXPECT_TRUE(when.acted);
    EXPECT_FALSE(dialog.Visible());
  }
}

TEST(ModalWindow, EnterPressesTheDefaultButtonWhenNoButtonHasTheFocus) {
  TestApplication application;
  Dialog dialog(&application);
  dialog.Cancel->SetTabOrder(-1);
  dialog.Cancel->Widget()->setFocusPolicy(Qt::NoFocus);
  dialog.Ok->Widget()->setFocusPolicy(Qt::NoFocus);
  WhenModal when([](QWidget* window) { QTest::keyClick(window, Qt::Key_Enter); });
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
  main->Widget()->close();  // the close box
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(main->Visible());
}

TEST(Windows, BorderSettingsBecomeWindowFlagsAndSizeRules) {
  TestApplication application;
  ui::TForm fixed(&application);
  fixed.SetClientSize(371, 147);
  fixed.SetBorderStyle(ui::TBorderStyle::bsSingle);
  fixed.SetBorderIcons(ui::biMinimize | ui::biMaximize);
  Qt::WindowFlags flags = fixed.Widget()->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(fixed.Widget()->minimumSize(), QSize(371, 147));
  EXPECT_EQ(fixed.Widget()->maximumSize(), QSize(371, 147));

  ui::TForm sizeable(&application);
  sizeable.SetClientSize(300, 200);
  sizeable.SetBorderStyle(ui::TBorderStyle::bsSizeable);
  sizeable.SetBorderIcons(ui::biSystemMenu);
  flags = sizeable.Widget()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_NE(sizeable.Widget()->minimumSize(), sizeable.Widget()->maximumSize());
}

TEST(Windows, AScreenCentredWindowIsShownInTheMiddleOfTheScreen) {
  TestApplication application;
  Dialog dialog(&application);
  dialog.Show();
  QRect screen = QApplication::primaryScreen()->availableGeometry();
  QRect window = dialog.Widget()->geometry();
  EXPECT_LE(std::abs(window.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(window.center().y() - screen.center().y()), 1);
  EXPECT_EQ(dialog.Widget()->focusWidget(), dialog.Cancel->Widget());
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
  delete label;
}

}  // namespace
