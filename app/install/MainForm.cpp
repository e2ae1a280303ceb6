/*
 * Builds the main window's controls in code, connects their handlers and ends by running the start
 * checks through DoCreate. When the constructor returns, State and AircraftChosen hold what those
 * checks found, and Button1 is disabled if one of them stopped the install. Showing the window
 * then opens Form2 modally, so the user meets the welcome text before the buttons here. The
 * archiver works through the same env_ as the window.
 */
#include "app/install/MainForm.h"

#include "app/install/welcm.h"
#include "app/record/AppList.h"
#include "app/resources/Pictures.h"
#include "os/ProgramFolder.h"
#include "zip/PasswordDlg.h"

namespace app {

TForm1* Form1 = nullptr;

TForm1::TForm1(ui::TComponent* owner, os::Env* env, const std::string& installerFolder)
    : ui::TForm(owner),
      RemoverFile(RemoverBeside(os::ProgramFile())),
      env_(env),
      installerFolder_(installerFolder) {
  SetCaption("kv7-VAL-Install v1.0");
  SetClientSize(371, 147);
  SetBorderStyle(ui::TBorderStyle::bsSingle);
  SetBorderIcons(ui::biMinimize | ui::biMaximize);
  SetPosition(ui::TPosition::poScreenCenter);
  SetIcon(ProgramIcon());

  Panel1 = new ui::TPanel(this, this);
  Panel1->SetBounds(8, 8, 353, 97);
  Panel1->SetBevelOuter(ui::TBevelCut::bvRaised);
  Panel1->SetTabOrder(1);

  Image23 = new ui::TImage(this, Panel1);
  Image23->SetBounds(16, 16, 33, 33);

  Label2 = new ui::TLabel(this, Panel1);
  Label2->SetBounds(56, 16, 0, 0);
  ui::TFont bold = Label2->Font();
  bold.Bold = true;
  Label2->SetFont(bold);
  Label2->SetCaption("Press install...");

  Label1 = new ui::TLabel(this, Panel1);
  Label1->SetBounds(56, 32, 0, 0);
  Label1->SetCaption("Progress:");

  Gauge1 = new ui::TGauge(this, Panel1);
  Gauge1->SetBounds(16, 56, 321, 25);
  // The range of 0 to 100 makes the gauge's progress a percentage.
  Gauge1->SetMinValue(0);
  Gauge1->SetMaxValue(100);
  Gauge1->SetProgress(0);
  Gauge1->ShowText = true;

  Button2 = new ui::TButton(this, this);
  Button2->SetBounds(200, 112, 75, 25);
  Button2->SetCaption("Cancel");
  Button2->SetTabOrder(2);
  Button2->OnClick = [this](ui::TObject* sender) { Button2Click(sender); };

  Button1 = new ui::TButton(this, this);
  Button1->SetBounds(288, 112, 75, 25);
  Button1->SetCaption("Install");
  Button1->SetTabOrder(0);
  Button1->OnClick = [this](ui::TObject* sender) { Button1Click(sender); };

  Memo1 = new ui::TMemo(this, this);
  Memo1->SetBounds(8, 112, 177, 25);
  Memo1->SetVisible(false);
  Memo1->SetWordWrap(false);
  Memo1->SetTabOrder(3);
  Memo1->SetLines(
      {"Kestrow KV-7 D Veldmark Air Lines\\nRegistration N40718\\n"
       "Veldmark Air Lines took delivery of its first Kestrow KV-7 D in the spring of 1968 and "
       "flew the type on its short island routes for more than twenty years. N40718 was the "
       "last of the fleet to be retired and wears the airline's final blue and silver colours, "
       "with the gull on the tail that the crews called the Old Lady.\\n\\n"
       "Repaint of December 2026\\nFor the Kestrow KV-7 model version 1.0"});

  // The installer has windows: the component asks for passwords in its own.
  zip::UsePasswordWindow();
  ZipArchiver1 = new zip::TZipArchiver(this, env_);

  OnShow = [this](ui::TObject* sender) { FormShow(sender); };
  OnCreate = [this](ui::TObject* sender) { FormCreate(sender); };
  // Has to stay last: FormCreate runs from here and writes to Label2 and Button1 when a check
  // fails, so the controls and OnCreate must already be in place. A check that ends the installer
  // calls Terminate, and the constructor still returns normally.
  DoCreate();
}

void TForm1::FormShow(ui::TObject*) {
  // Form2 must exist before this window is shown, which holds because main creates both forms
  // before Run.
  Form2->ShowModal();
}

void TForm1::Button2Click(ui::TObject*) {
  Close();
}

}  // namespace app
