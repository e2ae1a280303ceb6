// The install's steps on any Aircraft.cfg that holds no copy of the variation yet (the slot
// chosen, the sixteen keys written, the record of what they added), then the remove with that
// record: the text comes back byte for byte. The first byte picks the texture value's form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cfg/IniEncoding.h"
#include "app/cfg/IniKeysWrite.h"
#include "app/cfg/SlotChoice.h"
#include "app/cfg/VariationEntries.h"
#include "app/record/InstallRecord.h"
#include "app/remove/VariationRemoval.h"

namespace {

constexpr char kName[] = "KV-7 D Veldmark Air Lines";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  app::DecodedIni file = app::DecodeIni(bytes);
  if (file.encoding == app::IniEncoding::Unreadable) return 0;
  const std::string& text = file.text;
  // A copy there already is overwritten, not installed anew.
  if (!app::PlanRemoval(text, kName).copies.empty()) return 0;
  app::SlotChoice slot = app::ChooseSlot(text, kName);
  if (slot.installed != 0) return 0;
  std::string texture = (data[0] & 1) ? std::to_string(slot.free) : "kv7 val";
  std::vector<app::IniKeyValue> keys;
  for (const app::VariationEntry& entry : app::VariationEntries(texture, "A repaint\\nN40718")) {
    keys.push_back({entry.key, entry.value});
  }
  app::IniKeysWrite write = app::WriteIniKeys(text, "fltsim." + std::to_string(slot.free), keys);
  app::InstallRecord record;
  record.slot = slot.free;
  record.texture = texture;
  app::TakeLinesAdded(record, text, write);

  app::RecordLookup records = [&record](const std::string& value, bool&) {
    return value == record.texture ? std::optional(record) : std::nullopt;
  };
  app::VariationRemoval removal = app::PlanRemoval(write.text, kName, records);
  if (removal.copies.size() != 1 || removal.text != text) std::abort();
  // The file's own bytes too, in its encoding.
  if (app::EncodeIni(removal.text, file.encoding) != app::EncodeIni(text, file.encoding)) {
    std::abort();
  }
  return 0;
}
