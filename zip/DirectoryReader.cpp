// Reading the archive's central directory.
#include "zip/ZipArch.h"

namespace zip {

void TZipArchiver::ReadArchiveDirectory() {
  if (Designing()) return;
  ClearEntries();
  if (OnDirUpdate) OnDirUpdate(this);
}

}  // namespace zip
