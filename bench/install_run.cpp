// The installer's whole run in an aircraft folder, with the user's answers given by a
// responder in place of the windows' buttons: the welcome window's "Next >", "Install", and
// OK to every message. usage: install_run [--start-only] AIRCRAFT_FOLDER
// (QT_QPA_PLATFORM=offscreen). --start-only makes and shows the windows and ends there: what
// the run costs besides its install.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/install/MainForm.h"
#include "app/install/welcm.h"
#include "ui/Application.h"
#include "ui/ModalRun.h"

int main(int argc, char** argv) {
  bool startOnly = argc == 3 && std::strcmp(argv[1], "--start-only") == 0;
  if (argc != 2 && !startOnly) {
    std::fputs("usage: install_run [--start-only] AIRCRAFT_FOLDER\n", stderr);
    return 2;
  }
  std::filesystem::current_path(argv[argc - 1]);
  int reports = 0;
  ui::SetModalResponder([&](const ui::ModalRequest& request) {
    // A message of the start checks comes before the welcome window is made.
    if (app::Form2 != nullptr && request.window == app::Form2) {
      app::Form2->Button2->Click();
      return ui::mrNone;
    }
    ++reports;
    return request.kind == ui::ModalKind::Confirmation ? ui::mrNo : ui::mrOk;
  });
  int one = 1;
  char name[] = "kv7-VAL-Install";
  char* arguments[] = {name, nullptr};
  ui::TApplication application(one, arguments);
  application.CreateForm(app::Form1);
  application.CreateForm(app::Form2);
  if (app::Form1 == nullptr || app::Form2 == nullptr || application.Terminated()) {
    std::fputs("install_run: the installer did not start in this folder\n", stderr);
    return 1;
  }
  app::Form1->Show();
  if (startOnly) return reports == 0 ? 0 : 1;
  app::Form1->Button1->Click();
  // The finish report is the one message of a sound install.
  return reports == 1 && app::Form1->Gauge1->Progress() == 100 ? 0 : 1;
}
