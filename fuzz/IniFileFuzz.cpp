// Writes into arbitrary profile files: the key then holds its value, and every byte outside
// the one key's line is where it was.
#include "FuzzFolder.h"
#include "app/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Section, key and value from the first bytes, plain names as the installer writes them.
  auto name = [](std::uint8_t byte) { return std::string(1, static_cast<char>('a' + byte % 4)); };
  std::string section = "fltsim." + std::to_string(data[0] % 4);
  std::string key = "k" + name(data[1]);
  std::string value = "v" + std::to_string(data[2]);
  std::string old(reinterpret_cast<const char*>(data + 3), size - 3);
  std::string path = fuzzing::Write("Aircraft.cfg", data + 3, size - 3);
  app::TIniFile profile(fuzzing::Backslashed(path));
  profile.WriteValue(section, key, value);
  if (profile.ReadValue(section, key) != value) std::abort();
  std::string now;
  if (!os::ReadWholeFile(*os::Env::Default(), fuzzing::Backslashed(path), now)) std::abort();
  std::size_t prefix = 0;
  while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
         old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  // What changed of the old text lies inside one line: the key's old value, or nothing.
  std::string replaced = old.substr(prefix, old.size() - prefix - suffix);
  if (replaced.find_first_of("\r\n") != std::string::npos) std::abort();
  return 0;
}
