// The aircraft folder to install into when the installer was not started in one: the one
// found is offered, several are listed to pick from, and the system's folder chooser takes
// any other. The folder chosen still goes through every start check.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os/Env.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace app {

// The window that lists several aircraft folders in a list that scrolls when they do not fit
// (thousands in a prefix, too), with "Choose", "Other..." (when `other`) and "Cancel" below
// it. Choosing a folder (the button, Enter or a double click) answers kFirstFolder plus its
// place.
class TAircraftList : public ui::TForm {
 public:
  static constexpr ui::TModalResult kOther = 50;
  static constexpr ui::TModalResult kFirstFolder = 100;

  TAircraftList(ui::TComponent* owner, const std::vector<std::string>& folders,
                const std::string& caption = "kv7-VAL-Install",
                const std::string& question =
                    "The Kestrow KV-7 is in these folders. Which one shall the variation go into?",
                bool other = true);

  ui::TLabel* Question = nullptr;
  ui::TListBox* Folders = nullptr;
  ui::TButton* ChooseButton = nullptr;
  ui::TButton* OtherButton = nullptr;
  ui::TButton* CancelButton = nullptr;
};

// None when the user cancels. `start` is where the chooser opens. A folder chosen in the
// chooser that holds no Aircraft.cfg is named in a box, and the chooser comes again.
std::optional<std::string> ChooseAircraftFolder(os::Env& env, const std::vector<std::string>& found,
                                                const std::string& start);

// Where the chooser opens: the first simulator's aircraft folder that is there, else `started`.
std::string ChooserStart(os::Env& env, const std::string& started);

}  // namespace app
