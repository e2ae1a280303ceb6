/*
 * Checks the main form's look, texts, hidden description and keyboard focus against fixed values.
 * The first four tests read the form without calling Show, through the global app::Form1 pointer,
 * so they see its starting state. The last two call Show, which raises a modal request, so a
 * ModalRecorder that closes Form2 has to be in place before that call.
 */
#include "Desktop.h"
#include "ModalRecorder.h"
#include "WindowFixture.h"

namespace {

using testing_support::ExpectBounds;
using MainWindow = testing_support::Windows;

TEST_F(MainWindow, IsTheFirstWindowWithItsCaptionSizeAndBorder) {
  app::TForm1& form = *app::Form1;
  EXPECT_EQ(application.MainForm(), &form);
  EXPECT_EQ(form.Caption(), "kv7-VAL-Install v1.0");
  EXPECT_EQ(form.ClientWidth(), 371);
  EXPECT_EQ(form.ClientHeight(), 147);
  EXPECT_EQ(form.BorderStyle(), ui::TBorderStyle::bsSingle);
  EXPECT_EQ(form.Position(), ui::TPosition::poScreenCenter);
  // no close box, and the size cannot change
  testing_support::FrameButtons buttons = testing_support::FrameButtonsOf(form.Widget());
  EXPECT_FALSE(buttons.close);
  EXPECT_TRUE(buttons.minimize);
  EXPECT_TRUE(buttons.maximize);
  EXPECT_TRUE(testing_support::FixedSize(form.Widget()));
  EXPECT_TRUE(testing_support::HasWindowIcon(form.Widget()));
  EXPECT_EQ(form.Icon().Width(), 32);
  EXPECT_EQ(form.Icon().Height(), 32);
  // An icon of the right size could still be blank or one flat fill; more than three distinct
  // colours shows that a picture was loaded.
  EXPECT_GT(testing_support::ColourCount(form.Icon()), 3);
}

TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThem) {
  app::TForm1& form = *app::Form1;
  ExpectBounds(*form.Panel1, {8, 8, 353, 97}, "Panel1");
  ExpectBounds(*form.Image23, {16, 16, 33, 33}, "Image23");
  ExpectBounds(*form.Label2, {56, 16, -1, -1}, "Label2");
  ExpectBounds(*form.Label1, {56, 32, -1, -1}, "Label1");
  ExpectBounds(*form.Gauge1, {16, 56, 321, 25}, "Gauge1");
  ExpectBounds(*form.Button2, {200, 112, 75, 25}, "Button2");
  ExpectBounds(*form.Button1, {288, 112, 75, 25}, "Button1");
  ExpectBounds(*form.Memo1, {8, 112, 177, 25}, "Memo1");
  // The casts give the braced list one element type, which the loop needs to deduce it. The parent
  // matters as much as the numbers above, since a control's position is counted from its parent.
  for (ui::TControl* inside :
       {static_cast<ui::TControl*>(form.Image23), static_cast<ui::TControl*>(form.Label2),
        static_cast<ui::TControl*>(form.Label1), static_cast<ui::TControl*>(form.Gauge1)}) {
    EXPECT_EQ(inside->Parent(), form.Panel1);
  }
  EXPECT_EQ(form.Panel1->BevelOuter(), ui::TBevelCut::bvRaised);
}

