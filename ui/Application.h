// The application object: title, main window, message loop, termination and the default
// error report.
#pragma once

#include <string>

#include "ui/Component.h"
#include "ui/Graphics.h"
#include "ui/ModalRun.h"

namespace ui {

class TForm;

class TApplication : public TComponent {
 public:
  // Creates the toolkit's application when the process has none yet.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  void Initialize() {}
  // The first window created becomes the main window.
  template <typename Form>
  void CreateForm(Form*& reference) {
    reference = new Form(this);
    if (mainForm_ == nullptr) mainForm_ = reference;
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main window, then dispatches messages until the application is asked to end.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();

  // The program file's name without folder and extension, lower case after the first
  // character.
  const std::string& Title() const { return title_; }

  // The default error report: title as caption, error icon, the text with a full stop added
  // when its last character comes after the full stop, OK.
  void ShowException(const std::string& message);

  // The program's picture for the windows and boxes that have none of their own (a program of
  // boxes only): the task bar's and the title bars' icon.
  void SetIcon(const TBitmap& icon);

  // The application's own hidden window, owner of boxes that belong to no window.
  TWindowHandle Handle() const { return handle_; }

 private:
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool running_ = false;
  bool ownsToolkit_ = false;
  TWindowHandle handle_ = nullptr;
};

// The one application object of the process; null before it exists.
TApplication* Application();

std::string TitleFromProgramFile(const std::string& programFile);
std::string WithReportFullStop(const std::string& message);

}  // namespace ui
