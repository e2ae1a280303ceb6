#include "app/remove/VariationRemoval.h"

#include <algorithm>
#include <map>

#include "app/cfg/IniText.h"
#include "app/record/TextureFolder.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"

namespace app {
namespace {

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

bool HasKeys(const std::vector<IniLine>& lines, std::size_t sectionLine) {
  for (std::size_t i = sectionLine + 1; i < lines.size(); ++i) {
    if (lines[i].kind == IniLineKind::Section) return false;
    if (lines[i].kind == IniLineKind::Key) return true;
  }
  return false;
}

// N of a section named fltsim.N (in any letter case, N in decimal without a leading zero), or
// -1 for any other name.
int VariationNumber(const std::string& name) {
  const std::string prefix = kVariationSectionPrefix;
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
      !SameIniName(name.substr(0, prefix.size()), prefix)) {
    return -1;
  }
  std::string digits = name.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos ||
      (digits.size() > 1 && digits[0] == '0')) {
    return -1;
  }
  return std::stoi(digits);
}

// The section line with its number made n: the digits after the name's last dot.
std::string Renumbered(const std::string& text, const IniLine& line, int n) {
  std::string bytes = text.substr(line.begin, line.next - line.begin);
  std::size_t name = bytes.find(line.name);
  std::size_t dot = name + line.name.rfind('.') + 1;
  bytes.replace(dot, line.name.size() - (dot - name), std::to_string(n));
  return bytes;
}

// The copy's record when it is there and belongs to this section.
void FindRecord(InstalledCopy& copy, const RecordLookup& records) {
  if (!records || !IsPlainTexture(copy.texture)) return;
  bool damaged = false;
  std::optional<InstallRecord> record = records(copy.texture, damaged);
  if (record && record->slot == copy.number &&
      os::EqualIgnoringAsciiCase(record->texture, copy.texture)) {
    copy.recordState = RecordState::Trusted;
    copy.record = std::move(record);
  } else if (record || damaged) {
    copy.recordState = RecordState::Rejected;
  }
}

class Plan {
 public:
  Plan(const std::string& text, std::vector<IniLine> lines)
      : text_(text), lines_(std::move(lines)), dropped_(lines_.size(), false) {}

  // The copy's lines that go. With a record whose lines are known: the keys, and the section
  // line, blank line and line end the install added. Otherwise the section line and keys, and
  // the blank lines at its end unless a comment of the section stays.
  void DropCopy(std::size_t header, const InstalledCopy& copy) {
    std::size_t end = SectionEnd(lines_, header);
    bool known = copy.record && copy.record->linesKnown;
    bool keepHeader = known && !copy.record->headerAdded;
    bool comment = false;
    std::size_t lastKeyOrComment = header;
    for (std::size_t i = header + 1; i < end; ++i) {
      IniLineKind kind = lines_[i].kind;
      if (kind == IniLineKind::Comment) comment = true;
      if (kind != IniLineKind::Blank) lastKeyOrComment = i;
      // Lines that are not keys were the simmer's where the install filled a section that was
      // there; without a record they go with the keys, as they always did.
      if (kind == IniLineKind::Key || (kind == IniLineKind::Other && !known)) dropped_[i] = true;
    }
    dropped_[header] = !keepHeader;
    if (known) {
      if (copy.record->separatorAdded && !keepHeader && header > 0 &&
          lines_[header - 1].kind == IniLineKind::Blank) {
        dropped_[header - 1] = true;
      }
      if (copy.record->lineEndAdded && end == lines_.size()) cutLastLineEnd_ = true;
      return;
    }
    if (comment) return;
    for (std::size_t i = lastKeyOrComment + 1; i < end; ++i) dropped_[i] = true;
    // A section that was the file's last takes the blank line in front of it along, as an
    // installer put one there.
    if (end == lines_.size() && header > 0 && lines_[header - 1].kind == IniLineKind::Blank &&
        !dropped_[header - 1]) {
      dropped_[header - 1] = true;
    }
  }

  void Renumber(std::size_t line, int n) { numberOf_[line] = n; }

  std::string Text() const {
    std::string out = text_.substr(0, lines_.empty() ? text_.size() : lines_.front().begin);
    std::size_t lastKept = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (dropped_[i]) continue;
      const IniLine& line = lines_[i];
      auto renumbered = numberOf_.find(i);
      out += renumbered != numberOf_.end() ? Renumbered(text_, line, renumbered->second)
                                           : text_.substr(line.begin, line.next - line.begin);
      lastKept = i;
    }
    // The line end the install gave a last line that had none, when that line is last again.
    if (cutLastLineEnd_ && lastKept != lines_.size() &&
        lines_[lastKept].next > lines_[lastKept].end) {
      out.resize(out.size() - (lines_[lastKept].next - lines_[lastKept].end));
    }
    return out;
  }

 private:
  const std::string& text_;
  std::vector<IniLine> lines_;
  std::vector<bool> dropped_;
  std::map<std::size_t, int> numberOf_;
  bool cutLastLineEnd_ = false;
};

}  // namespace

VariationRemoval PlanRemoval(const std::string& text, const std::string& variation,
                             const RecordLookup& records, int only) {
  VariationRemoval removal;
  std::vector<IniLine> lines = SplitIniLines(text);
  // The sections the simulator reads, number by number, from fltsim.1 to the first number
  // none of whose sections holds keys.
  std::map<int, std::vector<std::size_t>> byNumber;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == IniLineKind::Section) {
      int n = VariationNumber(lines[i].name);
      if (n > 0) byNumber[n].push_back(i);
    }
  }
  std::vector<std::vector<std::size_t>> numbers;
  for (int n = 1;; ++n) {
    auto sections = byNumber.find(n);
    if (sections == byNumber.end() ||
        std::none_of(sections->second.begin(), sections->second.end(),
                     [&lines](std::size_t line) { return HasKeys(lines, line); })) {
      break;
    }
    numbers.push_back(std::move(sections->second));
  }

  Plan plan(text, lines);
  int removed = 0;
  for (std::size_t index = 0; index < numbers.size(); ++index) {
    int n = static_cast<int>(index) + 1;
    bool stays = false;
    bool gapGivenBack = false;
    for (std::size_t line : numbers[index]) {
      bool ours = HasKeys(lines, line) &&
                  ValueIn(text, lines, static_cast<int>(line), "ui_variation") == variation &&
                  (only == 0 || (n == only && line == numbers[index].front()));
      if (!ours) {
        stays = stays || HasKeys(lines, line);
        if (removed > 0) {
          plan.Renumber(line, n - removed);
          ++removal.renumbered;
        }
        continue;
      }
      InstalledCopy copy;
      copy.number = n;
      copy.texture = ValueIn(text, lines, static_cast<int>(line), "texture");
      FindRecord(copy, records);
      gapGivenBack = gapGivenBack || (copy.record && copy.record->gapFilled);
      plan.DropCopy(line, copy);
      removal.copies.push_back(std::move(copy));
    }
    // A gap the install filled is given back: the sections after it keep their numbers, and
    // a copy behind it, which the simulator did not show before, stays as it was.
    if (gapGivenBack) break;
    if (!stays) ++removed;
  }
  if (removal.copies.empty()) {
    removal.text = text;
    return removal;
  }
  removal.text = plan.Text();
  removal.keptTextures = NamedTextures(removal.text);
  return removal;
}

}  // namespace app
