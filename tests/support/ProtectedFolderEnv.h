// A working folder that the system protects: no new file may be made in it, and the system
// may offer to start the program again with administrator rights. Everything else is the
// real system's, so a write that went ahead anyway would show in the folder.
#pragma once

#include "os/EnvWrapper.h"

namespace testing_support {

class ProtectedFolderEnv : public os::EnvWrapper {
 public:
  bool offersElevation = true;  // the system has the elevation prompt
  bool acceptsPrompt = false;   // the user's answer to the system's prompt
  int elevatedStarts = 0;

  os::FileHandle CreateNew(const std::string& path) override {
    // A file right in the working folder, as ".\name".
    if (path.rfind(".\\", 0) == 0 && path.find('\\', 2) == std::string::npos) {
      SetLastError(os::kErrorAccessDenied);
      return os::kInvalidHandle;
    }
    return EnvWrapper::CreateNew(path);
  }
  bool CanStartElevated() override { return offersElevation; }
  bool StartElevated() override {
    ++elevatedStarts;
    if (!acceptsPrompt) SetLastError(1223);  // the operation was cancelled by the user
    return acceptsPrompt;
  }
};

}  // namespace testing_support
