// Writes the program's icon file, which the resource compiler puts into the Windows programs:
// the window's picture drawn at 16, 32, 48 and 256 pixels.
#include <fstream>
#include <iostream>

#include "app/IconFile.h"
#include "app/Pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kv7-VAL-icon FILE.ico\n";
    return 2;
  }
  std::string bytes = app::IconFile({app::ProgramIconAt(16), app::ProgramIconAt(32),
                                     app::ProgramIconAt(48), app::ProgramIconAt(256)});
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "kv7-VAL-icon: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
