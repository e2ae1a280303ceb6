// The main window: install status, progress gauge, "Install" and "Cancel".
#pragma once

#include <cstdint>

#include "app/install/ExtractionWatch.h"
#include "app/install/InstallPlan.h"
#include "app/install/InstallState.h"
#include "os/ProgramFolder.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "zip/ZipArch.h"

namespace app {

class TForm1 : public ui::TForm {
 public:
  // Every file and folder the window looks at goes through env. `installerFolder`: where the
  // installer's own file is, the aircraft's folder when it holds Aircraft.cfg.
  explicit TForm1(ui::TComponent* owner, os::Env* env = os::Env::Default(),
                  const std::string& installerFolder = os::ProgramFolder());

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
  // The remover the install copies beside Aircraft.cfg: the one beside the installer's own
  // file; none when it is not there.
  std::string RemoverFile;
  // The aircraft's folder was found in the simulators or chosen, not the one the installer
  // stands in.
  bool AircraftChosen = false;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void Button1Click(ui::TObject* Sender);
  void Button2Click(ui::TObject* Sender);

 private:
  // An earlier run that did not complete, found at the start: taken back, and the start goes
  // on when the user installs again; false when the installer ends.
  bool FinishEarlierRuns();
  // The steps of the install run behind "Install", each said in one box when it fails.
  // Everything that can be checked before anything changes: the archive read, the library
  // loaded, the room on the disk, the password tried on one file.
  bool CheckBeforeChange();
  bool CheckPassword();
  // What the run will do: the texture folder, the keys, the record of the intent.
  InstallPlan PlanInstall();
  // An update's copy of before set aside, and the record on the disk: nothing has changed yet
  // when it fails.
  bool BeginInstall(InstallPlan& plan);
  // The keys, the texture folder, the files; a step that fails takes the install back.
  bool WriteVariationKeys(InstallPlan& plan);
  bool MakeTextureFolder(InstallPlan& plan);
  void ExtractRepaint();
  // The report of the run; a run that did not complete offers to take the install back.
  void ReportRun(InstallPlan& plan, const ExtractionWatch& watch);
  // The record made complete with the files written, an update's set-aside files gone, the
  // app list told; false when the record cannot be written.
  bool CompleteInstall(InstallPlan& plan, const ExtractionWatch& watch);
  bool ReadRepaintArchive();
  bool BindUnzipLibrary();
  // After a run that stopped after its record: the install taken back when the user agrees,
  // else kept as far as it got (watch: the extraction's, when it ran).
  void OfferTakeBack(InstallPlan& plan, const std::string& why, const std::string& report,
                     const ExtractionWatch* watch = nullptr);
  // The take-back's question: why the run stopped, what it wrote, what Yes and No leave.
  std::string TakeBackQuestion(const InstallPlan& plan, const std::string& why,
                               const ExtractionWatch* watch);
  // The install undone from its record; the report's words.
  std::string TakeBack(InstallPlan& plan, const std::string& report);
  // The variation in Windows' list of installed programs, for this aircraft folder.
  void AddToAppList(std::uint64_t bytes);

  os::Env* env_;
  std::string installerFolder_;
};

extern TForm1* Form1;

}  // namespace app
