/*
 * Remembers the last cursor asked for and hands only real changes to the window system, if there
 * is one.
 */
#include "ui/Cursor.h"

#include "ui/Platform.h"

namespace ui {
namespace {

TCursor current = crDefault;

}  // namespace

TCursor ScreenCursor() {
  return current;
}

void SetScreenCursor(TCursor cursor) {
  if (cursor == current) return;
  current = cursor;
  if (CurrentPlatform() != nullptr) CurrentPlatform()->showCursor(cursor);
}

}  // namespace ui
