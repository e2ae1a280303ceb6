/*
 * Reads and changes a profile while keeping the encoding it has on disk. Reads go through
 * ReadDecoded, and the lookups then work on the decoded text. Writes start with ReadForWrite,
 * which supplies the encoding and refuses files that must not be replaced, and end in Replace,
 * which encodes the new text and swaps the content in one call.
 */
#include "app/cfg/IniFile.h"

#include <utility>

#include "app/cfg/IniText.h"
#include "os/Paths.h"
#include "os/TextCut.h"
#include "ui/Exception.h"

namespace app {
namespace {

// found tells a failed read from an empty file, since both give empty EightBit text.
DecodedIni ReadDecoded(os::Env& env, const std::string& fileName, bool& found) {
  std::string bytes;
  found = os::ReadWholeFile(env, fileName, bytes);
  if (!found) return DecodedIni{};
  return DecodeIni(bytes);
}

}  // namespace

TIniFile::TIniFile(std::string fileName, os::Env* env)
    : fileName_(std::move(fileName)), env_(env) {}

std::string TIniFile::ReadText() const {
  bool found = false;
  // Unreadable encoding also ends up as empty text here; Encoding() tells the two apart.
  return ReadDecoded(*env_, fileName_, found).text;
}

IniEncoding TIniFile::Encoding() const {
  bool found = false;
  return ReadDecoded(*env_, fileName_, found).encoding;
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

DecodedIni TIniFile::ReadForWrite() const {
  bool found = false;
  DecodedIni decoded = ReadDecoded(*env_, fileName_, found);
  bool there = env_->GetFileAttributes(fileName_) != os::kInvalidAttributes;
  // A missing file passes as empty text, but one that is there and gave no text is refused, since
  // a write would replace content the program has not seen.
  if ((!found && there) || decoded.encoding == IniEncoding::Unreadable) {
    throw ui::Exception("Unable to write to " + os::ToNativePath(fileName_));
  }
  return decoded;
}

void TIniFile::Replace(const std::string& text, IniEncoding encoding) {
  if (!env_->ReplaceFileContents(fileName_, EncodeIni(text, encoding))) {
    throw ui::Exception("Unable to write to " + os::ToNativePath(fileName_));
  }
}

void TIniFile::WriteValue(const std::string& section, const std::string& key,
                          const std::string& value) {
  WriteValues(section, {{key, value}});
}

IniKeysWrite TIniFile::WriteValues(const std::string& section,
                                   const std::vector<IniKeyValue>& keys) {
  DecodedIni file = ReadForWrite();
  // The keys are gathered in memory first, so a refusal in Replace leaves none of them half
  // written. The returned text is the decoded form, not the bytes on disk.
  IniKeysWrite write = WriteIniKeys(file.text, section, keys);
  Replace(write.text, file.encoding);
  return write;
}

void TIniFile::WriteText(const std::string& text) {
  // The old content is read just for its encoding, so this too is refused for an unreadable file.
  Replace(text, ReadForWrite().encoding);
}

}  // namespace app
