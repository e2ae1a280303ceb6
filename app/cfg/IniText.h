// The lines of a profile file as they stand in its bytes, so that a write can change the
// bytes of one key and leave every other byte of the file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace app {

enum class IniLineKind { Blank, Comment, Section, Key, Other };

struct IniLine {
  IniLineKind kind = IniLineKind::Other;
  std::size_t begin = 0;       // first byte of the line
  std::size_t end = 0;         // first byte of its line end, or the end of the text
  std::size_t next = 0;        // first byte of the next line
  std::string name;            // section or key name, without the blanks around it
  std::size_t valueBegin = 0;  // the key's value without the blanks around it
  std::size_t valueEnd = 0;
};

std::vector<IniLine> SplitIniLines(const std::string& text);

bool SameIniName(const std::string& a, const std::string& b);

// The section's line, or -1.
int FindIniSection(const std::vector<IniLine>& lines, const std::string& section);
// The key's line inside the section that starts at sectionLine, or -1.
int FindIniKey(const std::vector<IniLine>& lines, int sectionLine, const std::string& key);
// The last key line of the section, or -1 when it holds none.
int LastIniKey(const std::vector<IniLine>& lines, int sectionLine);

// A stored value as read: one pair of matching quotes around it is dropped.
std::string IniValueAsRead(const std::string& text, const IniLine& line);

// The line end of the text's first line ("\r\n", "\n" or "\r"); "\r\n" for a text of one line.
std::string IniLineEnd(const std::string& text);

}  // namespace app
