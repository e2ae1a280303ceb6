/*
 * Looks up and changes single values in an INI text file. Each lookup loads the whole file, splits
 * it into lines, and finds the section line and then the key line by their index in that list.
 * WriteValue makes one edit in the loaded text, at the offsets those lines carry, and puts the
 * whole text back in a single replacement. A refused replacement reaches the caller as a
 * ui::Exception.
 */
#include "app/IniFile.h"

#include <algorithm>
#include <utility>

#include "app/IniText.h"
#include "os/TextCut.h"
#include "ui/Exception.h"

namespace app {

TIniFile::TIniFile(std::string fileName, os::Env* env)
    : fileName_(std::move(fileName)), env_(env) {}

std::string TIniFile::ReadText() const {
  std::string text;
  // A failed read counts as an empty file, so lookups find no section instead of raising an error.
  if (!os::ReadWholeFile(*env_, fileName_, text)) text.clear();
  return text;
}

std::string TIniFile::ReadValue(const std::string& section, const std::string& key) const {
  std::string text = ReadText();
  std::vector<IniLine> lines = SplitIniLines(text);
  int sectionLine = FindIniSection(lines, section);
  if (sectionLine < 0) return std::string();
  int keyLine = FindIniKey(lines, sectionLine, key);
  if (keyLine < 0) return std::string();
  std::string value = IniValueAsRead(text, lines[static_cast<std::size_t>(keyLine)]);
  value = os::CutOnCharacter(value, kMaxIniValueLength);
  return value;
}

bool TIniFile::SectionHasKeys(const std::string& section) const {
  std::string text = ReadText();
  std::vector<IniLine> lines = SplitIniLines(text);
  int sectionLine = FindIniSection(lines, section);
  return sectionLine >= 0 && LastIniKey(lines, sectionLine) >= 0;
}

void TIniFile::WriteValue(const std::string& section, const std::string& key,
                          const std::string& value) {
  const ui::Exception refused("Unable to write to " + fileName_);
  // One key per line: a line break in the value is not stored.
  std::string stored = value;
  stored.erase(
      std::remove_if(stored.begin(), stored.end(), [](char c) { return c == '\r' || c == '\n'; }),
      stored.end());

  std::string text;
  if (!os::ReadWholeFile(*env_, fileName_, text)) {
    // A missing file goes on as empty text. One that exists but cannot be read is refused, because
    // the replacement below would leave this one key in place of its content.
    if (env_->GetFileAttributes(fileName_) != os::kInvalidAttributes) throw refused;
    text.clear();
  }
  std::vector<IniLine> lines = SplitIniLines(text);
  std::string lineEnd = IniLineEnd(text);

  int sectionLine = FindIniSection(lines, section);
  if (sectionLine >= 0) {
    int keyLine = FindIniKey(lines, sectionLine, key);
    if (keyLine >= 0) {
      const IniLine& line = lines[static_cast<std::size_t>(keyLine)];
      text.replace(line.valueBegin, line.valueEnd - line.valueBegin, stored);
    } else {
      int lastKey = LastIniKey(lines, sectionLine);
      const IniLine& anchor = lines[static_cast<std::size_t>(lastKey >= 0 ? lastKey : sectionLine)];
      std::string added = key + "=" + stored + lineEnd;
      // The anchor line is the last one and has no line end: without one put first, "a=1" and
      // "b=2" would become "a=1b=2".
      if (anchor.next == anchor.end) added.insert(0, lineEnd);
      text.insert(anchor.next, added);
    }
  } else {
    std::string added;
    if (!text.empty() && text.back() != '\n') added += lineEnd;
    // After a last line "x=1" without a line end, the first line end closes that line and this one
    // makes the blank line before the new section. An empty file gets neither.
    if (!lines.empty() && lines.back().kind != IniLineKind::Blank) added += lineEnd;
    added += "[" + section + "]" + lineEnd + key + "=" + stored + lineEnd;
    text += added;
  }

  if (!env_->ReplaceFileContents(fileName_, text)) throw refused;
}

void TIniFile::WriteText(const std::string& text) {
  if (!env_->ReplaceFileContents(fileName_, text)) {
    throw ui::Exception("Unable to write to " + fileName_);
  }
}

}  // namespace app
