/*
 * Settles which aircraft folder to use, by asking the user in a way that depends on how many were
 * found. ChooseAircraftFolder goes straight to the folder chooser for none, asks a yes or no
 * question for one, and shows TAircraftList for several. The list answers with a modal result that
 * encodes the picked place, which ChooseAircraftFolder turns back into a folder. Both the question
 * and the list can lead on to Chooser, which repeats until it has a folder with the file or is
 * cancelled.
 */
#include "app/find/AircraftChoice.h"

#include <algorithm>
#include <memory>

#include "app/find/AircraftFinder.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "ui/FolderChooser.h"
#include "ui/MessageBoxes.h"

namespace app {
namespace {

constexpr int kMargin = 12;
constexpr int kButtonHeight = 25;
constexpr int kGap = 6;
constexpr int kRowHeight = 17;
constexpr std::size_t kRowsShown = 12;

// The chooser until it gives a folder with Aircraft.cfg, or is cancelled.
std::optional<std::string> Chooser(os::Env& env, const std::string& caption,
                                   const std::string& start) {
  std::string at = start;
  for (;;) {
    std::optional<std::string> chosen = ui::ChooseFolder(caption, at);
    // A cancelled chooser is tested first, since there is then no folder to look into. The + 1
    // skips the constant's first character, so that the rest joins directly onto the folder.
    if (!chosen || os::IsExistingFile(env, *chosen + (kAircraftCfg + 1))) return chosen;
    ui::ShowMessageBox(NoAircraftCfgInChosenFolder(os::ToNativePath(*chosen)), "",
                       ui::BoxButtons::Ok, ui::BoxIcon::Warning);
    // The next round opens at the folder just refused, not back at the start.
    at = *chosen;
  }
}

// "Prepar3D v4: C:\...\SimObjects\Airplanes\Kestrow KV-7": the simulator's folder's name, for
// a folder inside one, then the whole path.
std::string Shown(const std::string& folder) {
  std::string native = os::ToNativePath(folder);
  std::string lowered = os::AsciiLowered(folder);
  // Lowering ASCII letters keeps the length, so a place found in the lowered copy is valid in
  // folder too. For "C:\P3D\SimObjects\Airplanes\KV-7" objects is 6 and the backslash before the
  // name is at 2, which leaves "P3D".
  std::size_t objects = lowered.rfind("\\simobjects\\airplanes\\");
  // At 0 there is no name in front, and objects - 1 below would wrap around.
  if (objects == std::string::npos || objects == 0) return native;
  std::size_t name = folder.rfind('\\', objects - 1);
  std::string simulator = folder.substr(name == std::string::npos ? 0 : name + 1,
                                        objects - (name == std::string::npos ? 0 : name + 1));
  return simulator + ":  " + native;
}

}  // namespace

TAircraftList::TAircraftList(ui::TComponent* owner, const std::vector<std::string>& folders,
                             const std::string& caption, const std::string& question, bool other)
    : ui::TForm(owner) {
  SetCaption(caption);
  SetBorderStyle(ui::TBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  std::size_t longest = 0;
  std::vector<std::string> shown;
  for (const std::string& folder : folders) {
    shown.push_back(Shown(folder));
    longest = std::max(longest, shown.back().size());
  }
  // Wide enough for the longest folder in the windows' font, within a screen; as high as a
  // dozen folders, the list scrolling past them.
  int width = std::clamp(static_cast<int>(longest) * 7 + 2 * kMargin + 24, 420, 900);
  // Five folders give 5 rows, forty give 12 and a list of 12 * 17 + 6 = 210 pixels.
  int rows = static_cast<int>(std::min<std::size_t>(folders.size(), kRowsShown));
  Question = new ui::TLabel(this, this);
  Question->SetBounds(kMargin, kMargin, width - 2 * kMargin, 16);
  Question->SetCaption(question);
  int top = kMargin + 16 + kGap;
  Folders = new ui::TListBox(this, this);
  Folders->SetBounds(kMargin, top, width - 2 * kMargin, rows * kRowHeight + 6);
  Folders->SetItems(shown);
  Folders->SetItemIndex(0);
  Folders->SetTabOrder(0);
  Folders->OnDblClick = [this](ui::TObject*) { ChooseButton->Click(); };
  top += rows * kRowHeight + 6 + kGap * 2;
  // The buttons are placed from right to left, each moving the edge by 81. At a width of 420
  // Cancel starts at 333, Other at 252 and Choose at 171; without Other, Choose takes 252.
  int right = width - kMargin;
  CancelButton = new ui::TButton(this, this);
  CancelButton->SetBounds(right - 75, top, 75, kButtonHeight);
  CancelButton->SetCaption("Cancel");
  CancelButton->SetCancel(true);
  CancelButton->ModalResult = ui::mrCancel;
  right -= 75 + kGap;
  if (other) {
    OtherButton = new ui::TButton(this, this);
    OtherButton->SetBounds(right - 75, top, 75, kButtonHeight);
    OtherButton->SetCaption("&Other...");
    OtherButton->ModalResult = kOther;
    right -= 75 + kGap;
  }
  ChooseButton = new ui::TButton(this, this);
  ChooseButton->SetBounds(right - 75, top, 75, kButtonHeight);
  ChooseButton->SetCaption("C&hoose");
  ChooseButton->SetDefault(true);
  // The third folder answers 102. With no row picked no result is set, so the window stays open.
  ChooseButton->OnClick = [this](ui::TObject*) {
    int picked = Folders->ItemIndex();
    if (picked >= 0) SetModalResult(kFirstFolder + static_cast<ui::TModalResult>(picked));
  };
  int order = 1;
  ChooseButton->SetTabOrder(order++);
  // The pointer is still null when the list was made without this button; Cancel then takes the
  // next number and leaves no gap.
  if (OtherButton != nullptr) OtherButton->SetTabOrder(order++);
  CancelButton->SetTabOrder(order++);
  SetClientSize(width, top + kButtonHeight + kMargin);
}

std::string ChooserStart(os::Env& env, const std::string& started) {
  // The order of SimulatorFolders decides; a simulator whose airplanes folder is gone is passed
  // over.
  for (const std::string& simulator : SimulatorFolders(env)) {
    std::string airplanes = simulator + "\\SimObjects\\Airplanes";
    if (os::IsExistingFolder(env, airplanes)) return airplanes;
  }
  return started;
}

std::optional<std::string> ChooseAircraftFolder(os::Env& env, const std::vector<std::string>& found,
                                                const std::string& start) {
  if (found.empty()) return Chooser(env, kNoAircraftFoundCaption, start);
  if (found.size() == 1) {
    switch (ui::ConfirmQuestion(InstallIntoQuestion(os::ToNativePath(found[0])))) {
      case ui::mrYes:
        return found[0];
      case ui::mrNo:
        return Chooser(env, kChooseAircraftCaption, start);
      // Any answer but Yes or No counts as cancelling the whole choice, not as a wish for another
      // folder.
      default:
        return std::nullopt;
    }
  }
  auto list = std::make_unique<TAircraftList>(nullptr, found);
  ui::TModalResult answer = list->ShowModal();
  if (answer == TAircraftList::kOther) return Chooser(env, kChooseAircraftCaption, start);
  std::size_t place = static_cast<std::size_t>(answer - TAircraftList::kFirstFolder);
  // kOther is below kFirstFolder, so it cannot be mistaken for a place. For answers below
  // kFirstFolder the subtraction means nothing, and the first test keeps place from being used.
  if (answer >= TAircraftList::kFirstFolder && place < found.size()) return found[place];
  return std::nullopt;
}

}  // namespace app
