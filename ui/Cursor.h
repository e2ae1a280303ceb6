// The screen's cursor, for the whole application.
#pragma once

namespace ui {

using TCursor = short;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crHourGlass = -11;

TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

}  // namespace ui
