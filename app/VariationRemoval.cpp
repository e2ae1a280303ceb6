#include "app/VariationRemoval.h"

#include <algorithm>

#include "app/IniText.h"
#include "app/InstallTexts.h"

namespace app {
namespace {

std::string SectionOf(int n) {
  return kVariationSectionPrefix + std::to_string(n);
}

// The value of a key of the section that starts at sectionLine, as read; empty without it.
std::string ValueIn(const std::string& text, const std::vector<IniLine>& lines, int sectionLine,
                    const std::string& key) {
  int line = FindIniKey(lines, sectionLine, key);
  return line < 0 ? std::string() : IniValueAsRead(text, lines[static_cast<std::size_t>(line)]);
}

// The first line after the section that starts at sectionLine: the next section's, or the end.
std::size_t SectionEnd(const std::vector<IniLine>& lines, std::size_t sectionLine) {
  std::size_t end = sectionLine + 1;
  while (end < lines.size() && lines[end].kind != IniLineKind::Section) ++end;
  return end;
}

// The section line with its number made n: the digits after the name's last dot.
std::string Renumbered(const std::string& text, const IniLine& line, int n) {
  std::string bytes = text.substr(line.begin, line.next - line.begin);
  std::size_t name = bytes.find(line.name);
  std::size_t dot = name + line.name.rfind('.') + 1;
  bytes.replace(dot, line.name.size() - (dot - name), std::to_string(n));
  return bytes;
}

}  // namespace

VariationRemoval PlanRemoval(const std::string& text, const std::string& variation) {
  VariationRemoval removal;
  std::vector<IniLine> lines = SplitIniLines(text);
  // The sections the simulator reads: from fltsim.1 to the first without keys.
  std::vector<int> sectionLines;
  for (int n = 1;; ++n) {
    int line = FindIniSection(lines, SectionOf(n));
    if (line < 0 || LastIniKey(lines, line) < 0) break;
    sectionLines.push_back(line);
    if (ValueIn(text, lines, line, "ui_variation") == variation) {
      removal.copies.push_back({n, ValueIn(text, lines, line, "texture")});
    }
  }
  if (removal.copies.empty()) {
    removal.text = text;
    return removal;
  }

  // What goes (the copies' lines) and what is numbered anew (the sections after a copy).
  std::vector<bool> dropped(lines.size(), false);
  std::vector<int> numberOf(lines.size(), 0);
  int removed = 0;
  for (std::size_t i = 0; i < sectionLines.size(); ++i) {
    auto line = static_cast<std::size_t>(sectionLines[i]);
    int n = static_cast<int>(i) + 1;
    bool copy = std::any_of(removal.copies.begin(), removal.copies.end(),
                            [n](const InstalledCopy& c) { return c.number == n; });
    if (copy) {
      std::fill(dropped.begin() + static_cast<std::ptrdiff_t>(line),
                dropped.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, line)), true);
      ++removed;
    } else if (removed > 0) {
      numberOf[line] = n - removed;
      ++removal.renumbered;
    }
  }
  // A section that was the file's last takes the blank line in front of it along, as the
  // installer put one there.
  std::size_t last = lines.size();
  while (last > 0 && dropped[last - 1]) --last;
  if (last < lines.size() && last > 0 && lines[last - 1].kind == IniLineKind::Blank) {
    dropped[last - 1] = true;
  }

  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (dropped[i]) continue;
    const IniLine& line = lines[i];
    removal.text += numberOf[i] > 0 ? Renumbered(text, line, numberOf[i])
                                    : text.substr(line.begin, line.next - line.begin);
    if (line.kind == IniLineKind::Section) {
      std::string texture = ValueIn(text, lines, static_cast<int>(i), "texture");
      if (!texture.empty()) removal.keptTextures.push_back(texture);
    }
  }
  return removal;
}

}  // namespace app
