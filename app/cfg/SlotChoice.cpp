#include "app/cfg/SlotChoice.h"

#include <vector>

#include "app/cfg/IniFile.h"
#include "app/cfg/IniText.h"
#include "app/resources/InstallTexts.h"
#include "os/TextCut.h"

namespace app {

SlotChoice ChooseSlot(const std::string& text, const std::string& variation) {
  std::vector<IniLine> lines = SplitIniLines(text);
  SlotChoice choice;
  for (std::int32_t n = 1;; ++n) {
    int section = FindIniSection(lines, kVariationSectionPrefix + std::to_string(n));
    if (section < 0) return {n, choice.installed};
    // Read as the profile reads a value: its quotes dropped, at most so many characters.
    int key = FindIniKey(lines, section, "ui_variation");
    if (key >= 0 && os::CutOnCharacter(IniValueAsRead(text, lines[static_cast<std::size_t>(key)]),
                                       kMaxIniValueLength) == variation) {
      choice.installed = n;
    }
    if (LastIniKey(lines, section) < 0) return {n, choice.installed};
  }
}

}  // namespace app
