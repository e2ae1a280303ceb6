// The directory reader on arbitrary bytes, as one archive or as a set of two disks: it
// reports and never crashes, hangs or leaks. A first byte of 0 takes the rest as one archive;
// any other takes the next three bytes as where the second disk begins, as the join's target
// does.
#include "FuzzFolder.h"
#include "zip/ZipArch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  bool set = data[0] != 0;
  ++data;
  --size;
  std::string path;
  if (set) {
    if (size < 3) return 0;
    std::size_t cut = (data[0] | data[1] << 8 | data[2] << 16) % (size - 2);
    data += 3;
    size -= 3;
    fuzzing::Write("set001.zip", data, cut);
    path = fuzzing::Write("set002.zip", data + cut, size - cut);
  } else {
    path = fuzzing::Write("archive.zip", data, size);
  }
  zip::TZipArchiver z(nullptr);
  z.Unattended = true;
  z.SetZipFileName(fuzzing::Backslashed(path));
  for (const zip::ZipDirEntry& entry : z.Entries) {
    if (entry.ExtraLength > 0 && entry.ExtraField == nullptr) std::abort();
  }
  if (z.InHandle.IsOpen() || z.CursorDepth != 0) std::abort();
  return 0;
}
