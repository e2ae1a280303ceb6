// The hour-glass for the whole screen while an operation works; nested uses count.
#include "zip/ZipArch.h"

namespace zip {

void TZipArchiver::BeginBusyCursor() {
  if (CursorDepth == 0) {
    SavedCursor = ui::ScreenCursor();
    ui::SetScreenCursor(ui::crHourGlass);
  }
  ++CursorDepth;
}

void TZipArchiver::EndBusyCursor() {
  if (CursorDepth <= 0) return;
  if (--CursorDepth == 0) ui::SetScreenCursor(SavedCursor);
}

}  // namespace zip
