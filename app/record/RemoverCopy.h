// The remover's own copy beside Aircraft.cfg: the install makes it, so that the variation can
// still be removed once the download it came in is gone, and the app list's entry starts it.
// It stays while a copy of the variation is installed in the aircraft.
#pragma once

#include <string>
#include <vector>

#include "app/record/InstallRecord.h"
#include "os/Env.h"

namespace app {

// "kv7-VAL-Remove", with ".exe" when the program file given (the installer's or the
// remover's own) has it.
std::string RemoverCopyName(const std::string& programFile);
// Either form: the only names a record may give for the copy.
bool IsRemoverCopyName(const std::string& name);
// ".\<name>", beside Aircraft.cfg.
std::string RemoverCopyPath(const std::string& name);

// Whether the install is to copy `remover` (the one beside the installer) beside Aircraft.cfg
// as `name`: it is there, and no file of the same bytes stands there already.
bool RemoverCopyNeeded(os::Env& env, const std::string& remover, const std::string& name);
// Makes the copy, in place of another program's file of that name; false when it could not.
bool CopyRemover(os::Env& env, const std::string& remover, const std::string& name);

// Takes out the copies that these records made, once no copy of the variation is left in
// Aircraft.cfg (`text`); the running remover's own through the system's hand-off.
void TakeOutRemoverCopies(os::Env& env, const std::vector<InstallRecord>& records,
                          const std::string& text);

}  // namespace app
