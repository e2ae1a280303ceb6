// The profile object over Aircraft.cfg. It keeps nothing but the file's name: every read sees
// the file as it is now, and every write is in the file when it returns. The file is read and
// written in its own encoding (8-bit text, UTF-16 LE with its mark).
#pragma once

#include <string>
#include <vector>

#include "app/cfg/IniEncoding.h"
#include "app/cfg/IniKeysWrite.h"
#include "os/Env.h"

namespace app {

class TIniFile {
 public:
  // Does not touch the file.
  explicit TIniFile(std::string fileName, os::Env* env = os::Env::Default());

  // The empty text when the file, the section or the key is missing, or the file's encoding
  // cannot be read; at most 2047 characters.
  std::string ReadValue(const std::string& section, const std::string& key) const;
  // True when the section exists and holds at least one key.
  bool SectionHasKeys(const std::string& section) const;
  // Raises ui::Exception "Unable to write to <file name>" when the system refuses the write, the
  // name in the system's own form.
  void WriteValue(const std::string& section, const std::string& key, const std::string& value);
  // All the keys in one replacement of the file: it holds either all of them or none.
  // Refused as WriteValue is, and also for a file whose encoding cannot be read.
  IniKeysWrite WriteValues(const std::string& section, const std::vector<IniKeyValue>& keys);

  // The file's encoding; EightBit for a missing file.
  IniEncoding Encoding() const;
  // The whole file as 8-bit text, empty when it cannot be read; and its whole new content,
  // in one replacement in the file's own encoding, refused as WriteValue is.
  std::string Text() const { return ReadText(); }
  void WriteText(const std::string& text);

  const std::string& FileName() const { return fileName_; }

 private:
  std::string ReadText() const;
  // The file decoded; for a missing file empty 8-bit text. Raises the write's refusal when
  // the file is there and cannot be read.
  DecodedIni ReadForWrite() const;
  void Replace(const std::string& text, IniEncoding encoding);

  std::string fileName_;
  os::Env* env_;
};

inline constexpr std::size_t kMaxIniValueLength = 2047;

}  // namespace app
