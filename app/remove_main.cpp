// kv7-VAL-Remove: started in the aircraft's folder, as the installer is.
#include "app/Remover.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  application.Initialize();
  app::RunRemover();
  return 0;
}
