// Whether the program may write in the aircraft's folder, asked before anything is written.
#pragma once

#include <string>

#include "os/Env.h"

namespace app {

enum class FolderRights {
  Writable,
  StartedElevated,  // a copy with administrator rights took over: this one ends
  NotWritable,      // the user has been told, or declined the rights
};

// Makes a test file in the working folder. Where that fails and the system can start the
// program again with administrator rights (a folder Windows protects, such as Program Files),
// asks whether to; otherwise tells the user that nothing can be written here. `program` names
// the program in the texts: "installer" or "remover".
FolderRights CheckFolderRights(os::Env& env, const std::string& program);

// The status line of a run that may not write.
std::string NoWriteAccessStatus(os::Env& env);

}  // namespace app
