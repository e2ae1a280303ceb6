/*
 * Creates Form1 before Form2, whose constructor reads the outcome of Form1's start checks, then
 * runs the application.
 */
#include "app/install/MainForm.h"
#include "app/install/welcm.h"
#include "os/TimeZone.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
  os::ReadTimeZoneOnce();
  ui::TApplication application(argc, argv);
  application.Initialize();
  application.CreateForm(app::Form1);
  application.CreateForm(app::Form2);
  application.Run();
  return 0;
}
