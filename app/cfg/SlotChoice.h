// The section the variation goes to, from one reading of Aircraft.cfg: the first fltsim.N
// without keys is the free slot; an installed copy below it may be overwritten instead.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct SlotChoice {
  std::int32_t free = 0;       // N of the first section fltsim.N (from 1) that holds no key
  std::int32_t installed = 0;  // N of the last copy of the variation below it; 0 for none
};

SlotChoice ChooseSlot(const std::string& text, const std::string& variation);

// Whether any fltsim.N section, behind a gap too, holds that variation.
bool HoldsVariation(const std::string& text, const std::string& variation);

}  // namespace app
