// The quiet end-record search, called again and again as a join calls it.
#include "FuzzFolder.h"
#include "zip/ZipArch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zip::TZipArchiver z(nullptr);
  z.Unattended = true;
  z.ReadFileName = fuzzing::Backslashed(fuzzing::Write("part.zip", data, size));
  zip::ZipEndRecord end{};
  bool first = z.LocateEndRecord(end, false);
  bool again = z.LocateEndRecord(end, false);
  if (first != again) std::abort();
  if (first && z.EndRecordOffset + 22 > z.RealFileSize) std::abort();
  return 0;
}
