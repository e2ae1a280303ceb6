// The installer's pictures, drawn in code.
#pragma once

#include "ui/Graphics.h"

namespace app {

// 103 x 84, sixteen colours.
ui::TBitmap WelcomeLogo();
// 32 x 32, a setup symbol: a package with an arrow going in.
ui::TBitmap SetupIcon();
// 32 x 32, the program's icon.
ui::TBitmap ProgramIcon();
// The program's icon drawn at size x size, for the icon file Explorer shows.
ui::TBitmap ProgramIconAt(int size);

}  // namespace app
