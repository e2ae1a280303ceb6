/*
 * Checks that app::TIniFile changes nothing in a file but what a write asks for. The tests put
 * known bytes into Aircraft.cfg in a temporary working folder, write through a profile object and
 * compare the whole file with the text expected, so a stray change to a line end, a blank or a
 * comment shows up. The fixture class holds the folder, the working directory and the profile that
 * the tests share. The last tests cover writes that must be refused and an object that never
 * writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempFolder.h"
#include "app/cfg/IniFile.h"
#include "os/Paths.h"
#include "ui/Exception.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WorkingFolder;
using testing_support::WriteFile;

std::string FixtureText(const std::string& name) {
  return ReadFile(std::string(AIRCRAFT_CFG_FIXTURES) + "/" + name);
}

// Where the line holding `needle` begins, searching from `from`.
std::size_t LineStartOf(const std::string& text, const std::string& needle, std::size_t from = 0) {
  // The result is the place of the needle itself: for one that begins with "\n", that is the line
  // feed before the line.
  std::size_t at = text.find(needle, from);
  EXPECT_NE(at, std::string::npos) << needle;
  return at;
}

// lineEnd is what lines added to this file must end with.
struct RealFile {
  const char* name;
  const char* lineEnd;
};
// One file with bare line feeds is among them, so code that added CR LF everywhere would fail.
const RealFile kRealFiles[] = {
    {"b777-300er.cfg", "\r\n"}, {"bae146-200.cfg", "\n"}, {"c208b.cfg", "\r\n"}};

// googletest makes a new object for each test, so each starts in a folder without an Aircraft.cfg.
class IniWrite : public ::testing::Test {
 protected:
  IniWrite() : here_(folder_.path()) {}
  // Returns the very bytes it wrote, for the caller to compare with Current() after the write.
  std::string Load(const RealFile& file) {
    std::string text = FixtureText(file.name);
    WriteFile("Aircraft.cfg", text);
    return text;
  }
  std::string Current() { return ReadFile("Aircraft.cfg"); }

  // The order of these members matters: here_ is built from folder_'s path, and as members are
  // destroyed in reverse, it ends before the folder does.
  TempFolder folder_;
  WorkingFolder here_;
  app::TIniFile profile_{".\\Aircraft.cfg"};
};

// The old and new lines carry the line feed before them and the line end after them, so only a
// whole line matches. "major = 1" becomes "major = kv7mx": the blanks stay, and so does the file's
// spelling of the key, although the write says "Major".
TEST_F(IniWrite, AnExistingKeyChangesInItsValueBytesOnly) {
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* oldLine;
    const char* newLine;
  } cases[] = {
      {"b777-300er.cfg", "fltsim.0", "sim", "\nsim=B777-300ER\r", "\nsim=kv7mx\r"},
      {"bae146-200.cfg", "VERSION", "Major", "\nmajor = 1\n", "\nmajor = kv7mx\n"},
      {"c208b.cfg", "FLTSIM.0", "sim", "\nsim=C208ex\r", "\nsim=kv7mx\r"},
  };
  for (const Case& c : cases) {
    std::string original = FixtureText(c.file);
    WriteFile("Aircraft.cfg", original);
    profile_.WriteValue(c.section, c.key, "kv7mx");
    std::string expected = original;
    expected.replace(LineStartOf(expected, c.oldLine), std::string(c.oldLine).size(), c.newLine);
    EXPECT_EQ(Current(), expected) << c.file;
    EXPECT_EQ(profile_.ReadValue(c.section, c.key), "kv7mx");
  }
}

TEST_F(IniWrite, ANewKeyGoesAfterTheLastKeyOfItsSectionInTheFilesLineEnds) {
  for (const RealFile& file : kRealFiles) {
    std::string original = Load(file);
    profile_.WriteValue("fltsim.1", "kb_extra", "added");
    std::string now = Current();
    std::string line = std::string("kb_extra=added") + file.lineEnd;
    std::size_t at = now.find(line);
    ASSERT_NE(at, std::string::npos) << file.name;
    // Without the new line the file is the old one, byte for byte.
    EXPECT_EQ(std::string(now).erase(at, line.size()), original) << file.name;
    // It follows a key line of [fltsim.1] and nothing but blank or comment lines lie between
    // it and the next section.
    std::string after = now.substr(at + line.size());
    std::string before = now.substr(0, at);
    EXPECT_NE(before.rfind('='), std::string::npos);
    std::size_t nextSection = after.find('[');
    // With no later section nextSection is npos, and substr then takes everything to the end of
    // the file.
    std::string between = after.substr(0, nextSection);
    EXPECT_EQ(between.find('='), std::string::npos) << file.name << ": " << between;
    EXPECT_EQ(profile_.ReadValue("fltsim.1", "kb_extra"), "added");
  }
}

// Three separate writes build the section: the first makes its line, the others go below the key
// before them. The empty model is written as "model=" and not left out.
TEST_F(IniWrite, ANewSectionGoesAtTheEndAndKeepsItsKeysInWriteOrder) {
  for (const RealFile& file : kRealFiles) {
    std::string original = Load(file);
    profile_.WriteValue("fltsim.40", "title", "Kestrow KV-7 D Veldmark Air Lines");
    profile_.WriteValue("fltsim.40", "sim", "kv7mx");
    profile_.WriteValue("fltsim.40", "model", "");
    std::string eol = file.lineEnd;
    std::string section = "[fltsim.40]" + eol + "title=Kestrow KV-7 D Veldmark Air Lines" + eol +
                          "sim=kv7mx" + eol + "model=" + eol;
    std::string now = Current();
    ASSERT_GT(now.size(), section.size());
    EXPECT_EQ(now.substr(now.size() - section.size()), section) << file.name;
    // Before it: the old file whole, its last line ended, then one blank line.
    std::string before = now.substr(0, now.size() - section.size());
    EXPECT_EQ(before.compare(0, original.size(), original), 0) << file.name;
    // What was added between the old text and the section may be line ends only. How many depends
    // on the file: after a last line without an end it takes two, after an ended one a single one.
    EXPECT_EQ(before.substr(original.size()).find_first_not_of(eol), std::string::npos);
    // Two line ends in a row are an ended line and a blank one, four bytes with CR LF and two with
    // LF.
    EXPECT_EQ(before.compare(before.size() - 2 * eol.size(), 2 * eol.size(), eol + eol), 0);
    EXPECT_TRUE(profile_.SectionHasKeys("fltsim.40"));
  }
}

TEST_F(IniWrite, SmallFilesKeepEveryOtherByte) {
  // A null before stands for no file at all, "" for an empty one; both must lead to the same
  // result.
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      // the empty value is written, not removed
      {"[s]\r\nk=old\r\nj=1\r\n", "s", "k", "", "[s]\r\nk=\r\nj=1\r\n"},
      // a section line alone gets its key right below it
      {"[a]\r\n[s]\r\n[b]\r\nx=1\r\n", "s", "k", "v", "[a]\r\n[s]\r\nk=v\r\n[b]\r\nx=1\r\n"},
      // a new key before the blank and comment lines that end a section
      {"[s]\nx=1\n\n; next\n[t]\n", "s", "k", "v", "[s]\nx=1\nk=v\n\n; next\n[t]\n"},
      // the last line had no line end
      {"[s]\r\nx=1", "s", "k", "v", "[s]\r\nx=1\r\nk=v\r\n"},
      {"[s]\r\nx=1", "t", "k", "v", "[s]\r\nx=1\r\n\r\n[t]\r\nk=v\r\n"},
      // trailing blanks, blanks around "=", a byte-order mark and eight-bit bytes stay
      {"\xEF\xBB\xBF[s]  \r\nk  =  old  \r\nc=\xA9\r\n", "s", "K", "new",
       "\xEF\xBB\xBF[s]  \r\nk  =  new  \r\nc=\xA9\r\n"},
      // a line break in the value is not stored
      {"[s]\r\n", "s", "description", "line one\r\n", "[s]\r\ndescription=line one\r\n"},
      // a missing file is made with CR LF line ends
      {nullptr, "fltsim.4", "title", "T", "[fltsim.4]\r\ntitle=T\r\n"},
      {"", "fltsim.4", "title", "T", "[fltsim.4]\r\ntitle=T\r\n"},
  };
  for (const Case& c : cases) {
    // Without this the row for a missing file would find the file of the row before it. Removing a
    // file that is not there is no error, which the first round relies on.
    std::filesystem::remove("Aircraft.cfg");
    if (c.before != nullptr) WriteFile("Aircraft.cfg", c.before);
    profile_.WriteValue(c.section, c.key, c.value);
    EXPECT_EQ(Current(), c.after) << (c.before ? c.before : "(no file)");
  }
}

TEST_F(IniWrite, TheLineOfADescriptionReadsBack) {
  WriteFile("Aircraft.cfg", "[fltsim.4]\r\n");
  // The "\\n" here is a backslash and an n, two ordinary characters that stay in the value. Only
  // the real line break added in the write below is dropped.
  std::string line = "Kestrow KV-7 D\\nN40718\\n\\nDecember 2026";
  profile_.WriteValue("fltsim.4", "description", line + "\r\n");
  // A second key after the description shows that its dropped line break does not get in the way
  // of the next write.
  profile_.WriteValue("fltsim.4", "atc_heavy", "0");
  EXPECT_EQ(profile_.ReadValue("fltsim.4", "description"), line);
  EXPECT_EQ(profile_.ReadValue("fltsim.4", "atc_heavy"), "0");
}

TEST_F(IniWrite, AReadOnlyFileIsRefusedAndLeftAsItWas) {
  std::string original = Load(kRealFiles[0]);
  chmod("Aircraft.cfg", 0444);
  try {
    profile_.WriteValue("fltsim.4", "title", "Kestrow KV-7 D Veldmark Air Lines");
    // FAIL ends the test at once, so a write that wrongly succeeds is not followed by the checks
    // below.
    FAIL() << "the write went through";
  } catch (const ui::Exception& error) {
    // The message gives the name in native form, with a slash, though the profile was made with a
    // backslash.
    EXPECT_EQ(error.Message(), "Unable to write to ./Aircraft.cfg");
  }
  EXPECT_EQ(Current(), original);
  struct stat info {};
  stat("Aircraft.cfg", &info);
  // The mode is checked as well, since a refused write must not leave the file writable.
  EXPECT_EQ(info.st_mode & 0777, 0444u);
}

// The refusal must also leave the folder in place, not put a file where it was.
TEST_F(IniWrite, AFolderNamedLikeTheFileIsRefused) {
  std::filesystem::create_directory("Aircraft.cfg");
  EXPECT_THROW(profile_.WriteValue("s", "k", "v"), ui::Exception);
  EXPECT_TRUE(std::filesystem::is_directory("Aircraft.cfg"));
}

// The constructor only takes the name, and FileName gives it back as passed, backslash included.
TEST_F(IniWrite, CreatingAProfileObjectDoesNotTouchTheFile) {
  app::TIniFile untouched(".\\Aircraft.cfg");
  EXPECT_EQ(untouched.FileName(), ".\\Aircraft.cfg");
  EXPECT_FALSE(std::filesystem::exists("Aircraft.cfg"));
}

}  // namespace
