// What an install changed, kept beside the texture folder it filled, so that the remover (and
// an install taken back) undoes exactly that: the lines it added to Aircraft.cfg and the files
// it wrote, with their size and CRC-32.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cfg/IniKeysWrite.h"
#include "app/record/FileChecksum.h"
#include "os/Env.h"

namespace app {

struct RecordedFile {
  std::string name;  // as written in the texture folder
  FileChecksum sum;
};

// Where the install or remove the record speaks of stands. A record that is not complete is
// the intent of a run that did not end: the next start of either program finishes it.
enum class RecordStage { Complete, Installing, Removing };

struct InstallRecord {
  RecordStage stage = RecordStage::Complete;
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
  // Installing: the files it is about to write, as the archive's directory gives them (a CRC
  // of 0 where the directory keeps none); otherwise the files it wrote.
  std::vector<RecordedFile> files;
  // An update in progress: the hidden folder beside the texture folder that holds what it
  // replaces (the files, the record and Aircraft.cfg of before), and Aircraft.cfg as the
  // update writes it. Empty for a new install and once complete.
  std::string aside;
  FileChecksum cfgAfter;
  // The remover's copy the install made beside Aircraft.cfg (its file name, see RemoverCopy.h);
  // empty when it made none.
  std::string remover;
};

// What writing the keys into a new section of fltsim.<record.slot> added to the text before:
// the section's line, a blank line, a line end, and whether sections behind a gap it filled.
void TakeLinesAdded(InstallRecord& record, const std::string& before, const IniKeysWrite& write);

// ".\texture.<texture>.kv7-VAL-install.txt", beside the texture folder.
std::string InstallRecordPath(const std::string& texture);
// ".\.texture.<texture>.kv7-VAL-aside", the hidden folder of an update's set-aside files,
// and its parts: the files replaced, the record and Aircraft.cfg of before.
std::string AsideFolderPath(const std::string& texture);
inline constexpr char kAsideFiles[] = "\\files";
inline constexpr char kAsideRecord[] = "\\record.txt";
inline constexpr char kAsideCfg[] = "\\Aircraft.cfg";

std::string FormatInstallRecord(const InstallRecord& record);
// Nothing for a text that is no whole record of this form (damaged, cut, edited).
std::optional<InstallRecord> ParseInstallRecord(const std::string& text);

// Nothing when there is no record or it is damaged; damaged tells which.
std::optional<InstallRecord> ReadInstallRecord(os::Env& env, const std::string& texture,
                                               bool& damaged);
// False when the record could not be written whole.
[[nodiscard]] bool WriteInstallRecord(os::Env& env, const InstallRecord& record);
// A record kept elsewhere (an update's record of before); nothing when it is not a whole one.
std::optional<InstallRecord> ReadInstallRecordFile(os::Env& env, const std::string& path);
// Every whole record beside the texture folders of the aircraft folder, and those of them
// that are not complete.
std::vector<InstallRecord> UnfinishedInstallRecords(os::Env& env);
std::vector<InstallRecord> InstallRecordsHere(os::Env& env);

}  // namespace app
