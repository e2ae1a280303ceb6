// The sixteen keys that make the variation known to the simulator, in the order they are
// written, each with the gauge step that follows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct VariationEntry {
  std::string key;
  std::string value;
  int gaugeStep;
};

std::vector<VariationEntry> VariationEntries(std::int32_t slotNumber,
                                             const std::string& description);

}  // namespace app
