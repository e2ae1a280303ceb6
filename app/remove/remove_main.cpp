// kv7-VAL-Remove: started in the aircraft's folder, as the installer is, or with the aircraft's
// folder given, as Windows' list of installed programs starts it.
#include "app/remove/RemoverStart.h"
#include "app/resources/Pictures.h"
#include "os/Console.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  application.Initialize();
  application.SetIcon(app::RemoverIconAt(32));
  return app::RunRemoverWith(os::CommandLineArguments(argc, argv));
}
