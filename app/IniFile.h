// The profile object over Aircraft.cfg. It keeps nothing but the file's name: every read sees
// the file as it is now, and every write is in the file when WriteValue returns.
#pragma once

#include <string>

#include "os/Env.h"

namespace app {

class TIniFile {
 public:
  // Does not touch the file.
  explicit TIniFile(std::string fileName, os::Env* env = os::Env::Default());

  // The empty text when the file, the section or the key is missing; at most 2047 characters.
  std::string ReadValue(const std::string& section, const std::string& key) const;
  // True when the section exists and holds at least one key.
  bool SectionHasKeys(const std::string& section) const;
  // Raises ui::Exception "Unable to write to <file name>" when the system refuses the write.
  void WriteValue(const std::string& section, const std::string& key, const std::string& value);

  // The whole file, empty when it cannot be read; and its whole new content, in one
  // replacement, refused as WriteValue is.
  std::string Text() const { return ReadText(); }
  void WriteText(const std::string& text);

  const std::string& FileName() const { return fileName_; }

 private:
  std::string ReadText() const;

  std::string fileName_;
  os::Env* env_;
};

inline constexpr std::size_t kMaxIniValueLength = 2047;

}  // namespace app
