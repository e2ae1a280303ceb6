/*
 * Shows the welcome window and leads on to the main window or out of the installer. The
 * constructor picks the text by how Form1 came to its aircraft folder, so Form1 has to be created
 * first. FitTheText then widens the layout to suit the font, and does so again when the monitor's
 * DPI changes. Next closes this window alone, while Cancel closes Form1 too.
 */
#include "app/install/welcm.h"

#include <algorithm>

#include "app/install/MainForm.h"
#include "app/resources/Pictures.h"

namespace app {

TForm2* Form2 = nullptr;

// Puts the text together from 8 opening lines, 5 that depend on start and 14 closing lines, which
// gives 27 either way. The lines are broken by hand, and the longest one decides how wide
// FitTheText makes the window.
std::vector<std::string> WelcomeText(WelcomeStart start) {
  std::vector<std::string> text = {
      "",
      "Welcome to the KV-7 Veldmark Air Lines install program.",
      "This program will install the Veldmark Air Lines on your ",
      "Orrin Aviation Design's Kestrow KV-7.",
      "",
#ifdef _WIN32
      "It is strongly recommended that you exit all Windows ",
#else
      "It is strongly recommended that you exit all other ",
#endif
      "programs before running this install program.",
      "",
  };
  // Both branches add five lines; a change to one alone would make the total differ between the
  // two starts.
  if (start == WelcomeStart::InTheAircraftFolder) {
    text.insert(text.end(), {
                                "To install the Veldmark Air Lines on your Kestrow KV-7 ",
                                "you must copy the install file and the folder \"kv7-VAL-data\" ",
                                "in the main folder of the Kestrow KV-7 which includes the ",
                                "\"Aircraft.cfg\" file.",
                                "Then start the install program there.",
                            });
  } else {
    // The folder was found or chosen: nothing is left to copy.
    text.insert(text.end(), {
                                "The Veldmark Air Lines will be installed on the Kestrow KV-7 ",
                                "in the folder that you chose, the one that includes the ",
                                "\"Aircraft.cfg\" file. The install file and the folder ",
                                "\"kv7-VAL-data\" can stay where they are.",
                                "Click Install in the next window to install it there.",
                            });
  }
  text.insert(text.end(), {
                              "",
                              "Click Cancel to quit Install program.",
                              "Click Next to continue with the install program.",
                              "",
                              "Note: ",
                              "The install program adds a variation to the Aircraft.cfg ",
                              "file of your Kestrow KV-7. Keep a copy of that file. ",
                              "You use this program at your own risk; the authors ",
                              "accept no liability for any damage or loss of data.",
                              "",
                              "Repaint (c) 2026 Orrin Aviation Design, freeware.",
                              "",
                              "Orrin Aviation Design, Veldmark repaint team",
                              "Support: support@orrin-aviation.example",
                          });
  return text;
}

TForm2::TForm2(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("Welcome to the KV-7 Veldmark Air Lines install program");
  SetBorderStyle(ui::TBorderStyle::bsSizeable);
  SetBorderIcons(ui::biSystemMenu);
  SetPosition(ui::TPosition::poScreenCenter);
  // Esc as the close box: the main window comes, as after "&Next >".
  SetEscapeCloses(true);

  Image1 = new ui::TImage(this, this);
  Image1->SetBounds(0, 0, 103, 84);
  Image1->SetAutoSize(true);
  Image1->SetPicture(WelcomeLogo());

  Image2 = new ui::TImage(this, this);
  Image2->SetBounds(120, 16, 32, 32);
  Image2->SetPicture(SetupIcon());

  Memo1 = new ui::TMemo(this, this);
  Memo1->SetBounds(168, 0, 297, 193);
  Memo1->SetReadOnly(true);
  Memo1->SetBorder(false);
  Memo1->SetColor(ui::clBtnFace);
  Memo1->SetScrollBars(ui::TScrollStyle::ssVertical);
  Memo1->SetTabOrder(0);
  // AircraftChosen is settled while Form1 is being constructed, so it can be read here. Without a
  // Form1 the text falls back to the one for an installer started in the aircraft folder.
  Memo1->SetLines(WelcomeText(Form1 != nullptr && Form1->AircraftChosen
                                  ? WelcomeStart::AircraftChosen
                                  : WelcomeStart::InTheAircraftFolder));

  Bevel1 = new ui::TBevel(this, this);
  Bevel1->SetBounds(0, 200, 473, 17);
  Bevel1->SetShape(ui::TBevelShape::bsTopLine);

  Button2 = new ui::TButton(this, this);
  Button2->SetBounds(304, 216, 75, 25);
  Button2->SetCaption("&Next >");
  Button2->SetDefault(true);
  Button2->SetTabOrder(2);
  Button2->OnClick = [this](ui::TObject* sender) { Button2Click(sender); };

  Button1 = new ui::TButton(this, this);
  Button1->SetBounds(392, 216, 75, 25);
  Button1->SetCaption("Cancel");
  Button1->SetTabOrder(1);
  Button1->OnClick = [this](ui::TObject* sender) { Button1Click(sender); };

  // Comes after the memo has its lines, which are measured, and after Bevel1 and both buttons
  // exist, since the call moves them.
  FitTheText();
  // Another DPI changes the width of the text in pixels, so the layout is worked out again.
  OnAfterMonitorDpiChanged = [this](ui::TObject*, int, int) { FitTheText(); };

  SetAutoSize(true);
  DoCreate();
}

// The box as wide as its longest line in the font it shows: no line breaks, so no word is left
// alone on a line at any size of the screen; what stands to its right moves with it.
void TForm2::FitTheText() {
  // Starts from the design width each time, so the box can also shrink back when the text gets
  // narrower.
  Memo1->SetBounds(168, 0, 297, 193);
  // The extra width beyond the designed 297, never below zero. An unbroken width of 350 gives 53:
  // the box becomes 350 wide, Button2 moves from 304 to 357 and Button1 from 392 to 445. A width
  // of 280 gives 0 and leaves the design as it is.
  int wider = std::max(0, Memo1->UnbrokenWidth() - 297);
  Memo1->SetBounds(168, 0, 297 + wider, 193);
  Bevel1->SetBounds(0, 200, 473 + wider, 17);
  Button2->SetBounds(304 + wider, 216, 75, 25);
  Button1->SetBounds(392 + wider, 216, 75, 25);
  // The height of 241 is the buttons' top at 216 plus their 25. The width of 473 leaves 6 to the
  // right of Button1, which ends at 392 + 75 = 467, and grows by the same amount as the box.
  if (AutoSize()) SetClientSize(473 + wider, 241);
}

// Form1 is still inside the ShowModal call of its FormShow at this point, so this window is closed
// first and the main window after it.
void TForm2::Button1Click(ui::TObject*) {
  Close();
  Form1->Close();
}

void TForm2::Button2Click(ui::TObject*) {
  // Form1's constructor gives Image23 no picture; the setup icon shown here is handed over on
  // Next.
  Form1->Image23->SetPicture(Image2->Picture());
  Close();
}

}  // namespace app
