// What the Win32 form of ui shares inside itself: the one window class of our windows and
// containers, the controls behind their HWNDs, fonts and brushes, and the keys a window
// answers.
#pragma once

#include "os/Windows.h"
// A method of the canvas has the name of a GDI call.
#undef TextOut

#include <functional>
#include <string>

#include "ui/Controls.h"
#include "ui/Graphics.h"

namespace ui {

class TForm;

namespace win32 {

// Forms, panels, bevels, gauges and images are windows of this class.
inline constexpr wchar_t kWindowClass[] = L"KV7Window";

HINSTANCE Instance();
// Registers the window class once; before any window of it is made.
void RegisterWindowClass();
// A window made hidden under a parking window; the control's constructor gives it its
// parent.
HWND MakeChild(const wchar_t* className, DWORD style, DWORD extendedStyle = 0);
HWND ParkingWindow();

// The control of a window of ours, or null.
void Attach(HWND window, TControl* control);
TControl* ControlOf(HWND window);
TForm* FormOf(TControl* control);

// What a window of our class draws, and an owner-drawn button.
void SetPainter(HWND window, std::function<void(HDC, const RECT&)> painter);
void ClearPainter(HWND window);

// The windows are laid out in the pixels of a 96-DPI screen. The program is per-monitor DPI
// aware (its manifest says so): every position, size and font is scaled for the DPI of the
// screen the windows are on, so text is drawn at its size instead of being stretched; when a
// window moves to a screen of another DPI, all are laid out again for it.
int Scaled(int pixels);
int Unscaled(int screenPixels);
// Rounded up: a size that holds what it must at the screen's DPI.
int UnscaledUp(int screenPixels);
int LayoutDpi();
// Every form of the program laid out again for a screen of `dpi`; `window`, which the screen
// changed for, at the place the system suggests.
void LayOutForDpi(HWND window, int dpi, const RECT& suggested);

// The system's objects for our fonts and colours, made once and kept.
HFONT FontFor(const TFont& font);
HBRUSH BrushFor(TColor color);
COLORREF ToColorRef(TColor color);

// Presses a button: its modal result and its click handler, behind the handler guard.
void PressButton(TButton& button);

// Enter and Esc in one of our windows, as the Qt form answers them: Enter presses the focused
// button or the default one, Esc the cancel button. True when the key was taken.
bool HandleWindowKeys(const MSG& message);
// One message through the keys, the dialog navigation (Tab) and the window procedures.
void DispatchOne(MSG& message);

// The cursor that the application shows over its windows now.
void SetShownCursor(bool hourGlass);

}  // namespace win32
}  // namespace ui
