#pragma once

#include "os/Windows.h"
#include "ui/ModalRun.h"

namespace ui {
namespace win32 {

// Shows the shell's folder chooser for the request over its owner; mrOk with the request's
// folder set to the chosen one, else mrCancel.
TModalResult RunFolderDialog(const ModalRequest& request, HWND owner);

}  // namespace win32
}  // namespace ui
