// Writes the programs' icon files, which the resource compiler puts into the Windows programs:
// the window's picture, and the remover's with its removal mark, at every size Windows asks for.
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
    std::string bytes = app::IconFile(draw);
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
