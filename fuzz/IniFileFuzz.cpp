// Writes into arbitrary profile files: the key then holds its value, the file keeps its
// encoding, and every byte outside the one key's line is where it was. A file whose encoding
// cannot be read is refused and left as it was.
#include <iterator>

#include "FuzzFolder.h"
#include "app/cfg/IniEncoding.h"
#include "app/cfg/IniFile.h"
#include "ui/Exception.h"

namespace {

// The keys real Aircraft.cfg files hold, so that rewriting an existing key is reached.
constexpr const char* kKeys[] = {"title",           "sim",
                                 "model",           "panel",
                                 "sound",           "texture",
                                 "kb_checklists",   "kb_reference",
                                 "ui_manufacturer", "ui_type",
                                 "ui_variation",    "description",
                                 "atc_heavy",       "atc_id",
                                 "atc_airline",     "atc_flight_number",
                                 "visual_damage",   "atc_parking_codes"};

std::string Contents(const std::string& path) {
  std::string contents;
  if (!os::ReadWholeFile(*os::Env::Default(), path, contents)) std::abort();
  return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::string section = (data[0] & 4 ? "FLTSIM." : "fltsim.") + std::to_string(data[0] % 4);
  std::string key = kKeys[data[1] % std::size(kKeys)];
  std::string value = "v" + std::to_string(data[2]);
  std::string oldBytes(reinterpret_cast<const char*>(data + 3), size - 3);
  std::string path = fuzzing::Backslashed(fuzzing::Write("Aircraft.cfg", data + 3, size - 3));
  app::TIniFile profile(path);
  app::DecodedIni old = app::DecodeIni(oldBytes);
  if (old.encoding == app::IniEncoding::Unreadable) {
    bool refused = false;
    try {
      profile.WriteValue(section, key, value);
    } catch (const ui::Exception&) {
      refused = true;
    }
    if (!refused || Contents(path) != oldBytes) std::abort();
    return 0;
  }
  profile.WriteValue(section, key, value);
  if (profile.ReadValue(section, key) != value) std::abort();
  app::DecodedIni now = app::DecodeIni(Contents(path));
  if (now.encoding != old.encoding) std::abort();
  const std::string& before = old.text;
  const std::string& after = now.text;
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
    ++prefix;
  }
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  // What changed of the old text lies inside one line: the key's old value, or nothing.
  std::string replaced = before.substr(prefix, before.size() - prefix - suffix);
  if (replaced.find_first_of("\r\n") != std::string::npos) std::abort();
  return 0;
}
