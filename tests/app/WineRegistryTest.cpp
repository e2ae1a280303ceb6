// Values of a Wine prefix's registry file as Wine writes them.
#include <gtest/gtest.h>

#include "app/find/WineRegistry.h"

namespace {

// Each case is a single value line, looked up by key and name. In the surrogate case d83d and de00
// join to U+1F600, expected as the UTF-8 bytes F0 9F 98 80.
TEST(WineRegistry, TextValuesAreReadAsWineWritesThem) {
  struct Case {
    const char* name;
    std::string line;
    // nullopt stands for a value that is not text, which differs from an empty text.
    std::optional<std::string> text;
  } cases[] = {
      {"a plain text", "\"AppPath\"=\"C:\\\\FSX\\\\\"", "C:\\FSX\\"},
      {"a character outside the basic plane, as a surrogate pair",
       "\"AppPath\"=\"C:\\\\Sims \\xd83d\\xde00\"", "C:\\Sims \xF0\x9F\x98\x80"},
      {"a text with variables in it", "\"AppPath\"=str(2):\"%ProgramFiles%\\\\FSX\"",
       "%ProgramFiles%\\FSX"},
      {"a NUL ends the text", "\"AppPath\"=\"C:\\\\FSX\\0junk\"", "C:\\FSX"},
      {"a NUL written as a unit", "\"AppPath\"=\"C:\\\\FSX\\x0000junk\"", "C:\\FSX"},
      {"a number is no text", "\"AppPath\"=dword:00000001", std::nullopt},
  };
  for (const Case& c : cases) {
    // The file doubles the backslashes of the key's name, while the lookup below passes them
    // single.
    std::string file =
        "WINE REGISTRY Version 2\n\n[Software\\\\Microsoft\\\\FSX] 1600000000\n" + c.line + "\n";
    EXPECT_EQ(app::WineRegistryText(file, "Software\\Microsoft\\FSX", "AppPath"), c.text) << c.name;
  }
}

}  // namespace
