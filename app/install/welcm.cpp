#include "app/install/welcm.h"

#include "app/install/MainForm.h"
#include "app/resources/Pictures.h"

namespace app {

TForm2* Form2 = nullptr;

const std::vector<std::string>& WelcomeText() {
  static const std::vector<std::string> text = {
      "",
      "Welcome to the KV-7 Veldmark Air Lines install program.",
      "This program will install the Veldmark Air Lines on your ",
      "Orrin Aviation Design's Kestrow KV-7.",
      "",
      "It is strongly recommended that you exit all Windows ",
      "programs before running this install program.",
      "",
      "To install the Veldmark Air Lines on your Kestrow KV-7 ",
      "you must copy the install file and the folder \"kv7-VAL-data\" ",
      "in the main folder of the Kestrow KV-7 which includes the ",
      "\"Aircraft.cfg\" file.",
      "Then start the install program there.",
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
      "Repaint (c) 2026 Orrin Aviation Design, freeware, not for sale.",
      "",
      "Orrin Aviation Design, Veldmark repaint team",
      "Support: support@orrin-aviation.example",
  };
  return text;
}

TForm2::TForm2(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("Welcome to the KV-7 Veldmark Air Lines install program");
  SetBorderStyle(ui::TBorderStyle::bsSizeable);
  SetBorderIcons(ui::biSystemMenu);
  SetPosition(ui::TPosition::poScreenCenter);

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
  Memo1->SetLines(WelcomeText());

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

  SetAutoSize(true);
  DoCreate();
}

void TForm2::Button1Click(ui::TObject*) {
  Close();
  Form1->Close();
}

void TForm2::Button2Click(ui::TObject*) {
  Form1->Image23->SetPicture(Image2->Picture());
  Close();
}

}  // namespace app