TEST_F(MainWindow, TextsFontsAndStartState) {
  app::TForm1& form = *app::Form1;
  EXPECT_EQ(form.Label2->Caption(), "Press install...");
  EXPECT_TRUE(form.Label2->Font().Bold);
  // Bold is read twice, from the control's own Font and from the widget beneath it, so a setting
  // that stops at the control is caught.
  EXPECT_TRUE(testing_support::FontOf(form.Label2->Widget()).bold);
  EXPECT_EQ(form.Label1->Caption(), "Progress:");
  EXPECT_FALSE(form.Label1->Font().Bold);
  for (ui::TControl* control :
       {static_cast<ui::TControl*>(&form), static_cast<ui::TControl*>(form.Label1),
        static_cast<ui::TControl*>(form.Button1)}) {
    EXPECT_EQ(control->Font().Name, "MS Sans Serif");
    EXPECT_EQ(testing_support::FontOf(control->Widget()).pixelSize, 11);
  }
  EXPECT_EQ(form.Color(), ui::clBtnFace);
  EXPECT_TRUE(form.Image23->Picture().Empty());
  EXPECT_EQ(form.Gauge1->MinValue(), 0);
  EXPECT_EQ(form.Gauge1->MaxValue(), 100);
  EXPECT_EQ(form.Gauge1->Progress(), 0);
  EXPECT_TRUE(form.Gauge1->ShowText);
  EXPECT_EQ(form.Button1->Caption(), "Install");
  EXPECT_EQ(form.Button2->Caption(), "Cancel");
  EXPECT_TRUE(form.Button1->Enabled());
  EXPECT_FALSE(form.Button1->Default());
  EXPECT_FALSE(form.Button2->Default());
  EXPECT_FALSE(form.Button1->Cancel());
  EXPECT_FALSE(form.Button2->Cancel());
  EXPECT_EQ(form.Button1->TabOrder(), 0);
  EXPECT_EQ(form.Button2->TabOrder(), 2);
  EXPECT_EQ(form.Memo1->TabOrder(), 3);
  // The next test needs Lines() to give a single entry, which a wrapping text box could break up.
  EXPECT_FALSE(form.Memo1->Visible());
  EXPECT_FALSE(form.Memo1->WordWrap());
}

TEST_F(MainWindow, TheHiddenTextBoxHoldsTheDescriptionAsOneLine) {
  app::TForm1& form = *app::Form1;
  std::vector<std::string> lines = form.Memo1->Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  // The one line is stored with its line end, so the full text is two characters longer than the
  // line.
  EXPECT_EQ(form.Memo1->Text(), line + "\r\n");
  EXPECT_GE(line.size(), 380u);
  EXPECT_LE(line.size(), 460u);
  // Only codes 32 to 126 pass, which also rules out real line breaks and tabs. The int cast prints
  // the code of a failing character instead of the character itself.
  for (char c : line) EXPECT_TRUE(c >= 32 && c < 127) << int(c);
  // six display lines, parted by backslash and n; the fourth is empty
  std::vector<std::string> display;
  std::size_t from = 0;
  // Splits at each two-character separator. With "ab\n\ncd" the first hit is at 2 and gives "ab",
  // the next starts at 4 and gives "", and "cd" is left for the line after the loop.
  for (std::size_t at; (at = line.find("\\n", from)) != std::string::npos; from = at + 2) {
    display.push_back(line.substr(from, at - from));
  }
  display.push_back(line.substr(from));
  // Five separators make six entries. The count is asserted because the checks below index into
  // the vector.
  ASSERT_EQ(display.size(), 6u);
  EXPECT_NE(display[0].find("Veldmark Air Lines"), std::string::npos);
  EXPECT_NE(display[1].find("N40718"), std::string::npos);
  EXPECT_GT(display[2].size(), 100u);
  EXPECT_EQ(display[3], "");
}

TEST_F(MainWindow, InstallHasTheFocusWhenShown) {
  testing_support::ModalRecorder welcome([](const ui::ModalRequest&) {
    app::Form2->Close();
    return ui::mrNone;
  });
  app::Form1->Show();
  // Exactly one modal request comes up during Show, and the focus is read only after it has been
  // answered.
  EXPECT_EQ(welcome.requests.size(), 1u);
  EXPECT_EQ(testing_support::FocusedIn(app::Form1->Widget()), app::Form1->Button1->Widget());
}

// Install disables itself when pressed: the keyboard moves on to Cancel, so a user without a
// mouse can still end the program.
TEST_F(MainWindow, TheFocusMovesOnToCancelWhenInstallIsDisabled) {
  testing_support::ModalRecorder welcome([](const ui::ModalRequest&) {
    app::Form2->Close();
    return ui::mrNone;
  });
  app::Form1->Show();
  // Asserted, because a move of the focus proves nothing unless it started on Install.
  ASSERT_EQ(testing_support::FocusedIn(app::Form1->Widget()), app::Form1->Button1->Widget());
  app::Form1->Button1->SetEnabled(false);
  EXPECT_EQ(testing_support::FocusedIn(app::Form1->Widget()), app::Form1->Button2->Widget());
}

}  // namespace
