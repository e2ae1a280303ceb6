/*
 * Gives forms their top-level windows, frames, icons and focus, and shows and hides them for modal
 * runs. The constructor makes a plain hidden window and ApplyBorder then gives it the frame its
 * border fields ask for. ShowForModalRun lets the OnShow handler run first and then goes through
 * PlaceAndShow, which fits, centres, shows and activates the window before the tab order and focus
 * are set. Sizes are handled as client sizes, and ResizeClient turns them into outer ones.
 */
#include "ui/Form.h"

#include <algorithm>

#include "os/WindowsText.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/HandlerGuard.h"
#include "ui/ModalRun.h"
#include "ui/Platform.h"
#include "ui/win32/GraphicsData.h"
#include "ui/win32/WindowSystem.h"

namespace ui {

// The top-level window of a form, made before the form's control takes it.
class FormWindow {
 public:
  // The class is registered here too, since a form can be made before any application object. The
  // style is only a start: ApplyBorder replaces it in the constructor.
  static HWND Make() {
    win32::RegisterWindowClass();
    return ::CreateWindowExW(WS_EX_CONTROLPARENT, win32::kWindowClass, L"",
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                             200, 100, nullptr, nullptr, win32::Instance(), nullptr);
  }
};

namespace {

// Builds the whole style from nothing, because it replaces the old one. The visible bit therefore
// has to be carried over from the window, or a shown form would lose it.
DWORD StyleFor(TBorderStyle border, TBorderIcons icons, bool visible) {
  DWORD style = WS_CAPTION | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
  // A dialog has no minimize or maximize box, whatever the icons ask for.
  if (border == TBorderStyle::bsDialog) {
    style |= WS_POPUP | WS_DLGFRAME;
    if (icons & biSystemMenu) style |= WS_SYSMENU;
    return style;
  }
  style |= WS_OVERLAPPED;
  if (border == TBorderStyle::bsSizeable) style |= WS_THICKFRAME;
  if (icons & biSystemMenu) style |= WS_SYSMENU;
  if (icons & biMinimize) style |= WS_MINIMIZEBOX;
  if (icons & biMaximize) style |= WS_MAXIMIZEBOX;
  return style;
}

// AdjustWindowRectEx grows the client rectangle outwards, so left and top turn negative and only
// the differences count. With 8-pixel borders and 31 pixels on top, 300 by 200 becomes (-8, -31,
// 308, 208), a window of 316 by 239. The styles are read from the window, so they must be set
// before this is called.
void ResizeClient(HWND window, int width, int height) {
  RECT outer{0, 0, win32::Scaled(width), win32::Scaled(height)};
  ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
  ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TForm::TForm(TComponent* owner) : TControl(owner, nullptr, FormWindow::Make()) {
  // A window means a window system, also before any application object exists.
  SetPlatform(&WindowSystemPlatform());
  SetColor(clBtnFace);
  ApplyBorder();
}

void TForm::SetCaption(const std::string& caption) {
  ::SetWindowTextW(Widget(), os::Widen(caption).c_str());
}

std::string TForm::Caption() const {
  int length = ::GetWindowTextLengthW(Widget());
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  length = ::GetWindowTextW(Widget(), text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return os::Narrow(text);
}

void TForm::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  ResizeClient(Widget(), width, height);
}

int TForm::ClientWidth() const {
  return Width();
}
int TForm::ClientHeight() const {
  return Height();
}

// An empty bitmap makes no icon, so SetIcon takes the old one off the window and destroys it.
void TForm::ReleaseIcon() {
  SetIcon(TBitmap());
}

void TForm::SetIcon(const TBitmap& icon) {
  icon_ = icon;
  HICON made = win32::IconOf(icon_);
  // WM_SETICON hands back the icon it replaces. The old ones are destroyed only once the window
  // uses neither, and once only when both sizes shared a handle.
  HICON previous = reinterpret_cast<HICON>(
      ::SendMessageW(Widget(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made)));
  HICON previousSmall = reinterpret_cast<HICON>(
      ::SendMessageW(Widget(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made)));
  if (previous != nullptr) ::DestroyIcon(previous);
  if (previousSmall != nullptr && previousSmall != previous) ::DestroyIcon(previousSmall);
}

void TForm::ApplyBorder() {
  HWND window = Widget();
  // The client size is taken before the frame changes and set again afterwards; otherwise a
  // thicker or thinner frame would eat into the client area or widen it.
  int width = Width();
  int height = Height();
  DWORD style = StyleFor(borderStyle_, borderIcons_, ::IsWindowVisible(window) != 0);
  DWORD extended = WS_EX_CONTROLPARENT;
  if (borderStyle_ == TBorderStyle::bsDialog) extended |= WS_EX_DLGMODALFRAME;
  ::SetWindowLongPtrW(window, GWL_STYLE, style);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, extended);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ResizeClient(window, width, height);
}

// Leaves clientWidth_ and clientHeight_ as SetClientSize last set them; only the window changes.
void TForm::ResizeToFit(int width, int height) {
  ResizeClient(Widget(), width, height);
}

void TForm::PlaceAndShow() {
  // Fitting comes before centring, which needs the final size.
  if (autoSize_) FitToControls();
  HWND window = Widget();
  if (position_ == TPosition::poScreenCenter) {
    // The work area leaves out the task bar. With 1920 by 1040 from (0, 0), a window of 400 by 300
    // goes to (760, 370).
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer;
    ::GetWindowRect(window, &outer);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    ::SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::ShowWindow(window, SW_SHOW);
  // The keyboard's place and the buttons' Alt letters are shown from the start, not only once
  // a key has been pressed.
  ::SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
                 0);
  ::SetForegroundWindow(window);
  ::SetActiveWindow(window);
  // Comes after the window is shown and activated, so that the first usable control ends up with
  // the keyboard.
  ApplyTabOrderAndFocus();
  ::UpdateWindow(window);
}

void TForm::ApplyTabOrderAndFocus() {
  std::vector<TControl*> order = TabOrderBelow();
  // Tab follows the order of the windows among their siblings.
  for (std::size_t i = 1; i < order.size(); ++i) {
    // A window can only be put behind one of its siblings, so neighbours in the list with
    // different parents are passed over.
    if (::GetParent(order[i]->Widget()) == ::GetParent(order[i - 1]->Widget())) {
      ::SetWindowPos(order[i]->Widget(), order[i - 1]->Widget(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // A bevel is drawn under its siblings: a separator line whose box reaches into a button's,
  // as the welcome window's does, never paints over the button's edge.
  for (TControl* control : Controls()) {
    if (dynamic_cast<TBevel*>(control) != nullptr) {
      ::SetWindowPos(control->Widget(), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // Only the first control that is visible and enabled gets the focus; with none, the focus stays
  // where it is.
  for (TControl* control : order) {
    if (control->Visible() && control->Enabled()) {
      ::SetFocus(control->Widget());
      break;
    }
  }
}

void TForm::Hide() {
  ::ShowWindow(Widget(), SW_HIDE);
}

void TForm::ShowForModalRun() {
  // Owned by the main form, a modal form stays in front of it and goes with it.
  TApplication* application = Application();
  TForm* main = application != nullptr ? application->MainForm() : nullptr;
  if (main != nullptr && main != this) {
    ::SetWindowLongPtrW(Widget(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(main->Widget()));
  }
  modal_ = true;
  // Cleared before the handler runs, so an earlier run's result cannot end this one. A handler
  // that sets a result here ends the run before the window is ever shown, and what it changes in
  // the controls counts when the form is fitted.
  modalResult_ = mrNone;
  if (OnShow) RunGuarded([this] { OnShow(this); });
  if (modalResult_ == mrNone) PlaceAndShow();
}

void TForm::EndModalRun() {
  ::ShowWindow(Widget(), SW_HIDE);
  // The result stays in modalResult_ after the run.
  modal_ = false;
}

}  // namespace ui
