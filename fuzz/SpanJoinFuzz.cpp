// The span join on arbitrary two-part sets: a joined archive, or a reported failure that
// leaves nothing in the temporary folder.
#include "FuzzFolder.h"
#include "zip/ZipArch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three bytes say where the second part begins.
  if (size < 3) return 0;
  std::size_t cut = (data[0] | data[1] << 8 | data[2] << 16) % (size - 2);
  data += 3;
  size -= 3;
  fuzzing::Write("set001.zip", data, cut);
  std::string last = fuzzing::Write("set002.zip", data + cut, size - cut);
  std::filesystem::path out = fuzzing::Scratch() / "joined";
  std::filesystem::create_directories(out);
  zip::TZipArchiver z(nullptr);
  z.Unattended = true;
  z.TempDir = fuzzing::Backslashed(out.string());
  std::string target;
  std::int32_t result = z.JoinDiskSet(fuzzing::Backslashed(last), target);
  bool empty = std::filesystem::is_empty(out);
  if (result != 0 && (!empty || !target.empty())) std::abort();
  if (result == 0 && (empty || target.empty())) std::abort();
  if (z.InHandle.IsOpen() || z.OutHandle.IsOpen()) std::abort();
  std::filesystem::remove_all(out);
  return 0;
}
