/*
 * Draws a progress bar as a framed box, filled from the left by the share done, with the
 * percentage in the middle. SetProgress keeps the value within its limits and asks for a repaint,
 * and the painter works out the rest from the fields.
 */
#include "ui/Gauge.h"

#include <algorithm>
#include <string>

#include "ui/win32/WindowSystem.h"

namespace ui {

TGauge::TGauge(TComponent* owner, TControl* parent)
    : TControl(owner, parent, win32::MakeChild(win32::kWindowClass, 0)) {
  win32::SetPainter(Widget(), [this](HDC dc, const RECT& area) {
    ::FrameRect(dc, &area, ::GetSysColorBrush(COLOR_BTNSHADOW));
    RECT inside = area;
    ::InflateRect(&inside, -1, -1);
    ::FillRect(dc, &inside, win32::BrushFor(BackColor));
    // Multiplied before dividing, or whole-number division would give 0 for anything below 100
    // percent. An area 100 wide leaves 98 inside the frame, and 50 percent fills 49.
    int filled = (inside.right - inside.left) * PercentDone() / 100;
    RECT bar{inside.left, inside.top, inside.left + filled, inside.bottom};
    ::FillRect(dc, &bar, win32::BrushFor(ForeColor));
    if (!ShowText) return;
    // The text in the back colour over the bar and in the bar's colour beside it.
    std::wstring text = std::to_wstring(PercentDone()) + L"%";
    HGDIOBJ previous = ::SelectObject(dc, win32::FontFor(Font()));
    ::SetBkMode(dc, TRANSPARENT);
    RECT rest{inside.left + filled, inside.top, inside.right, inside.bottom};
    // The same text is drawn twice at the same place, each time clipped to one part, so a digit
    // cut by the bar's end changes colour there.
    for (const auto& [clip, colour] : {std::pair{bar, BackColor}, std::pair{rest, ForeColor}}) {
      ::SaveDC(dc);
      ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
      ::SetTextColor(dc, win32::ToColorRef(colour));
      RECT place = inside;
      ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      ::RestoreDC(dc, -1);
    }
    ::SelectObject(dc, previous);
  });
}

void TGauge::SetProgress(int value) {
  // The limits must be in order, minValue_ no higher than maxValue_, for std::clamp to work.
  progress_ = std::clamp(value, minValue_, maxValue_);
  ::InvalidateRect(Widget(), nullptr, FALSE);
}

}  // namespace ui
