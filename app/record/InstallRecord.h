// What an install changed, kept beside the texture folder it filled, so that the remover (and
// an install taken back) undoes exactly that: the lines it added to Aircraft.cfg and the files
// it wrote, with their size and CRC-32.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/record/FileChecksum.h"
#include "os/Env.h"

namespace app {

struct RecordedFile {
  std::string name;  // as written in the texture folder
  FileChecksum sum;
};

struct InstallRecord {
  int slot = 0;         // N of the section fltsim.N written
  std::string texture;  // its texture= value
  // False when the install overwrote a copy that had no record: which of the section's lines
  // were there before it is not known.
  bool linesKnown = true;
  bool headerAdded = false;
  bool separatorAdded = false;
  bool lineEndAdded = false;
  bool gapFilled = false;  // sections after it were there, unseen behind the free number
  bool folderMade = false;
  std::vector<RecordedFile> files;
};

// ".\texture.<texture>.kv7-VAL-install.txt", beside the texture folder.
std::string InstallRecordPath(const std::string& texture);

std::string FormatInstallRecord(const InstallRecord& record);
// Nothing for a text that is no whole record of this form (damaged, cut, edited).
std::optional<InstallRecord> ParseInstallRecord(const std::string& text);

// Nothing when there is no record or it is damaged; damaged tells which.
std::optional<InstallRecord> ReadInstallRecord(os::Env& env, const std::string& texture,
                                               bool& damaged);
// False when the record could not be written whole.
[[nodiscard]] bool WriteInstallRecord(os::Env& env, const InstallRecord& record);

}  // namespace app
