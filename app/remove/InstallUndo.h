// An install undone from its record alone, as far as it got: what a take-back, the recovery of
// a run that was cut off and the remover do. The order frees before it writes, so that it also
// works on a disk that is full: the repaint's files go, the files the install set aside come
// back, then Aircraft.cfg loses what the install added (or is as it was before an update), the
// folder goes when the install made it, and the record goes last (an update's record of before
// comes back). Stopped at any point, it is done again from the same record.
#pragma once

#include <string>
#include <vector>

#include "app/record/InstallRecord.h"
#include "os/Env.h"

namespace app {

// What became of a copy's texture folder.
struct FolderUndo {
  int removed = 0;                   // the repaint's files deleted
  std::vector<std::string> changed;  // files under its names that differ: they stay
  int givenBack = 0;                 // files set aside and put back
  bool folderRemoved = false;
};

// The record's files out of its texture folder: those under their names with the size and
// CRC it wrote them with (or was about to); the library's pending files too.
void RemoveRecordedFiles(os::Env& env, const InstallRecord& record, FolderUndo& undo);
// The files the install set aside put back, where no file of the name is in the way; the aside
// folder goes once it is empty, unless an update cut off still needs what else it holds.
void GiveBackAside(os::Env& env, const InstallRecord& record, FolderUndo& undo);

// The whole undo; the report's words on what it did. Raises ui::Exception when Aircraft.cfg
// cannot be written: the record then stays, for the next start to finish.
std::string UndoInstall(os::Env& env, const InstallRecord& record);

// Writes the record again as the given stage; false when it cannot be written.
[[nodiscard]] bool MarkRecord(os::Env& env, InstallRecord record, RecordStage stage);

}  // namespace app
