// Binding the unzip library: loading it from the library folder or through the system's
// search, its two entry points, its version, and freeing it.
#include <cstdint>

#include "os/PathTests.h"
#include "zip/ZipArch.h"
#include "zip/ZipMessages.h"

namespace zip {
namespace {

constexpr char kLibraryName[] = "UNZLIB.DLL";
// No dialog of the system's own while the library loads.
constexpr std::uint32_t kQuietErrorMode = 3;
// Handles up to this value are the system's error codes, not libraries.
constexpr std::uintptr_t kLastErrorHandle = 32;

}  // namespace

void TZipArchiver::LoadUnzipLibrary() {
  std::string path = kLibraryName;
  std::string inFolder = DLLDirectory() + "\\" + kLibraryName;
  if (!DLLDirectory().empty() && os::IsExistingFile(*env_, inFolder)) path = inFolder;
  // The mode this thread had comes back afterwards, whatever its caller had set.
  std::uint32_t previousMode = env_->SetErrorMode(kQuietErrorMode);
  try {
    DllHandle = env_->LoadLibrary(path);
    if (reinterpret_cast<std::uintptr_t>(DllHandle) <= kLastErrorHandle) {
      DllHandle = nullptr;
      LoaderError = env_->LoaderError();
      ReportMessage(kMsgLibraryNotLoaded, Trace ? " (" + LoaderError + ")" : "");
    } else {
      if (Trace) ReportMessage(kMsgLibraryLoaded, "");
      UnzExec = reinterpret_cast<UnzLibExecRoutine>(env_->GetProcAddress(DllHandle, "UnzLibExec"));
      UnzVersion = reinterpret_cast<GetUnzLibVersionRoutine>(
          env_->GetProcAddress(DllHandle, "GetUnzLibVersion"));
      if (UnzExec == nullptr) ReportMessage(kMsgNoExecEntry, "");
      if (UnzVersion == nullptr) ReportMessage(kMsgNoVersionEntry, "");
    }
  } catch (...) {
    // Loading reports what it can and never fails its caller.
  }
  env_->SetErrorMode(previousMode);
}

void TZipArchiver::UnloadUnzipLibrary() {
  if (DllHandle == nullptr) return;
  env_->FreeLibrary(DllHandle);
  DllHandle = nullptr;
}

std::int32_t TZipArchiver::UnzipLibraryVersion() {
  bool loadedHere = false;
  if (DllHandle == nullptr) {
    LoadUnzipLibrary();
    loadedHere = true;
  }
  // A library without the version's entry point is never called there: it counts as 0.
  std::int32_t version = DllHandle != nullptr && UnzVersion != nullptr ? UnzVersion() : 0;
  if (loadedHere) UnloadUnzipLibrary();
  return version;
}

}  // namespace zip
