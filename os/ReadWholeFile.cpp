/*
 * Gathers a file in the caller's string, up to 64 KB a read, until a read gives zero; when a read
 * fails, the bytes already gathered stay there.
 */
#include "os/Env.h"

namespace os {

bool ReadWholeFile(Env& env, const std::string& path, std::string& contents) {
  contents.clear();
  FileHandle file = env.OpenRead(path);
  if (file == kInvalidHandle) return false;
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    std::int32_t done = env.Read(file, buffer, sizeof buffer);
    if (done < 0) {
      ok = false;
      break;
    }
    if (done == 0) break;
    contents.append(buffer, static_cast<std::size_t>(done));
  }
  env.Close(file);
  return ok;
}

}  // namespace os
