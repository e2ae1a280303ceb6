/*
 * Checks the welcome form, app::Form2, against its designed layout, pictures and text. The fixture
 * creates it together with app::Form1 but does not show it, so the tests read the properties of a
 * hidden window, except the one on broken lines, which shows it first. Expected positions are not
 * fixed numbers: Wider measures how far the text box outgrew its design width, and the layout
 * tests add that to what depends on it. The last test needs no window and compares the two texts
 * straight from app::WelcomeText.
 */
#include "Desktop.h"
#include "WindowFixture.h"
#include "app/resources/Pictures.h"

namespace {

using testing_support::ColourCount;
using testing_support::ExpectBounds;
using namespace testing_support;
using WelcomeWindow = testing_support::Windows;

// The text box is as wide as its longest line needs, at least the layout's 297 pixels; what
// stands to its right moves with it.
int Wider(const app::TForm2& form) {
  // Zero when the box kept its design width. A box 320 wide gives 23, so Button2 is then expected
  // at 304 + 23 = 327.
  return form.Memo1->Width() - 297;
}

TEST_F(WelcomeWindow, CaptionSizeAndBorder) {
  app::TForm2& form = *app::Form2;
  EXPECT_EQ(form.Caption(), "Welcome to the KV-7 Veldmark Air Lines install program");
  EXPECT_TRUE(form.AutoSize());
  // Button1 ends at 392 + 75 = 467 and 6 pixels of margin make 473; the height is the buttons' 216
  // + 25.
  EXPECT_EQ(form.ClientWidth(), 473 + Wider(form));
  EXPECT_EQ(form.ClientHeight(), 241);
  EXPECT_EQ(form.BorderStyle(), ui::TBorderStyle::bsSizeable);
  EXPECT_EQ(form.Position(), ui::TPosition::poScreenCenter);
  FrameButtons buttons = FrameButtonsOf(form.Widget());
  EXPECT_TRUE(buttons.close);
  EXPECT_FALSE(buttons.minimize);
  EXPECT_FALSE(buttons.maximize);
  EXPECT_FALSE(FixedSize(form.Widget()));
  EXPECT_FALSE(form.Visible());
}

TEST_F(WelcomeWindow, ControlsStandWhereTheLayoutPutsThem) {
  app::TForm2& form = *app::Form2;
  int wider = Wider(form);
  EXPECT_GE(wider, 0);
  EXPECT_LE(wider, 200) << "the longest line is one of some sixty characters";
  ExpectBounds(*form.Image1, {0, 0, 103, 84}, "Image1");
  ExpectBounds(*form.Image2, {120, 16, 32, 32}, "Image2");
  ExpectBounds(*form.Memo1, {168, 0, 297 + wider, 193}, "Memo1");
  // The bevel's box runs from 200 to 217, one pixel into the buttons' row at 216; its shape is a
  // top line only.
  ExpectBounds(*form.Bevel1, {0, 200, 473 + wider, 17}, "Bevel1");
  ExpectBounds(*form.Button2, {304 + wider, 216, 75, 25}, "Button2");
  ExpectBounds(*form.Button1, {392 + wider, 216, 75, 25}, "Button1");
  EXPECT_EQ(form.Bevel1->Shape(), ui::TBevelShape::bsTopLine);
  EXPECT_EQ(form.Button2->Caption(), "&Next >");
  EXPECT_TRUE(form.Button2->Default());
  EXPECT_EQ(form.Button1->Caption(), "Cancel");
  EXPECT_FALSE(form.Button1->Default());
  EXPECT_EQ(form.Memo1->TabOrder(), 0);
  // Cancel comes before Next in the tab order, although Next is the default button.
  EXPECT_EQ(form.Button1->TabOrder(), 1);
  EXPECT_EQ(form.Button2->TabOrder(), 2);
}

TEST_F(WelcomeWindow, ThePicturesAreRealOnes) {
  app::TForm2& form = *app::Form2;
  ui::TBitmap logo = form.Image1->Picture();
  EXPECT_EQ(logo.Width(), 103);
  EXPECT_EQ(logo.Height(), 84);
  EXPECT_TRUE(form.Image1->AutoSize());
  EXPECT_EQ(form.Image1->Picture().PixelFormat(), ui::TPixelFormat::pf4bit);
  // Nothing of the airliner's wing or engine over the lettering.
  for (int y = app::kLetteringTop; y < logo.Height(); ++y) {
    for (int x = 0; x < logo.Width(); ++x) {
      ui::TColor colour = logo.Canvas().Pixel(x, y);
      EXPECT_TRUE(colour != ui::clGray && colour != ui::clSilver) << x << "," << y;
    }
  }
  int logoColours = ColourCount(logo);
  EXPECT_GE(logoColours, 5);
  // Four bits a pixel allow 2^4 = 16 colours; the lower limit of 5 rules out a blank picture.
  EXPECT_LE(logoColours, 16);
  ui::TBitmap setup = form.Image2->Picture();
  EXPECT_EQ(setup.Width(), 32);
  EXPECT_EQ(setup.Height(), 32);
  EXPECT_GE(ColourCount(setup), 5);
}

TEST_F(WelcomeWindow, TheTextBoxShowsTheWelcomeText) {
  app::TForm2& form = *app::Form2;
  EXPECT_TRUE(form.Memo1->ReadOnly());
  EXPECT_FALSE(form.Memo1->Border());
  EXPECT_EQ(form.Memo1->Color(), ui::clBtnFace);
  EXPECT_EQ(form.Memo1->ScrollBars(), ui::TScrollStyle::ssVertical);
  EXPECT_TRUE(HasVerticalScrollBar(form.Memo1->Widget()));

  std::vector<std::string> lines = form.Memo1->Lines();
  ASSERT_EQ(lines.size(), 27u);
  // Numbers count from 1. Lines left out of the table, such as 4 and 19 to 22, have looser checks
  // further down.
  const std::pair<int, const char*> fixed[] = {
      {1, ""},
      {2, "Welcome to the KV-7 Veldmark Air Lines install program."},
      {3, "This program will install the Veldmark Air Lines on your "},
      {5, ""},
#ifdef _WIN32
      {6, "It is strongly recommended that you exit all Windows "},
#else
      {6, "It is strongly recommended that you exit all other "},
#endif
      {7, "programs before running this install program."},
      {8, ""},
      {9, "To install the Veldmark Air Lines on your Kestrow KV-7 "},
      {10, "you must copy the install file and the folder \"kv7-VAL-data\" "},
      {11, "in the main folder of the Kestrow KV-7 which includes the "},
      {12, "\"Aircraft.cfg\" file."},
      {13, "Then start the install program there."},
      {14, ""},
      {15, "Click Cancel to quit Install program."},
      {16, "Click Next to continue with the install program."},
      {17, ""},
      {18, "Note: "},
      {23, ""},
      {25, ""},
  };
  for (const auto& [number, text] : fixed) EXPECT_EQ(lines[number - 1], text) << "line " << number;
  const std::string& maker = lines[3];
  EXPECT_GE(maker.size(), std::string("X's Kestrow KV-7.").size());
  EXPECT_EQ(maker.substr(maker.size() - 13), "Kestrow KV-7.");
  // The possessive is either "'s " or, where that is not found, a bare "' " as after a name ending
  // in s.
  EXPECT_NE(maker.find("'s ") == std::string::npos ? maker.find("' ") : maker.find("'s "),
            std::string::npos);
  for (int number : {19, 20, 21, 22, 24, 26, 27}) EXPECT_FALSE(lines[number - 1].empty());
}

// No line of the text is broken, so no word stands alone on a line, at any size of the screen
// (the Windows tests run this at 150 % and 200 % too).
TEST_F(WelcomeWindow, NoLineOfTheTextIsBroken) {
  app::TForm2& form = *app::Form2;
  form.Show();
  EXPECT_EQ(BrokenLines(form.Memo1->Widget()), std::vector<std::string>{});
  // What is copied is the text as written.
  std::string copied = CopiedText(form.Memo1->Widget());
  // U+2060 is the word joiner, an invisible character that forbids a line break; it must not reach
  // the clipboard. The next check would fail on one inside the folder's name, and on an empty
  // copy.
  EXPECT_EQ(copied.find("\u2060"), std::string::npos);
  EXPECT_NE(copied.find("\"kv7-VAL-data\""), std::string::npos);
}

// Both texts of where the installer stands keep the 27 lines and their empty ones.
TEST(WelcomeText, EachStartHasItsWordsInTheSameLines) {
  std::vector<std::string> standing = app::WelcomeText(app::WelcomeStart::InTheAircraftFolder);
  std::vector<std::string> chosen = app::WelcomeText(app::WelcomeStart::AircraftChosen);
  ASSERT_EQ(standing.size(), 27u);
  ASSERT_EQ(chosen.size(), 27u);
  for (std::size_t i = 0; i < 27; ++i) {
    if (i >= 8 && i < 13) {
      EXPECT_NE(standing[i], chosen[i]) << "line " << i + 1;
      EXPECT_FALSE(chosen[i].empty()) << "line " << i + 1;
    } else {
      EXPECT_EQ(standing[i], chosen[i]) << "line " << i + 1;
    }
  }
}

}  // namespace
