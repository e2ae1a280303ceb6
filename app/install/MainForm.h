// The main window: install status, progress gauge, "Install" and "Cancel".
#pragma once

#include <cstdint>

#include "app/install/ExtractionWatch.h"
#include "app/install/InstallState.h"
#include "app/record/InstallRecord.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "zip/ZipArch.h"

namespace app {

class TForm1 : public ui::TForm {
 public:
  // Every file and folder the window looks at goes through env.
  explicit TForm1(ui::TComponent* owner, os::Env* env = os::Env::Default());

  ui::TPanel* Panel1;
  ui::TImage* Image23;
  ui::TLabel* Label2;
  ui::TLabel* Label1;
  ui::TGauge* Gauge1;
  ui::TButton* Button2;
  ui::TButton* Button1;
  ui::TMemo* Memo1;
  zip::TZipArchiver* ZipArchiver1;
  // Where the variation goes, from the start checks.
  InstallState State;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void Button1Click(ui::TObject* Sender);
  void Button2Click(ui::TObject* Sender);

 private:
  // The steps of the install run behind "Install". The variation's keys in its section of
  // Aircraft.cfg, with the texture= value chosen for it; the record the run starts from.
  InstallRecord WriteVariationKeys(std::string& texture);
  // The texture folder made and the record kept; false, said and offered for a take-back,
  // when either cannot be.
  bool MakeTextureFolder(InstallRecord& record);
  // The repaint's files extracted into the texture folder, the password asked when needed.
  void ExtractRepaint();
  // The report of the run; a run that did not complete offers to take the install back.
  void ReportRun(const ExtractionWatch& watch, const std::string& texture, bool recorded);
  // The repaint's archive read and the unzip library loaded, each problem said in one box.
  bool ReadRepaintArchive();
  bool BindUnzipLibrary();
  // After a run that stopped after the keys: the install taken back, when the user agrees.
  void OfferTakeBack(const std::string& why, const std::string& report);
  // The variation in Windows' list of installed programs, for this aircraft folder.
  void AddToAppList(std::uint64_t bytes);

  os::Env* env_;
};

extern TForm1* Form1;

}  // namespace app
