#include "ui/win32/WindowSystem.h"

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "os/TextCut.h"
#include "os/WindowsText.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/HandlerGuard.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kControlProperty[] = L"kv7.control";

// Keyed by window. Windows may give the handle of a destroyed window to a new one, so an entry
// must be cleared with its window or it would draw for the wrong one.
std::unordered_map<HWND, std::function<void(HDC, const RECT&)>>& Painters() {
  static std::unordered_map<HWND, std::function<void(HDC, const RECT&)>> painters;
  return painters;
}

// Set by SetShownCursor and read at each WM_SETCURSOR.
bool hourGlassShown = false;

// BeginPaint and EndPaint run even without a painter: they validate the window, and without them
// WM_PAINT would come again and again.
void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(window, &paint);
  RECT area;
  ::GetClientRect(window, &area);
  auto found = Painters().find(window);
  if (found != Painters().end()) found->second(dc, area);
  ::EndPaint(window, &paint);
}

// The system limits a text box in UTF-16 units; its limit is in the program's bytes. A
// character that does not fit is taken out again as soon as it is in.
void KeepWithinMaxLength(TEdit& edit, HWND window) {
  // Zero means no limit.
  if (edit.MaxLength() == 0) return;
  std::string text = edit.Text();
  std::size_t limit = static_cast<std::size_t>(edit.MaxLength());
  if (text.size() <= limit) return;
  edit.SetText(os::CutOnCharacter(text, limit));
  // Equal start and end select nothing and put the caret after the last character. Both calls
  // count in UTF-16 units, unlike the limit.
  int end = ::GetWindowTextLengthW(window);
  ::SendMessageW(window, EM_SETSEL, end, end);
}

// A form remembers its focused control when another window becomes active and gives it the
// keyboard back when it is active again, as a dialog does; a control that can take it no
// longer passes it on to the next one.
void KeepFocusOverActivation(HWND form, bool leaving) {
  constexpr wchar_t kFocusProperty[] = L"kv7.focus";
  if (leaving) {
    HWND focused = ::GetFocus();
    // A focus outside the form is not saved, so the control remembered earlier stays.
    if (focused != nullptr && ::IsChild(form, focused)) ::SetPropW(form, kFocusProperty, focused);
    return;
  }
  HWND saved = static_cast<HWND>(::GetPropW(form, kFocusProperty));
  // The saved control may have been destroyed, moved, hidden or disabled meanwhile; IsChild fails
  // for a handle that is no longer a window.
  if (saved != nullptr && ::IsChild(form, saved) && ::IsWindowVisible(saved) &&
      ::IsWindowEnabled(saved)) {
    ::SetFocus(saved);
    return;
  }
  HWND next = ::GetNextDlgTabItem(form, nullptr, FALSE);
  ::SetFocus(next != nullptr ? next : form);
}

