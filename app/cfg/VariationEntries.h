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

// texture: the value of the key "texture", the name of the texture folder after its dot.
std::vector<VariationEntry> VariationEntries(const std::string& texture,
                                             const std::string& description);

}  // namespace app
