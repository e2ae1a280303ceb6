#include "app/find/AircraftChoice.h"

#include <algorithm>
#include <memory>

#include "app/find/AircraftFinder.h"
#include "app/resources/InstallTexts.h"
#include "os/PathTests.h"
#include "os/Paths.h"
#include "ui/FolderChooser.h"
#include "ui/MessageBoxes.h"

namespace app {
namespace {

constexpr int kMargin = 12;
constexpr int kButtonHeight = 25;
constexpr int kGap = 6;

// The chooser until it gives a folder with Aircraft.cfg, or is cancelled.
std::optional<std::string> Chooser(os::Env& env, const std::string& caption,
                                   const std::string& start) {
  std::string at = start;
  for (;;) {
    std::optional<std::string> chosen = ui::ChooseFolder(caption, at);
    if (!chosen || os::IsExistingFile(env, *chosen + (kAircraftCfg + 1))) return chosen;
    ui::ShowMessageBox(NoAircraftCfgInChosenFolder(os::ToNativePath(*chosen)), "",
                       ui::BoxButtons::Ok, ui::BoxIcon::Warning);
    at = *chosen;
  }
}

}  // namespace

TAircraftList::TAircraftList(ui::TComponent* owner, const std::vector<std::string>& folders,
                             const std::string& caption, const std::string& question, bool other)
    : ui::TForm(owner) {
  SetCaption(caption);
  SetBorderStyle(ui::TBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  std::size_t longest = 0;
  for (const std::string& folder : folders) {
    longest = std::max(longest, os::ToNativePath(folder).size());
  }
  // Wide enough for the longest folder in the windows' font, within a screen.
  int width = std::clamp(static_cast<int>(longest) * 7 + 2 * kMargin, 420, 900);
  Question = new ui::TLabel(this, this);
  Question->SetBounds(kMargin, kMargin, width - 2 * kMargin, 16);
  Question->SetCaption(question);
  int top = kMargin + 16 + kGap * 2;
  int order = 0;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    auto* button = new ui::TButton(this, this);
    button->SetBounds(kMargin, top, width - 2 * kMargin, kButtonHeight);
    button->SetCaption(ui::Literal(os::ToNativePath(folders[i])));
    button->ModalResult = kFirstFolder + static_cast<ui::TModalResult>(i);
    button->SetTabOrder(order++);
    if (i == 0) button->SetDefault(true);
    FolderButtons.push_back(button);
    top += kButtonHeight + kGap;
  }
  top += kGap;
  CancelButton = new ui::TButton(this, this);
  CancelButton->SetBounds(width - kMargin - 75, top, 75, kButtonHeight);
  CancelButton->SetCaption("Cancel");
  CancelButton->SetCancel(true);
  CancelButton->ModalResult = ui::mrCancel;
  if (other) {
    OtherButton = new ui::TButton(this, this);
    OtherButton->SetBounds(width - kMargin - 75 - kGap - 75, top, 75, kButtonHeight);
    OtherButton->SetCaption("&Other...");
    OtherButton->ModalResult = kOther;
    OtherButton->SetTabOrder(order++);
  }
  CancelButton->SetTabOrder(order++);
  SetClientSize(width, top + kButtonHeight + kMargin);
}

std::string ChooserStart(os::Env& env, const std::string& started) {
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
      default:
        return std::nullopt;
    }
  }
  auto list = std::make_unique<TAircraftList>(nullptr, found);
  ui::TModalResult answer = list->ShowModal();
  if (answer == TAircraftList::kOther) return Chooser(env, kChooseAircraftCaption, start);
  std::size_t place = static_cast<std::size_t>(answer - TAircraftList::kFirstFolder);
  if (answer >= TAircraftList::kFirstFolder && place < found.size()) return found[place];
  return std::nullopt;
}

}  // namespace app
