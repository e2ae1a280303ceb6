// The system's own folder chooser: Qt's on Linux, the shell's (IFileDialog picking folders)
// on Windows. It runs through RunModal, so a test responder answers it in the user's place by
// setting the request's folder.
#pragma once

#include <optional>
#include <string>

namespace ui {

// The folder the user chose, in the backslash form, starting at `start`; none on Cancel.
std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start);

}  // namespace ui
