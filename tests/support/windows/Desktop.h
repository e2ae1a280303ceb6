// The screen as the Win32 form of the windows shows it, and a user's hands on it. Keys and
// clicks go in as the system's messages, which the running message loop takes.
#pragma once

#include "os/Windows.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DesktopTypes.h"
#include "Later.h"
#include "os/WindowsText.h"
#include "ui/Form.h"
#include "ui/Graphics.h"
#include "ui/ModalRun.h"

namespace testing_support {

inline std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

inline void PressKey(ui::TWindowHandle target, Key key) {
  // To the control with the focus inside the window, as the keyboard sends it.
  HWND focus = ::GetFocus();
  HWND to = focus != nullptr && (focus == target || ::IsChild(target, focus)) ? focus : target;
  WPARAM code = key == Key::Escape ? VK_ESCAPE : VK_RETURN;
  ::PostMessageW(to, WM_KEYDOWN, code, 1);
  ::PostMessageW(to, WM_KEYUP, code, 0xC0000001);
}

// Alt and a letter, as a user reaches a button by the underlined letter of its caption: the
// system character message with the Alt key's bit.
inline void PressAltLetter(ui::TWindowHandle target, char letter) {
  HWND focus = ::GetFocus();
  HWND to = focus != nullptr && (focus == target || ::IsChild(target, focus)) ? focus : target;
  ::PostMessageW(to, WM_SYSCHAR, static_cast<WPARAM>(letter), 1 | (1 << 29));
}

inline void ClickWithMouse(ui::TWindowHandle control) {
  RECT area;
  ::GetClientRect(control, &area);
  LPARAM middle = MAKELPARAM((area.right - area.left) / 2, (area.bottom - area.top) / 2);
  ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  ::PostMessageW(control, WM_LBUTTONUP, 0, middle);
}

inline void TypeText(ui::TWindowHandle control, const std::string& text) {
  ::SetFocus(control);
  for (wchar_t c : os::Widen(text)) ::SendMessageW(control, WM_CHAR, c, 1);
}

inline void CloseFromTitleBar(ui::TWindowHandle window) {
  ::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

inline FrameButtons FrameButtonsOf(ui::TWindowHandle window) {
  LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
  return {(style & WS_SYSMENU) != 0, (style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0};
}

inline bool FixedSize(ui::TWindowHandle window) {
  return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) == 0;
}

inline bool HasWindowIcon(ui::TWindowHandle window) {
  return ::SendMessageW(window, WM_GETICON, ICON_BIG, 0) != 0;
}

inline ScreenRect WorkArea() {
  RECT work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

inline ScreenRect FrameOnScreen(ui::TWindowHandle window) {
  RECT frame;
  ::GetWindowRect(window, &frame);
  return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

inline ui::TWindowHandle FocusedWindow() {
  return ::GetFocus();
}

// The control of a window that has the focus when the window is shown.
inline ui::TWindowHandle FocusedIn(ui::TWindowHandle window) {
  HWND focus = ::GetFocus();
  return focus != nullptr && ::IsChild(window, focus) ? focus : nullptr;
}

inline void TakeNoFocus(ui::TWindowHandle control) {
  ::SetWindowLongPtrW(control, GWL_STYLE,
                      ::GetWindowLongPtrW(control, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_TABSTOP));
}

inline bool HourGlassShown() {
  return ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
}

inline std::string ProgramFile() {
  wchar_t path[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return os::Narrow(path, length);
}

// The control's client area row after row: as the screen shows it now, or as the control
// draws itself afresh.
inline std::vector<COLORREF> ClientPixels(ui::TWindowHandle control, bool onScreen) {
  RECT area;
  ::GetClientRect(control, &area);
  HDC screen = ::GetDC(control);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  if (onScreen) {
    ::BitBlt(dc, 0, 0, area.right, area.bottom, screen, 0, 0, SRCCOPY);
  } else {
    ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                   PRF_CLIENT | PRF_ERASEBKGND);
  }
  std::vector<COLORREF> pixels;
  for (int y = 0; y < area.bottom; ++y) {
    for (int x = 0; x < area.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
  }
  ::SelectObject(dc, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(control, screen);
  return pixels;
}

// What the control draws, at x, y of it.
inline ui::TColor ShownPixel(ui::TWindowHandle control, int x, int y) {
  RECT area;
  ::GetClientRect(control, &area);
  if (x < 0 || y < 0 || x >= area.right || y >= area.bottom) return CLR_INVALID;
  return static_cast<ui::TColor>(ClientPixels(control, false)[y * area.right + x]);
}

inline SeenFont FontOf(ui::TWindowHandle control) {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  ::GetObjectW(font, sizeof description, &description);
  return {os::Narrow(description.lfFaceName),
          description.lfHeight < 0 ? -description.lfHeight : description.lfHeight,
          description.lfWeight >= FW_BOLD};
}

inline std::string WindowText(ui::TWindowHandle window) {
  int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  length = ::GetWindowTextW(window, text.data(), length + 1);
  return os::Narrow(text.data(), static_cast<std::size_t>(length));
}

inline std::string ShownText(ui::TWindowHandle edit) {
  wchar_t shown = static_cast<wchar_t>(::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0));
  std::string text = WindowText(edit);
  if (shown == 0) return text;
  return std::string(os::Widen(text).size(), static_cast<char>(shown));
}

inline std::vector<ui::TWindowHandle> ChildrenOf(ui::TWindowHandle window, ChildKind kind) {
  struct Search {
    const wchar_t* className;
    std::vector<HWND> found;
  } search{kind == ChildKind::Edit     ? L"Edit"
           : kind == ChildKind::Button ? L"Button"
                                       : L"Static",
           {}};
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (_wcsicmp(ClassOf(child).c_str(), s->className) == 0) s->found.push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  // In the order the window made them, as the ids of a box and the order of a form give.
  std::vector<ui::TWindowHandle> children(search.found.begin(), search.found.end());
  std::sort(children.begin(), children.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    ::GetWindowRect(a, &ra);
    ::GetWindowRect(b, &rb);
    return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
  });
  return children;
}

inline void Press(ui::TWindowHandle button) {
  ::SendMessageW(button, BM_CLICK, 0, 0);
}

// The system's box keeps its text in a static of its own id.
inline std::string BoxText(ui::TWindowHandle box) {
  return WindowText(::GetDlgItem(box, 0xFFFF));
}

inline std::string BoxDefaultButton(ui::TWindowHandle box) {
  for (HWND button : ChildrenOf(box, ChildKind::Button)) {
    if ((::GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return WindowText(button);
    }
  }
  return std::string();
}

inline ui::BoxIcon BoxIconOf(ui::TWindowHandle box) {
  HICON icon = nullptr;
  for (HWND picture : ChildrenOf(box, ChildKind::Label)) {
    if ((::GetWindowLongPtrW(picture, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      icon = reinterpret_cast<HICON>(::SendMessageW(picture, STM_GETICON, 0, 0));
    }
  }
  if (icon == nullptr) return ui::BoxIcon::None;
  if (icon == ::LoadIconW(nullptr, IDI_HAND)) return ui::BoxIcon::Error;
  if (icon == ::LoadIconW(nullptr, IDI_QUESTION)) return ui::BoxIcon::Question;
  if (icon == ::LoadIconW(nullptr, IDI_EXCLAMATION)) return ui::BoxIcon::Warning;
  if (icon == ::LoadIconW(nullptr, IDI_ASTERISK)) return ui::BoxIcon::Information;
  return ui::BoxIcon::None;
}

inline bool HasVerticalScrollBar(ui::TWindowHandle control) {
  return (::GetWindowLongPtrW(control, GWL_STYLE) & WS_VSCROLL) != 0;
}

// The lines a text box broke itself, as it shows them.
inline std::vector<std::string> BrokenLines(ui::TWindowHandle memo) {
  std::wstring text = os::Widen(WindowText(memo));
  int count = static_cast<int>(::SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
  std::vector<std::string> broken;
  for (int line = 0; line + 1 < count; ++line) {
    int start = static_cast<int>(::SendMessageW(memo, EM_LINEINDEX, line, 0));
    int next = static_cast<int>(::SendMessageW(memo, EM_LINEINDEX, line + 1, 0));
    int length = static_cast<int>(::SendMessageW(memo, EM_LINELENGTH, start, 0));
    // A line that ends where its paragraph ends goes on after its line break.
    if (start + length + 2 <= next && text.compare(start + length, 2, L"\r\n") == 0) continue;
    broken.push_back(os::Narrow(text.substr(start, next - start)));
  }
  return broken;
}

// The tip a list box shows with the mouse resting over a line of it, as the system's tip window
// of this thread shows it; empty when none comes within five seconds.
inline std::string TipOverLine(ui::TWindowHandle box, int line) {
  RECT item{};
  ::SendMessageW(box, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&item));
  POINT inside{item.left + 4, (item.top + item.bottom) / 2};
  POINT at = inside;
  ::ClientToScreen(box, &at);
  // The pointer there, and the move that the box is told of as the mouse's.
  ::SetCursorPos(at.x, at.y);
  ::PostMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
  struct TipSearch {
    HWND tip = nullptr;
  } search;
  for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 5000 && !search.tip;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
          wchar_t name[64] = {};
          ::GetClassNameW(window, name, 64);
          if (std::wstring(name) != L"tooltips_class32" || !::IsWindowVisible(window)) return TRUE;
          reinterpret_cast<TipSearch*>(data)->tip = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.tip) ::Sleep(20);
  }
  if (!search.tip) return "";
  std::string shown = WindowText(search.tip);
  ::ShowWindow(search.tip, SW_HIDE);
  return shown;
}

// Selects a text box's whole text and copies it, as the user does; what the clipboard holds.
inline std::string CopiedText(ui::TWindowHandle memo) {
  ::SendMessageW(memo, EM_SETSEL, 0, -1);
  ::SendMessageW(memo, WM_COPY, 0, 0);
  std::string copied;
  if (::OpenClipboard(nullptr)) {
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
      if (auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
        copied = os::Narrow(text);
        ::GlobalUnlock(data);
      }
    }
    ::CloseClipboard();
  }
  return copied;
}

// The window that runs modal now: a box of the system, or a window of ours in its modal run;
// found among the thread's windows, whichever of them the system has made active.
inline HWND ActiveModalWindow() {
  struct Search {
    HWND found = nullptr;
  } search;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        if (!::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
        auto* form = dynamic_cast<ui::TForm*>(
            static_cast<ui::TControl*>(::GetPropW(window, L"kv7.control")));
        if (ClassOf(window) == L"#32770" || (form != nullptr && form->Modal())) {
          reinterpret_cast<Search*>(data)->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What a test's act needs of the window before it comes: shown, or shown with the keyboard
// inside it (the state a user's keys meet, which comes late on a busy machine).
enum class ModalReady { Shown, Keyboard };

// Once a modal window is up as `ready` says, hands it to act. A watchdog closes it after
// timeoutMs, so a window that never comes fails the test instead of hanging.
class WhenModal {
 public:
  WhenModal(std::function<void(ui::TWindowHandle)> act, int timeoutMs = 5000,
            ModalReady ready = ModalReady::Shown)
      : act_(std::move(act)),
        poll_(10,
              [this, ready] {
                HWND modal = ActiveModalWindow();
                if (modal == nullptr || acted) return acted;
                if (!::IsWindowVisible(modal)) return false;
                HWND focus = ::GetFocus();
                if (ready == ModalReady::Keyboard && focus != modal && !::IsChild(modal, focus)) {
                  return false;
                }
                acted = true;
                act_(modal);
                return true;
              }),
        watchdog_(timeoutMs, [] {
          if (HWND modal = ActiveModalWindow()) ::PostMessageW(modal, WM_CLOSE, 0, 0);
          return true;
        }) {}

  bool acted = false;

 private:
  std::function<void(ui::TWindowHandle)> act_;
  Every poll_;
  Every watchdog_;
};

}  // namespace testing_support
