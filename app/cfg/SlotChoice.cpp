/*
 * Picks the numbered section a variation is written to, and tells whether some section already
 * holds that variation. Both functions split the text themselves and compare ui_variation through
 * VariationOf. ChooseSlot counts upward and ends at the first gap, while HoldsVariation goes
 * through the sections in file order.
 */
#include "app/cfg/SlotChoice.h"

#include <vector>

#include "app/cfg/IniFile.h"
#include "app/cfg/IniText.h"
#include "app/resources/InstallTexts.h"
#include "os/TextCut.h"

namespace app {

namespace {

// The variation of the section at `section`, read as the profile reads a value: its quotes
// dropped, at most so many characters.
std::string VariationOf(const std::string& text, const std::vector<IniLine>& lines, int section) {
  int key = FindIniKey(lines, section, "ui_variation");
  if (key < 0) return std::string();
  return os::CutOnCharacter(IniValueAsRead(text, lines[static_cast<std::size_t>(key)]),
                            kMaxIniValueLength);
}

}  // namespace

SlotChoice ChooseSlot(const std::string& text, const std::string& variation) {
  std::vector<IniLine> lines = SplitIniLines(text);
  SlotChoice choice;
  for (std::int32_t n = 1;; ++n) {
    int section = FindIniSection(lines, kVariationSectionPrefix + std::to_string(n));
    // A missing section is as free as one without keys. With keys in 1 and 2, the variation in 1
    // and no section 3, the answer is {3, 1}.
    if (section < 0) return {n, choice.installed};
    if (VariationOf(text, lines, section) == variation) choice.installed = n;
    if (LastIniKey(lines, section) < 0) return {n, choice.installed};
  }
}

bool HoldsVariation(const std::string& text, const std::string& variation) {
  std::vector<IniLine> lines = SplitIniLines(text);
  const std::string prefix = kVariationSectionPrefix;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Going by line index also reads a second section of the same name, which FindIniSection would
    // pass over.
    if (lines[i].kind == IniLineKind::Section && lines[i].name.size() > prefix.size() &&
        SameIniName(lines[i].name.substr(0, prefix.size()), prefix) &&
        VariationOf(text, lines, static_cast<int>(i)) == variation) {
      return true;
    }
  }
  return false;
}

}  // namespace app
