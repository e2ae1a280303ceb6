// The span join on arbitrary two-part sets: a joined archive, or a reported failure that
// leaves nothing in the temporary folder. The third byte's top bit sets a progress handler,
// which makes the join copy in blocks as ziparch does on a terminal.
#include "FuzzFolder.h"
#include "os/Paths.h"
#include "zip/ZipArch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three bytes say where the second part begins.
  if (size < 3) return 0;
  std::size_t cut = (data[0] | data[1] << 8 | (data[2] & 0x7F) << 16) % (size - 2);
  bool progress = (data[2] & 0x80) != 0;
  data += 3;
  size -= 3;
  fuzzing::Write("set001.zip", data, cut);
  std::string last = fuzzing::Write("set002.zip", data + cut, size - cut);
  std::filesystem::path out = fuzzing::Scratch() / "joined";
  std::filesystem::create_directories(out);
  zip::TZipArchiver z(nullptr);
  z.Unattended = true;
  z.TempDir = fuzzing::Backslashed(out.string());
  std::int64_t advanced = 0;
  if (progress) {
    z.OnProgress = [&advanced](ui::TObject*, zip::ProgressType type, const std::string&,
                               std::int32_t count) {
      if (type == zip::ptAdvance) advanced += count;
    };
  }
  std::string target;
  std::int32_t result = z.JoinDiskSet(fuzzing::Backslashed(last), target);
  bool empty = std::filesystem::is_empty(out);
  if (result != 0 && (!empty || !target.empty())) std::abort();
  if (result == 0 && (empty || target.empty())) std::abort();
  // The entries' bytes were told as they went: no more than the joined archive holds.
  if (progress && result == 0 &&
      advanced > static_cast<std::int64_t>(std::filesystem::file_size(
                     out / std::filesystem::path(os::ToNativePath(target)).filename()))) {
    std::abort();
  }
  if (z.InHandle.IsOpen() || z.OutHandle.IsOpen()) std::abort();
  std::filesystem::remove_all(out);
  return 0;
}
