// The directory reader on arbitrary bytes: it reports and never crashes, hangs or leaks.
#include "FuzzFolder.h"
#include "zip/ZipArch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzzing::Backslashed(fuzzing::Write("archive.zip", data, size));
  zip::TZipArchiver z(nullptr);
  z.Unattended = true;
  z.SetZipFileName(path);
  for (const auto& entry : z.Entries) {
    if (entry->ExtraLength > 0 && entry->ExtraField == nullptr) std::abort();
  }
  if (z.InHandle.IsOpen() || z.CursorDepth != 0) std::abort();
  return 0;
}
