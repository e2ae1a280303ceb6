#include "os/PathTests.h"

namespace os {

bool IsExistingFolder(Env& env, const std::string& path) {
  if (path.empty()) return false;
  std::uint32_t attributes = env.GetFileAttributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory) != 0;
}

bool IsExistingFile(Env& env, const std::string& path) {
  if (path.empty()) return false;
  std::uint32_t attributes = env.GetFileAttributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory) == 0;
}

bool IsWritableFolder(Env& env, const std::string& folder) {
  // A name of our own that is free: one left by a run that was cut short does not count.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string probe = folder + "\\kv7-VAL-write-test-" + std::to_string(attempt) + ".tmp";
    FileHandle file = env.CreateNew(probe);
    if (file != kInvalidHandle) {
      env.Close(file);
      env.DeleteFile(probe);
      return true;
    }
    if (env.LastError() != kErrorAlreadyExists) return false;
  }
  return false;
}

}  // namespace os
