// Keys written into one section of a profile's text, every other byte kept, and what the
// write added besides the keys, so that taking the keys out again can give the text back.
#pragma once

#include <string>
#include <vector>

namespace app {

struct IniKeyValue {
  std::string key;
  std::string value;
};

struct IniKeysWrite {
  std::string text;
  bool headerAdded = false;     // the section's line, at the end of the text
  bool separatorAdded = false;  // a blank line in front of it
  bool lineEndAdded = false;    // a line end after a last line that had none
};

// Each key replaces the value of its line in the section, or is added after the section's last
// key (after its line when it holds none); a missing section is added at the end. Line breaks
// in a value are not stored: one key per line.
IniKeysWrite WriteIniKeys(const std::string& text, const std::string& section,
                          const std::vector<IniKeyValue>& keys);

}  // namespace app
