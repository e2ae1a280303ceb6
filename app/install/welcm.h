// The welcome window, shown once before the main window.
#pragma once

#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Form.h"

namespace app {

class TForm2 : public ui::TForm {
 public:
  explicit TForm2(ui::TComponent* owner);

  ui::TImage* Image1;
  ui::TImage* Image2;
  ui::TMemo* Memo1;
  ui::TBevel* Bevel1;
  ui::TButton* Button2;
  ui::TButton* Button1;

  void Button1Click(ui::TObject* Sender);
  void Button2Click(ui::TObject* Sender);

 private:
  void FitTheText();
};

extern TForm2* Form2;

// How the installer came to its aircraft folder: started in it, or the folder was found in
// the simulators or chosen.
enum class WelcomeStart { InTheAircraftFolder, AircraftChosen };

// The 27 lines of the welcome text.
std::vector<std::string> WelcomeText(WelcomeStart start);

}  // namespace app
