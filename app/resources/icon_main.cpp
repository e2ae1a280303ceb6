// Writes the programs' icon files, which the resource compiler puts into the Windows programs:
// the window's picture, and the remover's with its removal mark, drawn at 16, 32, 48 and 256
// pixels.
#include <fstream>
#include <iostream>

#include "app/resources/IconFile.h"
#include "app/resources/Pictures.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kv7-VAL-icon PROGRAM.ico REMOVER.ico\n";
    return 2;
  }
  for (int i = 1; i < 3; ++i) {
    auto draw = i == 1 ? &app::ProgramIconAt : &app::RemoverIconAt;
    std::string bytes = app::IconFile({draw(16), draw(32), draw(48), draw(256)});
    std::ofstream out(argv[i], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << "kv7-VAL-icon: cannot write " << argv[i] << "\n";
      return 1;
    }
  }
  return 0;
}
