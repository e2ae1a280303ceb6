/*
 * Answers questions about paths by asking the Env: the two existence tests read attributes, while
 * the write test creates a file and deletes it, sharing its name pattern with the name check.
 */
#include "os/PathTests.h"

namespace os {

bool IsExistingFolder(Env& env, const std::string& path) {
  if (path.empty()) return false;
  std::uint32_t attributes = env.GetFileAttributes(path);
  // The failure value is ruled out first, since its bits describe no file.
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory) != 0;
}

bool IsExistingFile(Env& env, const std::string& path) {
  if (path.empty()) return false;
  std::uint32_t attributes = env.GetFileAttributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory) == 0;
}

namespace {

constexpr char kProbeFront[] = "kv7-VAL-write-test-";
constexpr char kProbeBack[] = ".tmp";

}  // namespace

bool IsWriteProbeName(const std::string& name) {
  const std::string front = kProbeFront;
  const std::string back = kProbeBack;
  // The strict length test leaves room for at least one digit between front and back.
  if (name.size() <= front.size() + back.size() || name.compare(0, front.size(), front) != 0 ||
      name.compare(name.size() - back.size(), back.size(), back) != 0) {
    return false;
  }
  // For "kv7-VAL-write-test-12.tmp" the first non-digit is at 21, which is 25 - 4, so it matches;
  // "1a" stops at 20 and fails.
  return name.find_first_not_of("0123456789", front.size()) == name.size() - back.size();
}

bool IsWritableFolder(Env& env, const std::string& folder) {
  // A name of our own that is free: one left by a run that was cut short does not count.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string probe = folder + "\\" + kProbeFront + std::to_string(attempt) + kProbeBack;
    FileHandle file = env.CreateNew(probe);
    if (file != kInvalidHandle) {
      env.Close(file);
      env.DeleteFile(probe);
      return true;
    }
    // Only a taken name is worth another number; any other error settles the answer.
    if (env.LastError() != kErrorAlreadyExists) return false;
  }
  return false;
}

}  // namespace os
