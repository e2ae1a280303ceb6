#include "app/install/MainForm.h"
#include "app/install/welcm.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  application.Initialize();
  application.CreateForm(app::Form1);
  application.CreateForm(app::Form2);
  application.Run();
  return 0;
}
