/*
 * Manages the remover's copy in the aircraft folder, from choosing its name to taking it out.
 * RemoverCopyNeeded compares whole contents, CopyRemover replaces what stands there, and
 * TakeOutRemoverCopies works from the names kept in install records. Those names are limited to
 * the two forms IsRemoverCopyName accepts.
 */
#include "app/record/RemoverCopy.h"

#include "app/cfg/IniFile.h"
#include "app/cfg/SlotChoice.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"
#include "os/PathTests.h"

namespace app {
namespace {

constexpr char kRemoverName[] = "kv7-VAL-Remove";
constexpr char kProgramSuffix[] = ".exe";

// A file that cannot be read counts as different, so the copy is then made anew.
bool SameBytes(os::Env& env, const std::string& a, const std::string& b) {
  std::string first;
  std::string second;
  return os::ReadWholeFile(env, a, first) && os::ReadWholeFile(env, b, second) && first == second;
}

}  // namespace

std::string RemoverCopyName(const std::string& programFile) {
  std::string suffix = kProgramSuffix;
  bool exe =
      programFile.size() >= suffix.size() &&
      os::EqualIgnoringAsciiCase(programFile.substr(programFile.size() - suffix.size()), suffix);
  // The ending is matched in any letter case but written in lower case: "SETUP.EXE" gives
  // "kv7-VAL-Remove.exe", which the exact comparison in IsRemoverCopyName needs.
  return std::string(kRemoverName) + (exe ? kProgramSuffix : "");
}

bool IsRemoverCopyName(const std::string& name) {
  return name == kRemoverName || name == std::string(kRemoverName) + kProgramSuffix;
}

std::string RemoverCopyPath(const std::string& name) {
  return ".\\" + name;
}

bool RemoverCopyNeeded(os::Env& env, const std::string& remover, const std::string& name) {
  if (!os::IsExistingFile(env, remover)) return false;
  std::string copy = RemoverCopyPath(name);
  return !os::IsExistingFile(env, copy) || !SameBytes(env, remover, copy);
}

bool CopyRemover(os::Env& env, const std::string& remover, const std::string& name) {
  std::string copy = RemoverCopyPath(name);
  // An older remover of that name gives way; a folder of that name is not touched.
  if (os::IsExistingFile(env, copy) && !env.DeleteFile(copy)) return false;
  // Whatever still holds the name now stops the copy.
  if (env.GetFileAttributes(copy) != os::kInvalidAttributes) return false;
  return env.CopyFile(remover, copy);
}

void TakeOutRemoverCopies(os::Env& env, const std::vector<InstallRecord>& records,
                          const std::string& text) {
  // One variation left in the text keeps every copy, whichever record made it.
  if (HoldsVariation(text, kVariationName)) return;
  for (const InstallRecord& record : records) {
    if (record.remover.empty()) continue;
    std::string copy = RemoverCopyPath(record.remover);
    // Several records may name the same file, so its presence is checked for each.
    if (os::IsExistingFile(env, copy)) env.DeleteProgramFile(env.FullPathName(copy));
  }
}

}  // namespace app
