#include "app/resources/Pictures.h"

#include <algorithm>

namespace app {
namespace {

// A small airliner seen from the side, nose to the right, scaled from a 100-unit drawing.
void DrawAirliner(ui::TCanvas& canvas, int left, int top, int scale, ui::TColor body,
                  ui::TColor stripe) {
  auto at = [&](int x, int y) { return ui::TPoint{left + x * scale / 100, top + y * scale / 100}; };
  canvas.PenColor = ui::clBlack;
  // tail fin in the airline's colour
  canvas.BrushColor = stripe;
  canvas.Polygon({at(6, 14), at(18, 14), at(30, 38), at(12, 38)});
  // fuselage
  canvas.BrushColor = body;
  canvas.Polygon(
      {at(6, 36), at(82, 36), at(94, 40), at(99, 46), at(92, 50), at(12, 50), at(4, 42)});
  // the far wing, swept back, and its engine below
  canvas.BrushColor = ui::clGray;
  canvas.Polygon({at(38, 46), at(60, 46), at(44, 62), at(34, 62)});
  canvas.BrushColor = ui::clSilver;
  canvas.Ellipse(at(46, 50).X, at(46, 50).Y, at(62, 58).X, at(62, 58).Y);
  // cheat line, windows and cockpit
  canvas.PenColor = ui::clNavy;
  canvas.MoveTo(at(8, 44).X, at(8, 44).Y);
  canvas.LineTo(at(96, 44).X, at(96, 44).Y);
  for (int x = 22; x < 84; x += 5) canvas.SetPixel(at(x, 40).X, at(x, 40).Y, ui::clNavy);
  canvas.BrushColor = ui::clNavy;
  canvas.Polygon({at(88, 38), at(93, 39), at(95, 42), at(88, 42)});
}

// An icon with nothing on it yet: every pixel in the transparent colour.
ui::TBitmap BlankIcon(int size = 32) {
  ui::TBitmap icon(size, size, ui::TPixelFormat::pf4bit);
  icon.Transparent = true;
  icon.TransparentColor = ui::clFuchsia;
  icon.Canvas().BrushColor = ui::clFuchsia;
  icon.Canvas().FillRect(0, 0, size, size);
  return icon;
}

}  // namespace

ui::TBitmap WelcomeLogo() {
  ui::TBitmap logo(103, 84, ui::TPixelFormat::pf4bit);
  ui::TCanvas& canvas = logo.Canvas();
  // sky over a green field
  canvas.BrushColor = ui::clAqua;
  canvas.FillRect(0, 0, 103, 60);
  canvas.BrushColor = ui::clGreen;
  canvas.FillRect(0, 60, 103, 84);
  canvas.BrushColor = ui::clYellow;
  canvas.PenColor = ui::clYellow;
  canvas.Ellipse(78, 4, 96, 22);
  // The airliner's wing ends above the lettering.
  DrawAirliner(canvas, 2, 2, 96, ui::clWhite, ui::clRed);
  canvas.Font.Name = "Arial";
  canvas.Font.Height = 13;
  canvas.Font.Bold = true;
  canvas.Font.Color = ui::clWhite;
  canvas.TextOut(6, kLetteringTop, "KV-7 VAL");
  canvas.PenColor = ui::clBlack;
  canvas.BrushColor = ui::clBlack;
  canvas.MoveTo(0, 83);
  canvas.LineTo(102, 83);
  return logo;
}

ui::TBitmap SetupIcon() {
  ui::TBitmap icon = BlankIcon();
  ui::TCanvas& canvas = icon.Canvas();
  // an open package
  canvas.PenColor = ui::clBlack;
  canvas.BrushColor = ui::clOlive;
  canvas.Polygon({{4, 16}, {16, 20}, {28, 16}, {28, 28}, {16, 31}, {4, 28}});
  canvas.BrushColor = ui::clYellow;
  canvas.Polygon({{4, 16}, {16, 12}, {28, 16}, {16, 20}});
  // a disk going in
  canvas.BrushColor = ui::clBlue;
  canvas.Rectangle(10, 1, 22, 12);
  canvas.BrushColor = ui::clSilver;
  canvas.Rectangle(12, 1, 20, 5);
  canvas.BrushColor = ui::clWhite;
  canvas.Rectangle(12, 7, 20, 12);
  // the arrow
  canvas.PenColor = ui::clRed;
  canvas.BrushColor = ui::clRed;
  canvas.Polygon({{24, 2}, {30, 2}, {30, 8}, {28, 6}, {23, 11}, {21, 9}, {26, 4}});
  return icon;
}

ui::TBitmap ProgramIcon() {
  return ProgramIconAt(32);
}

ui::TBitmap ProgramIconAt(int size, int forSize) {
  if (forSize == 0) forSize = size;
  ui::TBitmap icon = BlankIcon(size);
  ui::TCanvas& canvas = icon.Canvas();
  // The disc and its pen keep clear of the edges by a pixel of the size it is drawn for.
  int pen = std::max(1, size / 32);
  int margin = size / forSize + pen;
  canvas.PenColor = ui::clNavy;
  canvas.PenWidth = pen;
  canvas.BrushColor = ui::clBlue;
  canvas.Ellipse(margin, margin, size - margin, size - margin);
  canvas.PenWidth = 1;
  if (forSize <= 24) {
    // For a small icon the airliner alone, bold: tail, fuselage and wing, nothing finer.
    auto at = [&](int x, int y) { return ui::TPoint{x * size / 100, y * size / 100}; };
    canvas.PenColor = ui::clWhite;
    canvas.BrushColor = ui::clRed;
    canvas.Polygon({at(12, 18), at(28, 18), at(42, 44), at(18, 44)});
    canvas.BrushColor = ui::clWhite;
    canvas.Polygon({at(10, 42), at(80, 42), at(94, 50), at(80, 60), at(14, 60)});
    canvas.Polygon({at(40, 52), at(62, 52), at(46, 80), at(34, 80)});
    return icon;
  }
  DrawAirliner(canvas, size / 32, size / 16, size * 30 / 32, ui::clWhite, ui::clRed);
  return icon;
}

ui::TBitmap RemoverIconAt(int size, int forSize) {
  ui::TBitmap icon = ProgramIconAt(size, forSize);
  ui::TCanvas& canvas = icon.Canvas();
  int mark = size * 9 / 16;
  int left = size - mark;
  canvas.PenColor = ui::clWhite;
  canvas.PenWidth = std::max(1, size / 32);
  canvas.BrushColor = ui::clRed;
  canvas.Ellipse(left, left, size, size);
  canvas.PenWidth = 1;
  canvas.PenColor = ui::clWhite;
  canvas.BrushColor = ui::clWhite;
  int bar = std::max(2, mark / 6);
  int middle = left + mark / 2;
  canvas.Rectangle(left + mark / 5, middle - bar / 2, size - mark / 5, middle - bar / 2 + bar);
  return icon;
}

}  // namespace app
