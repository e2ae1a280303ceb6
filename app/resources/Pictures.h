// The installer's pictures, drawn in code.
#pragma once

#include "ui/Graphics.h"

namespace app {

// 103 x 84, sixteen colours: an airliner over a field, "KV-7 VAL" lettered from this row down.
inline constexpr int kLetteringTop = 67;
ui::TBitmap WelcomeLogo();
// 32 x 32, a setup symbol: a package with an arrow going in.
ui::TBitmap SetupIcon();
// 32 x 32, the program's icon.
ui::TBitmap ProgramIcon();
// The program's icon drawn at size x size, for the icon file Explorer shows: drawn for an
// image of forSize pixels (the same when 0), whose smallest forms show the airliner alone.
ui::TBitmap ProgramIconAt(int size, int forSize = 0);
// The remover's: the program's picture with a removal mark, a white bar on a red disc, at its
// lower right.
ui::TBitmap RemoverIconAt(int size, int forSize = 0);

}  // namespace app
