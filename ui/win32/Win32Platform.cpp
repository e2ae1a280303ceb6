// Boxes and modal windows over Win32: MessageBoxW, and a modal loop with the other windows of
// the program disabled.
#include <vector>

#include "os/WindowsText.h"
#include "ui/Application.h"
#include "ui/ApplicationState.h"
#include "ui/Form.h"
#include "ui/ModalWindowRun.h"
#include "ui/Platform.h"
#include "ui/win32/FolderDialog.h"
#include "ui/win32/WindowSystem.h"

namespace ui {
namespace {

UINT IconFlag(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error:
      return MB_ICONERROR;
    case BoxIcon::Question:
      return MB_ICONQUESTION;
    case BoxIcon::Warning:
      return MB_ICONWARNING;
    case BoxIcon::Information:
      return MB_ICONINFORMATION;
    case BoxIcon::None:
      break;
  }
  return 0;
}

// The system's box has its own sets of buttons: the one that holds the request's results.
struct ButtonSet {
  UINT type;
  std::vector<std::pair<int, TModalResult>> answers;
};

ButtonSet ButtonsFor(const ModalRequest& request) {
  auto has = [&](TModalResult result) {
    for (const ModalButton& button : request.buttons) {
      if (button.result == result) return true;
    }
    return false;
  };
  if (has(mrYes) && has(mrNo) && has(mrCancel)) {
    return {MB_YESNOCANCEL, {{IDYES, mrYes}, {IDNO, mrNo}, {IDCANCEL, mrCancel}}};
  }
  if (has(mrYes) && has(mrNo)) return {MB_YESNO, {{IDYES, mrYes}, {IDNO, mrNo}}};
  if (has(mrOk) && has(mrCancel)) return {MB_OKCANCEL, {{IDOK, mrOk}, {IDCANCEL, mrCancel}}};
  if (has(mrAbort) && has(mrRetry)) {
    return {MB_ABORTRETRYIGNORE, {{IDABORT, mrAbort}, {IDRETRY, mrRetry}, {IDIGNORE, mrIgnore}}};
  }
  return {MB_OK, {{IDOK, mrOk}}};
}

// A form of ours that the user sees and may use.
bool IsUsableForm(HWND window) {
  return window != nullptr && ::IsWindowVisible(window) && ::IsWindowEnabled(window) &&
         dynamic_cast<TForm*>(win32::ControlOf(window)) != nullptr;
}

// The box belongs to the form the user works in, which waits disabled behind it: the active
// form, else the main form when it is shown, else the application's hidden window.
HWND BoxOwner() {
  HWND active = ::GetActiveWindow();
  if (IsUsableForm(active)) return active;
  TApplication* application = Application();
  if (application != nullptr && application->MainForm() != nullptr &&
      IsUsableForm(application->MainForm()->Widget())) {
    return application->MainForm()->Widget();
  }
  return ApplicationWindow();
}

TModalResult RunMessageBox(const ModalRequest& request) {
  if (request.kind == ModalKind::FolderChooser) {
    return win32::RunFolderDialog(request, request.owner != nullptr ? request.owner : BoxOwner());
  }
  ButtonSet set = ButtonsFor(request);
  UINT flags = set.type | IconFlag(request.icon) | MB_SETFOREGROUND;
  for (std::size_t i = 0; i < set.answers.size(); ++i) {
    if (request.defaultButton >= 0 &&
        static_cast<std::size_t>(request.defaultButton) < request.buttons.size() &&
        request.buttons[request.defaultButton].result == set.answers[i].second) {
      flags |= i == 1 ? MB_DEFBUTTON2 : i == 2 ? MB_DEFBUTTON3 : MB_DEFBUTTON1;
    }
  }
  HWND owner = request.owner != nullptr ? request.owner : BoxOwner();
  HWND active = ::GetActiveWindow();
  HWND focused = ::GetFocus();
  int answer = ::MessageBoxW(owner, os::Widen(request.text).c_str(),
                             os::Widen(request.caption).c_str(), flags);
  // The keyboard goes back to the window the user worked in: to the control that had it, or
  // to the next one that can take it.
  if (active != nullptr && ::IsWindow(active) && ::IsWindowVisible(active)) {
    ::SetForegroundWindow(active);
    bool back = focused != nullptr && ::IsWindow(focused) && ::IsWindowEnabled(focused) &&
                (focused == active || ::IsChild(active, focused));
    HWND target = back ? focused : ::GetNextDlgTabItem(active, nullptr, FALSE);
    if (target != nullptr) ::SetFocus(target);
  }
  for (const auto& [id, result] : set.answers) {
    if (id == answer) return result;
  }
  if (request.escapeButton >= 0) return request.buttons[request.escapeButton].result;
  return mrCancel;
}

// The program's other visible windows, disabled while a modal window runs.
std::vector<HWND> DisableOthers(HWND modal) {
  struct Search {
    HWND modal;
    std::vector<HWND> disabled;
  } search{modal, {}};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (window != s->modal && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
          ::EnableWindow(window, FALSE);
          s->disabled.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.disabled;
}

TModalResult RunWindow(TForm& form) {
  std::vector<HWND> disabled = DisableOthers(form.Widget());
  MSG message;
  while (form.ModalResult() == mrNone && !ApplicationEnded() && ::IsWindowVisible(form.Widget())) {
    BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // The program is asked to end: the run ends, and the loop around it sees the request.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) break;
    win32::DispatchOne(message);
  }
  for (HWND window : disabled) ::EnableWindow(window, TRUE);
  return form.ModalResult() == mrNone ? mrCancel : form.ModalResult();
}

}  // namespace

namespace {

TModalResult RunWin32Modal(const ModalRequest& request, const ModalResponder& responder) {
  return RunModalRequest(request, responder, &RunMessageBox, &RunWindow);
}

void ShowWin32Cursor(TCursor cursor) {
  win32::SetShownCursor(cursor == crHourGlass);
}

}  // namespace

const Platform& WindowSystemPlatform() {
  static const Platform platform = {&RunWin32Modal, &ShowWin32Cursor};
  return platform;
}

}  // namespace ui
