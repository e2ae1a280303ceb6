// The library's two entry points. Nothing escapes them: a failure inside is reported through
// the callback, when there is one, and the run ends with the count so far.
#include "abi/UnzCodes.h"
#include "abi/UnzLib.h"
#include "unzlib/Extraction.h"

// Only these two leave the library: a version script or a module definition lists them.
#ifdef _WIN32
#define UNZ_EXPORT
#else
#define UNZ_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

UNZ_EXPORT std::int32_t UNZ_CALLCONV GetUnzLibVersion() noexcept {
  return unzlib::kVersion;
}

UNZ_EXPORT std::int32_t UNZ_CALLCONV UnzLibExec(void* block) noexcept {
  if (block == nullptr) return 0;
  const auto& params = *static_cast<const UnzipParamBlock*>(block);
  unzlib::Reporter reporter(params.Header.CallbackRoutine, params.Header.Caller, false);
  try {
    if (params.CheckValue != kUnzCheckValue) {
      reporter.Message(unzlib::kWrongBlock,
                       "UNZLIB: the parameter block is not one of version 152 or later; "
                       "nothing is extracted");
      reporter.Report(kUnzRunEnd);
      return 0;
    }
    unzlib::Extraction run(params);
    return run.Run();
  } catch (...) {
    try {
      reporter.Message(unzlib::kInternalFailure, "UNZLIB: the extraction failed");
      reporter.Report(kUnzRunEnd);
    } catch (...) {
    }
    return 0;
  }
}
}
