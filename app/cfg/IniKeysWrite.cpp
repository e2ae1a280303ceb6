#include "app/cfg/IniKeysWrite.h"

#include <algorithm>

#include "app/cfg/IniText.h"

namespace app {
namespace {

bool EndsWithLineEnd(const std::string& text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// Bytes inserted at `at`: a line end of theirs beside a lone line end of the other kind would
// merge with it into one CR LF, and the lines could not be told apart again. There the
// inserted line end is CR LF itself.
void Insert(std::string& text, std::size_t at, std::string added) {
  if (added.front() == '\n' && at > 0 && text[at - 1] == '\r') added.insert(0, "\r");
  if (added.back() == '\r' && at < text.size() && text[at] == '\n') added += '\n';
  text.insert(at, added);
}

void WriteKey(IniKeysWrite& write, const std::string& section, const std::string& key,
              const std::string& value) {
  std::string& text = write.text;
  std::vector<IniLine> lines = SplitIniLines(text);
  std::string lineEnd = IniLineEnd(text);
  int sectionLine = FindIniSection(lines, section);
  if (sectionLine < 0) {
    std::string added;
    if (!text.empty() && !EndsWithLineEnd(text)) {
      added += lineEnd;
      write.lineEndAdded = true;
    }
    if (!lines.empty() && lines.back().kind != IniLineKind::Blank) {
      added += lineEnd;
      write.separatorAdded = true;
    }
    added += "[" + section + "]" + lineEnd + key + "=" + value + lineEnd;
    Insert(text, text.size(), added);
    write.headerAdded = true;
    return;
  }
  int keyLine = FindIniKey(lines, sectionLine, key);
  if (keyLine >= 0) {
    const IniLine& line = lines[static_cast<std::size_t>(keyLine)];
    text.replace(line.valueBegin, line.valueEnd - line.valueBegin, value);
    return;
  }
  int lastKey = LastIniKey(lines, sectionLine);
  const IniLine& anchor = lines[static_cast<std::size_t>(lastKey >= 0 ? lastKey : sectionLine)];
  std::string added = key + "=" + value + lineEnd;
  if (anchor.next == anchor.end) {
    added.insert(0, lineEnd);
    write.lineEndAdded = true;
  }
  Insert(text, anchor.next, added);
}

}  // namespace

IniKeysWrite WriteIniKeys(const std::string& text, const std::string& section,
                          const std::vector<IniKeyValue>& keys) {
  IniKeysWrite write;
  write.text = text;
  for (const IniKeyValue& entry : keys) {
    std::string stored = entry.value;
    stored.erase(
        std::remove_if(stored.begin(), stored.end(), [](char c) { return c == '\r' || c == '\n'; }),
        stored.end());
    WriteKey(write, section, entry.key, stored);
  }
  return write;
}

}  // namespace app
