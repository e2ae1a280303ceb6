// The application object's rules that hold on every platform.
#include <string>

#include "os/AsciiCase.h"

#include "ui/Application.h"
#include "ui/ModalRun.h"

namespace ui {

std::string TitleFromProgramFile(const std::string& programFile) {
  std::string::size_type slash = programFile.find_last_of("/\\");
  std::string name = slash == std::string::npos ? programFile : programFile.substr(slash + 1);
  // Cuts at the first dot, not the last: "C:\SETUP.V2.EXE" gives "SETUP", then "Setup".
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 1; i < name.size(); ++i) {
    name[i] = os::AsciiLower(name[i]);
  }
  return name;
}

std::string WithReportFullStop(const std::string& message) {
  // Compares byte values: "Disk full" gains a stop, "Done!" (0x21) does not, "Retry?" (0x3F) does.
  // The cast keeps UTF-8 bytes above '.' where char is signed; back() needs the empty test first.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

void TApplication::ShowException(const std::string& message) {
  ModalRequest request;
  request.kind = ModalKind::Box;
  request.caption = title_;
  request.text = WithReportFullStop(message);
  request.icon = BoxIcon::Error;
  request.buttons = {{"OK", mrOk}};
  RunModal(request);
}

}  // namespace ui
