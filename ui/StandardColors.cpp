/*
 * Finds the nearest of sixteen colours by comparing squared distances over the three colour bytes;
 * the top byte is ignored.
 */
#include "ui/StandardColors.h"

namespace ui {
namespace {

constexpr TColor kStandardColors[16] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                        clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                        clBlue,  clFuchsia, clAqua,   clWhite};

int Distance(TColor a, TColor b) {
  // Signed int is needed because the differences can be negative; the largest sum, 3 * 255 * 255 =
  // 195075, fits easily.
  int dr = int(a & 0xFF) - int(b & 0xFF);
  int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
  int db = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

TColor NearestStandardColor(TColor color) {
  TColor best = kStandardColors[0];
  for (TColor candidate : kStandardColors) {
    // On a tie the earlier entry stays: 0x404040 is 12288 from both black and gray, and gives
    // black.
    if (Distance(candidate, color) < Distance(best, color)) best = candidate;
  }
  return best;
}

}  // namespace ui
