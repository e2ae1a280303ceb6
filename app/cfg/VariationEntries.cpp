/*
 * Builds the keys of one variation section in writing order; the caller supplies the texture and
 * description, the rest is fixed here.
 */
#include "app/cfg/VariationEntries.h"

#include "app/resources/InstallTexts.h"

namespace app {

std::vector<VariationEntry> VariationEntries(const std::string& texture,
                                             const std::string& description) {
  // The steps add up to 36 (six of 1, ten of 3), so adding or removing an entry changes that
  // total.
  return {
      {"title", "Kestrow KV-7 D Veldmark Air Lines", 1},
      {"sim", kBaseModel, 1},
      {"model", "", 1},
      {"panel", "", 1},
      {"sound", "", 1},
      {"texture", texture, 1},
      {"kb_checklists", "", 3},
      {"kb_reference", "", 3},
      {"ui_manufacturer", "Kestrow", 3},
      {"ui_type", "KV-7", 3},
      {"ui_variation", kVariationName, 3},
      {"description", description, 3},
      {"atc_heavy", "0", 3},
      {"atc_id", "N40718", 3},
      {"atc_airline", "Veldmark Air Lines", 3},
      {"atc_flight_number", "718", 3},
  };
}

}  // namespace app