// Enter and Esc reach a window as the dialog keys IDOK and IDCANCEL.
void AnswerDialogKey(HWND window, int id) {
  TForm* form = FormOf(ControlOf(::GetAncestor(window, GA_ROOT)));
  if (form == nullptr) return;
  if (id == IDCANCEL) {
    form->AnswerEscape();
    return;
  }
  if (TButton* target = form->DefaultButton()) target->Click();
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      if (from == nullptr) {
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
          AnswerDialogKey(window, LOWORD(wParam));
        }
        return 0;
      }
      if (HIWORD(wParam) == BN_CLICKED) {
        if (auto* button = dynamic_cast<TButton*>(ControlOf(from))) {
          if (button->Enabled()) PressButton(*button);
        }
      }
      if (HIWORD(wParam) == LBN_DBLCLK) {
        if (auto* list = dynamic_cast<TListBox*>(ControlOf(from))) {
          if (list->Enabled() && list->OnDblClick) {
            RunGuarded([list] { list->OnDblClick(list); });
          }
        }
      }
      if (HIWORD(wParam) == EN_UPDATE) {
        if (auto* edit = dynamic_cast<TEdit*>(ControlOf(from))) KeepWithinMaxLength(*edit, from);
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      auto found = Painters().find(item->hwndItem);
      if (found != Painters().end()) found->second(item->hDC, item->rcItem);
      return TRUE;
    }
    case WM_ACTIVATE:
      if (dynamic_cast<TForm*>(ControlOf(window)) != nullptr) {
        KeepFocusOverActivation(window, LOWORD(wParam) == WA_INACTIVE);
        return 0;
      }
      break;
    case WM_DPICHANGED:
      if (dynamic_cast<TForm*>(ControlOf(window)) != nullptr) {
        LayOutForDpi(window, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
      }
      break;
    case WM_CLOSE:
      if (TForm* form = dynamic_cast<TForm*>(ControlOf(window))) {
        RunGuarded([form] { form->Close(); });
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
      TControl* control = ControlOf(reinterpret_cast<HWND>(lParam));
      if (control == nullptr) break;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, ToColorRef(control->Font().Color));
      ::SetBkColor(dc, ToColorRef(control->Color()));
      return reinterpret_cast<LRESULT>(BrushFor(control->Color()));
    }
    case WM_ERASEBKGND: {
      TControl* control = ControlOf(window);
      if (control == nullptr) break;
      RECT area;
      ::GetClientRect(window, &area);
      ::FillRect(reinterpret_cast<HDC>(wParam), &area, BrushFor(control->Color()));
      return TRUE;
    }
    case WM_PAINT:
      Paint(window);
      return 0;
    // Our windows keep the font they were given, as the system's controls do.
    case WM_SETFONT:
      ::SetPropW(window, L"kv7.font", reinterpret_cast<HANDLE>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(::GetPropW(window, L"kv7.font"));
    case WM_PRINTCLIENT: {
      // Drawn into another's device context: a picture of the window.
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT area;
      ::GetClientRect(window, &area);
      if (TControl* control = ControlOf(window)) ::FillRect(dc, &area, BrushFor(control->Color()));
      auto found = Painters().find(window);
      if (found != Painters().end()) found->second(dc, area);
      return 0;
    }
    case WM_SETCURSOR:
      if (hourGlassShown) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HINSTANCE Instance() {
  return ::GetModuleHandleW(nullptr);
}

void RegisterWindowClass() {
  static const bool registered = [] {
    // No background brush is given, so erasing is left to WM_ERASEBKGND, which knows the control's
    // colour.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Without this style a double click would arrive as two plain clicks.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &WindowProcedure;
    windowClass.hInstance = Instance();
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

// A WS_CHILD window cannot be created without a parent. This one lacks WS_VISIBLE, so its children
// stay unseen until they are moved to another parent.
HWND ParkingWindow() {
  static HWND parking = [] {
    RegisterWindowClass();
    return ::CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             Instance(), nullptr);
  }();
  return parking;
}

HWND MakeChild(const wchar_t* className, DWORD style, DWORD extendedStyle) {
  RegisterWindowClass();
  return ::CreateWindowExW(extendedStyle, className, L"", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0,
                           0, 0, ParkingWindow(), nullptr, Instance(), nullptr);
}

// The window keeps a bare pointer and does not own the control: attach null before the control
// goes, or ControlOf returns a dangling pointer. The parameter must stay a TControl*, since
// ControlOf casts the stored void* back to that type.
void Attach(HWND window, TControl* control) {
  if (control == nullptr) {
    ::RemovePropW(window, kControlProperty);
  } else {
    ::SetPropW(window, kControlProperty, control);
  }
}

TControl* ControlOf(HWND window) {
  if (window == nullptr) return nullptr;
  return static_cast<TControl*>(::GetPropW(window, kControlProperty));
}

TForm* FormOf(TControl* control) {
  while (control != nullptr && dynamic_cast<TForm*>(control) == nullptr) {
    control = control->Parent();
  }
  // The loop ends at a form or at null, so the static cast is right in both cases.
  return static_cast<TForm*>(control);
}

void SetPainter(HWND window, std::function<void(HDC, const RECT&)> painter) {
  Painters()[window] = std::move(painter);
}

void ClearPainter(HWND window) {
  Painters().erase(window);
}

namespace {

// The DPI the windows are laid out for: the screen's at the start, then the one a window was
// moved to.
int& CurrentDpi() {
  static int dpi = [] {
    HDC screen = ::GetDC(nullptr);
    int found = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ::ReleaseDC(nullptr, screen);
    return found > 0 ? found : 96;
  }();
  return dpi;
}

int ScreenDpi() {
  return CurrentDpi();
}

}  // namespace

int LayoutDpi() {
  return CurrentDpi();
}

// MulDiv rounds to the nearest: at 144 DPI, 5 becomes 7.5 and so 8, and Unscaled(8) gives 5.33 and
// so 5.
int Scaled(int pixels) {
  return ::MulDiv(pixels, ScreenDpi(), 96);
}

int Unscaled(int screenPixels) {
  return ::MulDiv(screenPixels, 96, ScreenDpi());
}

int UnscaledUp(int screenPixels) {
  return (screenPixels * 96 + ScreenDpi() - 1) / ScreenDpi();
}

HFONT FontFor(const TFont& font) {
  static std::map<std::tuple<std::string, int, bool, int>, HFONT> fonts;
  auto key = std::make_tuple(font.Name, font.Height, font.Bold, ScreenDpi());
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  // The height in pixels of the characters, without the leading, as the windows were designed;
  // on a larger screen rounded down, so that a line that fits its box still fits.
  HFONT made =
      ::CreateFontW(-(font.Height * ScreenDpi() / 96), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL,
                    FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, os::Widen(font.Name).c_str());
  fonts[key] = made;
  return made;
}

COLORREF ToColorRef(TColor color) {
  // A colour is kept as the system keeps it: 0x00BBGGRR.
  return static_cast<COLORREF>(ColorToRGB(color));
}

// Keyed by the resolved RGB value, so colours that resolve to the same one share a brush. Callers
// must not delete it.
HBRUSH BrushFor(TColor color) {
  static std::map<COLORREF, HBRUSH> brushes;
  COLORREF rgb = ToColorRef(color);
  auto found = brushes.find(rgb);
  if (found != brushes.end()) return found->second;
  HBRUSH made = ::CreateSolidBrush(rgb);
  brushes[rgb] = made;
  return made;
}

// The modal result is set before the handler runs, so the handler finds it in place and can still
// change it.
void PressButton(TButton& button) {
  RunGuarded([&button] {
    if (button.ModalResult != 0) {
      if (TForm* form = FormOf(&button)) form->SetModalResult(button.ModalResult);
    }
    if (button.OnClick) button.OnClick(&button);
  });
}

bool HandleWindowKeys(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE) return false;
  TForm* form = FormOf(ControlOf(::GetAncestor(message.hwnd, GA_ROOT)));
  if (form == nullptr) return false;
  TButton* target = nullptr;
  if (message.wParam == VK_RETURN) {
    if (auto* focused = dynamic_cast<TButton*>(ControlOf(::GetFocus()))) {
      focused->Click();
      return true;
    }
    target = form->DefaultButton();
  } else {
    return form->AnswerEscape();
  }
  if (target == nullptr) return false;
  target->Click();
  return true;
}

void DispatchOne(MSG& message) {
  // Must come before IsDialogMessageW, which would turn Enter and Esc into IDOK and IDCANCEL
  // commands.
  if (HandleWindowKeys(message)) return;
  HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  // IsDialogMessageW has already translated and dispatched a message it returns true for, so it
  // must not be dispatched again. Top-level windows without a control skip this step.
  if (root != nullptr && ControlOf(root) != nullptr && ::IsDialogMessageW(root, &message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

void SetShownCursor(bool hourGlass) {
  // The flag keeps the cursor through later mouse moves; the call below changes it at once, before
  // the mouse moves.
  hourGlassShown = hourGlass;
  ::SetCursor(::LoadCursorW(nullptr, hourGlass ? IDC_WAIT : IDC_ARROW));
}

namespace {

// A control's place in the layout's pixels, taken before the DPI changes.
struct LaidOut {
  TControl* control;
  int left, top, width, height;
};

void TakeLayout(TControl& control, std::vector<LaidOut>& layout) {
  for (TControl* child : control.Controls()) {
    layout.push_back({child, child->Left(), child->Top(), child->Width(), child->Height()});
    TakeLayout(*child, layout);
  }
}

struct FormLayout {
  TForm* form;
  int width, height;
  std::vector<LaidOut> controls;
};

BOOL CALLBACK CollectForm(HWND window, LPARAM data) {
  if (auto* form = dynamic_cast<TForm*>(ControlOf(window))) {
    FormLayout taken{form, form->ClientWidth(), form->ClientHeight(), {}};
    TakeLayout(*form, taken.controls);
    reinterpret_cast<std::vector<FormLayout>*>(data)->push_back(std::move(taken));
  }
  return TRUE;
}

}  // namespace

void LayOutForDpi(HWND changed, int dpi, const RECT& suggested) {
  if (dpi <= 0 || dpi == CurrentDpi()) return;
  std::vector<FormLayout> before;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectForm, reinterpret_cast<LPARAM>(&before));
  int from = CurrentDpi();
  CurrentDpi() = dpi;
  for (FormLayout& laid : before) {
    for (const LaidOut& placed : laid.controls) {
      placed.control->SetBounds(placed.left, placed.top, placed.width, placed.height);
      placed.control->SetFont(placed.control->Font());
      // A list's sideways extent is measured in its font.
      if (auto* list = dynamic_cast<TListBox*>(placed.control)) {
        int picked = list->ItemIndex();
        list->SetItems(list->Items());
        list->SetItemIndex(picked);
      }
    }
    TForm& form = *laid.form;
    form.SetFont(form.Font());
    HWND window = form.Widget();
    if (window == changed) {
      ::SetWindowPos(window, nullptr, suggested.left, suggested.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    form.SetClientSize(laid.width, laid.height);
    if (form.OnAfterMonitorDpiChanged) {
      RunGuarded([&form, from, dpi] { form.OnAfterMonitorDpiChanged(&form, from, dpi); });
    }
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

}  // namespace ui::win32
