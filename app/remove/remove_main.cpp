// kv7-VAL-Remove: started in the aircraft's folder, as the installer is, or with the aircraft's
// folder given, as Windows' list of installed programs starts it, or anywhere else.
#include "app/remove/RemoverStart.h"
#include "app/resources/Pictures.h"
#include "os/Console.h"
#include "os/ProgramRemoval.h"
#include "os/TimeZone.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
  os::ReadTimeZoneOnce();
  std::vector<std::string> args = os::CommandLineArguments(argc, argv);
  // A temporary copy that takes out the remover's own file once it has ended.
  if (std::optional<int> code = os::TakeOutProgramIfAsked(args)) return *code;
  ui::TApplication application(argc, argv);
  application.Initialize();
  application.SetIcon(app::RemoverIconAt(32));
  return app::RunRemoverWith(args);
}
