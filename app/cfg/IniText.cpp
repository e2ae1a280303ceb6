/*
 * Cuts the text of a profile file into lines and looks up sections and keys by their index in that
 * list. SplitIniLines walks the text once and has Classify label each line; the find functions
 * then work on the list alone. A key line holds offsets for its value, not the bytes, so
 * IniValueAsRead needs the very text the list was split from: after a change to the text, split it
 * again.
 */
#include "app/cfg/IniText.h"

#include "os/AsciiCase.h"

namespace app {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(const std::string& text, std::size_t from, std::size_t end) {
  while (from < end && IsBlank(text[from])) ++from;
  return from;
}

std::size_t TrimBlanksBack(const std::string& text, std::size_t begin, std::size_t end) {
  while (end > begin && IsBlank(text[end - 1])) --end;
  return end;
}

void Classify(const std::string& text, IniLine& line) {
  std::size_t first = SkipBlanks(text, line.begin, line.end);
  if (first == line.end) {
    line.kind = IniLineKind::Blank;
    return;
  }
  if (text[first] == ';' || text.compare(first, 2, "//") == 0) {
    line.kind = IniLineKind::Comment;
    return;
  }
  // A '[' without a ']' on the same line is no section; it falls through and may still be a key,
  // as "[a=b" is the key "[a".
  if (text[first] == '[') {
    std::size_t close = text.find(']', first);
    if (close != std::string::npos && close < line.end) {
      std::size_t nameBegin = SkipBlanks(text, first + 1, close);
      line.kind = IniLineKind::Section;
      line.name = text.substr(nameBegin, TrimBlanksBack(text, nameBegin, close) - nameBegin);
      return;
    }
  }
  std::size_t equals = text.find('=', first);
  // The search runs over the whole text, so an '=' of a later line must be ruled out. Such a line,
  // or one with nothing before its '=', keeps the kind Other. "  sim = KV " at offset 0 gives
  // first 2, equals 6, the name "sim" and the value from 8 to 10.
  if (equals == std::string::npos || equals >= line.end) return;
  std::size_t nameEnd = TrimBlanksBack(text, first, equals);
  if (nameEnd == first) return;
  line.kind = IniLineKind::Key;
  line.name = text.substr(first, nameEnd - first);
  line.valueBegin = SkipBlanks(text, equals + 1, line.end);
  line.valueEnd = TrimBlanksBack(text, line.valueBegin, line.end);
}

}  // namespace

std::vector<IniLine> SplitIniLines(const std::string& text) {
  std::vector<IniLine> lines;
  std::size_t begin = 0;
  // A byte-order mark in front of the first line is not part of its name.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) begin = 3;
  while (begin < text.size()) {
    IniLine line;
    line.begin = begin;
    // As Windows' profile functions read a file: CR, LF or CR LF ends a line.
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) {
      line.end = line.next = text.size();
    } else {
      line.end = end;
      line.next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    }
    Classify(text, line);
    lines.push_back(line);
    begin = line.next;
  }
  return lines;
}

bool SameIniName(const std::string& a, const std::string& b) {
  return os::EqualIgnoringAsciiCase(a, b);
}

int FindIniSection(const std::vector<IniLine>& lines, const std::string& section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Of several sections with the same name, the first one counts.
    if (lines[i].kind == IniLineKind::Section && SameIniName(lines[i].name, section)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int FindIniKey(const std::vector<IniLine>& lines, int sectionLine, const std::string& key) {
  for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < lines.size(); ++i) {
    if (lines[i].kind == IniLineKind::Section) break;
    if (lines[i].kind == IniLineKind::Key && SameIniName(lines[i].name, key)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int LastIniKey(const std::vector<IniLine>& lines, int sectionLine) {
  int last = -1;
  for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < lines.size(); ++i) {
    if (lines[i].kind == IniLineKind::Section) break;
    if (lines[i].kind == IniLineKind::Key) last = static_cast<int>(i);
  }
  return last;
}

std::string IniValueAsRead(const std::string& text, const IniLine& line) {
  std::size_t begin = line.valueBegin;
  std::size_t end = line.valueEnd;
  // The length test keeps a lone quote from serving as both opening and closing one: a single "
  // stays as it is, while "" reads as empty.
  if (end - begin >= 2 && (text[begin] == '"' || text[begin] == '\'') &&
      text[end - 1] == text[begin]) {
    ++begin;
    --end;
  }
  return text.substr(begin, end - begin);
}

std::string IniLineEnd(const std::string& text) {
  std::size_t end = text.find_first_of("\r\n");
  if (end == std::string::npos || text.compare(end, 2, "\r\n") == 0) return "\r\n";
  return text.substr(end, 1);
}

}  // namespace app
