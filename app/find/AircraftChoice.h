// The aircraft folder to install into when the installer was not started in one: the one
// found is offered, several are listed to pick from, and the system's folder chooser takes
// any other. The folder chosen still goes through every start check.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Form.h"

namespace app {

// The window that lists several aircraft folders, one button each, with "Other..." and
// "Cancel" below them. A folder's button answers kFirstFolder plus its place.
class TAircraftList : public ui::TForm {
 public:
  static constexpr ui::TModalResult kOther = 50;
  static constexpr ui::TModalResult kFirstFolder = 100;

  TAircraftList(ui::TComponent* owner, const std::vector<std::string>& folders);

  ui::TLabel* Question = nullptr;
  std::vector<ui::TButton*> FolderButtons;
  ui::TButton* OtherButton = nullptr;
  ui::TButton* CancelButton = nullptr;
};

// None when the user cancels. `start` is where the chooser opens.
std::optional<std::string> ChooseAircraftFolder(const std::vector<std::string>& found,
                                                const std::string& start);

}  // namespace app
