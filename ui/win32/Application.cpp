/*
 * Sets up the program's Win32 side, runs its message loop and tears it down again. The constructor
 * registers the window class, makes a hidden window and shares the end flag, title and handle
 * through the application state. Run then dispatches messages until Terminate sets the flag or the
 * queue gives out, while ProcessMessages empties the queue once for code that is busy inside a
 * handler.
 */
#include "ui/Application.h"

#include "os/ProgramFolder.h"
#include "os/WindowsText.h"
#include "ui/ApplicationState.h"
#include "ui/Form.h"
#include "ui/ModalRun.h"
#include "ui/Platform.h"
#include "ui/win32/GraphicsData.h"
#include "ui/win32/WindowSystem.h"

#include <commctrl.h>

namespace ui {
namespace {

TApplication* theApplication = nullptr;

void ProcessWin32Messages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message is posted back and the loop left at once; going on would fetch the same
    // message again without end.
    if (message.message == WM_QUIT) {
      // Left for the message loop, which ends the program.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    win32::DispatchOne(message);
  }
}

}  // namespace

TApplication* Application() {
  return theApplication;
}

TApplication::TApplication(int&, char**) : TComponent(nullptr) {
  // The controls of the version the program's manifest names (6, as Windows draws them today).
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  win32::RegisterWindowClass();
  title_ = TitleFromProgramFile(os::ProgramFile());
  // The application's own window: never shown, the owner of boxes of no window.
  handle_ = ::CreateWindowExW(0, win32::kWindowClass, os::Widen(title_).c_str(), WS_POPUP, 0, 0, 0,
                              0, nullptr, nullptr, win32::Instance(), nullptr);
  SetPlatform(&WindowSystemPlatform());
  theApplication = this;
  // The state holds pointers into this object, so the destructor has to clear it.
  SetApplicationState({&terminated_, &title_, handle_, &ProcessWin32Messages});
}

TApplication::~TApplication() {
  DestroyComponents();
  ::DestroyWindow(handle_);
  // A newer application object may have taken the place; its state is then left alone.
  if (theApplication == this) {
    theApplication = nullptr;
    ClearApplicationState();
  }
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) mainForm_->Show();
  running_ = true;
  // GetMessageW gives 0 for the quit message and -1 on failure, and both end the loop.
  MSG message;
  while (!terminated_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) win32::DispatchOne(message);
  running_ = false;
}

void TApplication::SetIcon(const TBitmap& icon) {
  HICON made = win32::IconOf(icon);
  HWND window = static_cast<HWND>(handle_);
  HICON previous = reinterpret_cast<HICON>(
      ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made)));
  HICON previousSmall = reinterpret_cast<HICON>(
      ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made)));
  if (previous != nullptr) ::DestroyIcon(previous);
  // Both sizes usually held one handle, which must not be destroyed twice.
  if (previousSmall != nullptr && previousSmall != previous) ::DestroyIcon(previousSmall);
}

void TApplication::Terminate() {
  terminated_ = true;
  // Wakes the message loop, which then sees the end.
  if (running_) ::PostMessageW(handle_, WM_NULL, 0, 0);
}

void TApplication::ProcessMessages() {
  ProcessWin32Messages();
}

}  // namespace ui
