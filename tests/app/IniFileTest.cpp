/*
 * Checks how app::TIniFile reads section and key files, first on aircraft files from the fixtures
 * folder, then on small texts written into a temporary folder. Each test points a profile object
 * at a file name and compares what ReadValue, SectionHasKeys or Encoding say with the bytes it
 * knows are there. Several tests rewrite the file under a living object, because a profile has to
 * answer from the disk at the time of the call. Where the name is the relative ".\\Aircraft.cfg",
 * the WorkingFolder object must exist first, so that the name leads into the temporary folder.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "app/cfg/IniFile.h"
#include "os/Paths.h"
#include "ui/Exception.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WorkingFolder;
using testing_support::WriteFile;

// AIRCRAFT_CFG_FIXTURES is a native path, so it is converted before TIniFile gets it, like the
// temporary names further down.
std::string Fixture(const std::string& name) {
  return os::FromNativePath(std::string(AIRCRAFT_CFG_FIXTURES) + "/" + name);
}

// Section and key names match in any case: FLTSIM.0 with TITLE finds the title of fltsim.0. An
// absent key or section reads as "" and is no error.
TEST(IniRead, RealAircraftFiles) {
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"b777-300er.cfg", "fltsim.0", "sim", "B777-300ER"},
      {"b777-300er.cfg", "FLTSIM.0", "TITLE", "PMDG 777-300ER PMDG House"},
      {"b777-300er.cfg", "fltsim.0", "model", ""},
      {"b777-300er.cfg", "fltsim.0", "no_such_key", ""},
      {"b777-300er.cfg", "fltsim.99", "title", ""},
      // upper-case section lines, blanks around "=", quoted values
      {"bae146-200.cfg", "version", "major", "1"},
      {"bae146-200.cfg", "General", "category", "airplane"},
      {"bae146-200.cfg", "fltsim.0", "sim", ""},
      {"bae146-200.cfg", "fltsim.1", "ui_type",
       "\"146-200\" ; e.g. 747-400, 172"},  // a value is taken whole, comment and all
      {"c208b.cfg", "fltsim.0", "sim", "C208ex"},
      {"c208b.cfg", "fltsim.0", "ui_manufacturer", "Carenado"},
      {"c208b.cfg", "fltsim.0", "ui_variation", ""},
  };
  for (const Case& c : cases) {
    app::TIniFile profile(Fixture(c.file));
    EXPECT_EQ(profile.ReadValue(c.section, c.key), c.value)
        << c.file << " [" << c.section << "] " << c.key;
  }
}

// ReadValue gives "" both for an absent section and for an empty value, so whether a section is in
// use has to be asked with SectionHasKeys.
TEST(IniRead, SectionPresenceInRealFiles) {
  struct Case {
    const char* file;
    const char* section;
    bool hasKeys;
  } cases[] = {
      {"b777-300er.cfg", "fltsim.0", true},   {"b777-300er.cfg", "fltsim.1", true},
      {"b777-300er.cfg", "fltsim.90", false}, {"bae146-200.cfg", "fltsim.9", true},
      {"bae146-200.cfg", "fltsim.0", true},   {"c208b.cfg", "fltsim.6", true},
      {"c208b.cfg", "fltsim.7", false},
  };
  for (const Case& c : cases) {
    app::TIniFile profile(Fixture(c.file));
    EXPECT_EQ(profile.SectionHasKeys(c.section), c.hasKeys) << c.file << " " << c.section;
  }
}

// The finer points of the format, one small file each.
TEST(IniRead, FormatRules) {
  // hasKeys is about the section, not about the key asked for: "[fltsim.2]\r\nk=\r\n" reads "" and
  // still has a key, while a section line followed directly by the next one has none. Comment
  // lines and lines without "=" do not count as keys. Among equal keys the first wins, even when
  // the section appears twice, and quotes go only as a pair.
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    const char* value;
    bool hasKeys;
  } cases[] = {
      {"[FLTSIM.3]\r\nUI_Variation=KV-7\r\n", "fltsim.3", "ui_variation", "KV-7", true},
      {"  [ fltsim.3 ]  \r\n   title   =   A B  \r\n", "fltsim.3", "title", "A B", true},
      {"[fltsim.2]\r\n[fltsim.3]\r\nk=v\r\n", "fltsim.2", "k", "", false},
      {"[fltsim.2]\r\nk=\r\n", "fltsim.2", "k", "", true},
      {"[s]\r\n;k=commented\r\n// k=also\r\n", "s", "k", "", false},
      {"k=before any section\r\n[s]\r\n", "s", "k", "", false},
      {"[s]\r\nline without equals\r\n", "s", "line without equals", "", false},
      {"[s]\nk='single'\n", "s", "k", "single", true},
      {"[s]\nk=\"unbalanced\n", "s", "k", "\"unbalanced", true},
      {"[s]\nk=first\nk=second\n[s]\nk=third\n", "s", "k", "first", true},
      {"\xEF\xBB\xBF[s]\r\nk=after a byte-order mark\r\n", "s", "k", "after a byte-order mark",
       true},
      {"[s]\r\nk=no line end at the end", "s", "k", "no line end at the end", true},
      {"", "fltsim.0", "sim", "", false},
  };
  TempFolder folder;
  std::string name = os::FromNativePath(folder / "Aircraft.cfg");
  for (const Case& c : cases) {
    WriteFile(folder.path() / "Aircraft.cfg", c.text);
    app::TIniFile profile(name);
    EXPECT_EQ(profile.ReadValue(c.section, c.key), c.value) << c.text;
    EXPECT_EQ(profile.SectionHasKeys(c.section), c.hasKeys) << c.text;
  }
}

TEST(IniRead, ALongValueIsCutAt2047Characters) {
  TempFolder folder;
  std::string value(3000, 'x');
  // Index 2046 is the last of the 2047 characters kept, so finding 'E' at the end shows that the
  // cut falls neither one early nor one late.
  value[2046] = 'E';
  WriteFile(folder.path() / "Aircraft.cfg", "[s]\r\nk=" + value + "\r\n");
  app::TIniFile profile(os::FromNativePath(folder / "Aircraft.cfg"));
  std::string read = profile.ReadValue("s", "k");
  EXPECT_EQ(read.size(), 2047u);
  EXPECT_EQ(read.back(), 'E');
  // A letter of two bytes across the cut stays whole or goes whole.
  value.replace(2046, 2, "\xC3\xA9");
  WriteFile(folder.path() / "Aircraft.cfg", "[s]\r\nk=" + value + "\r\n");
  read = profile.ReadValue("s", "k");
  // The two bytes of the letter lie at 2046 and 2047. A cut after 2047 bytes would keep only the
  // first of them, which is no valid UTF-8, so the read stops at 2046.
  EXPECT_EQ(read, value.substr(0, 2046));
}

TEST(IniRead, AMissingFileReadsEmptyWithoutError) {
  TempFolder folder;
  WorkingFolder here(folder.path());
  app::TIniFile profile(".\\Aircraft.cfg");
  EXPECT_EQ(profile.ReadValue("fltsim.0", "sim"), "");
  EXPECT_FALSE(profile.SectionHasKeys("fltsim.0"));
  // Reading must not create the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Aircraft.cfg"));
}

// One reader lives through a write by a second object and a direct overwrite of the file; a value
// remembered from an earlier read would fail here.
TEST(IniRead, EveryReadSeesTheFileAsItIsNow) {
  TempFolder folder;
  WorkingFolder here(folder.path());
  WriteFile("Aircraft.cfg", "[fltsim.0]\r\nsim=old\r\n");
  app::TIniFile reader(".\\Aircraft.cfg");
  EXPECT_EQ(reader.ReadValue("fltsim.0", "sim"), "old");
  app::TIniFile(".\\Aircraft.cfg").WriteValue("fltsim.0", "sim", "kv7mx");
  EXPECT_EQ(reader.ReadValue("fltsim.0", "sim"), "kv7mx");
  WriteFile("Aircraft.cfg", "");
  EXPECT_EQ(reader.ReadValue("fltsim.0", "sim"), "");
}

// As Windows' profile functions read and write a file: UTF-16 LE with its mark is read and
// written in UTF-16 LE; UTF-16 without it, and UTF-16 that does not decode, cannot be read.
TEST(IniEncodings, UnicodeFilesAreReadAndWrittenInTheirOwnEncoding) {
  TempFolder folder;
  WorkingFolder here(folder.path());
  // Spells text as UTF-16 LE, low byte first: "[" becomes 5B 00 and U+00DF becomes DF 00. U+1F6E9
  // lies beyond 16 bits, so it is already two units in the u16string and takes four bytes.
  auto utf16 = [](const std::u16string& text, bool mark) {
    std::string bytes = mark ? "\xFF\xFE" : "";
    for (char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  };
  WriteFile("Aircraft.cfg",
            utf16(u"[fltsim.0]\r\nsim=kv7mx\r\ntitle=Stra\u00dfe \U0001F6E9\r\n", true));
  app::TIniFile profile(".\\Aircraft.cfg");
  EXPECT_EQ(profile.Encoding(), app::IniEncoding::Utf16Le);
  EXPECT_EQ(profile.ReadValue("fltsim.0", "sim"), "kv7mx");
  // Values come back in UTF-8 whatever the file holds. The literal is split because the "e" would
  // otherwise be read as one more hex digit of \x9F.
  EXPECT_EQ(profile.ReadValue("fltsim.0", "title"),
            "Stra\xC3\x9F"
            "e \xF0\x9F\x9B\xA9");
  profile.WriteValue("fltsim.1", "title", "x");
  // The added section is in UTF-16 too, and the mark still stands once, at the start.
  EXPECT_EQ(ReadFile("Aircraft.cfg"),
            utf16(u"[fltsim.0]\r\nsim=kv7mx\r\ntitle=Stra\u00dfe \U0001F6E9\r\n\r\n[fltsim.1]\r\n"
                  u"title=x\r\n",
                  true));
  // In order: no mark, an odd number of bytes so that the last unit is half, a high surrogate
  // without its partner, and the big-endian mark. The lengths 5 and 6 are given because the
  // literals hold zero bytes, at which a plain conversion to std::string would stop.
  for (const std::string& unreadable :
       {utf16(u"[fltsim.0]\r\nsim=kv7mx\r\n", false), std::string("\xFF\xFE[\0f", 5),
        utf16(u"[fltsim.0]\r\nsim=\xD800kv7mx\r\n", true), std::string("\xFE\xFF\0[\0f", 6)}) {
    WriteFile("Aircraft.cfg", unreadable);
    EXPECT_EQ(profile.Encoding(), app::IniEncoding::Unreadable);
    EXPECT_EQ(profile.ReadValue("fltsim.0", "sim"), "");
    // A read of such a file is quietly empty, but a write has to throw: writing on from text that
    // was not understood would lose what the file holds. The same profile object serves all
    // rounds, so the encoding is found afresh each time.
    EXPECT_THROW(profile.WriteValue("fltsim.1", "title", "x"), ui::Exception);
    EXPECT_EQ(ReadFile("Aircraft.cfg"), unreadable);
  }
}

// A lone carriage return ends a line, as Windows' profile functions read it: writing the key
// before it leaves the line after it whole.
TEST(IniEncodings, ALoneCarriageReturnEndsALine) {
  TempFolder folder;
  WorkingFolder here(folder.path());
  WriteFile("Aircraft.cfg", "[fltsim.1]\r\natc_id=N1\rtitle=x\r\n");
  app::TIniFile profile(".\\Aircraft.cfg");
  EXPECT_EQ(profile.ReadValue("fltsim.1", "atc_id"), "N1");
  EXPECT_EQ(profile.ReadValue("fltsim.1", "title"), "x");
  profile.WriteValue("fltsim.1", "atc_id", "N40718");
  // The lone "\r" stays as it was and does not become "\r\n". Were it taken as part of the value,
  // atc_id would read "N1\rtitle=x" and this write would wipe out the title.
  EXPECT_EQ(ReadFile("Aircraft.cfg"), "[fltsim.1]\r\natc_id=N40718\rtitle=x\r\n");
}

}  // namespace
