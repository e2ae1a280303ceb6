// What one install run is about to do, worked out before anything changes: the texture folder,
// Aircraft.cfg as the keys make it, and the install record that states the intent.
#pragma once

#include <string>
#include <vector>

#include "app/cfg/IniKeysWrite.h"
#include "app/cfg/VariationEntries.h"
#include "app/record/InstallRecord.h"

namespace app {

struct InstallPlan {
  std::string texture;                  // the texture= value, the name of the folder after its dot
  std::vector<VariationEntry> entries;  // the sixteen keys with their gauge steps
  IniKeysWrite write;                   // Aircraft.cfg's text with them
  // Installing: the files the archive writes; an update also names its aside folder.
  InstallRecord record;
  // An update: the files of the copy before that the archive does not write again, which stay
  // the copy's; and whether its folder holds any file the run will replace.
  std::vector<RecordedFile> earlierFiles;
  bool update = false;
};

}  // namespace app
