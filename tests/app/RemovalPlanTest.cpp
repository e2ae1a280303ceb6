// Taking the variation's sections out of Aircraft.cfg, on a table of files: what goes, what is
// numbered anew, and that every other byte stays.
#include <gtest/gtest.h>

#include "app/cfg/IniKeysWrite.h"
#include "app/record/TextureFolder.h"
#include "app/remove/VariationRemoval.h"

namespace {

// Checks app::PlanRemoval on Aircraft.cfg texts held in strings, so that a case is a text before,
// a text after and the copies expected between them. The first tests plan without an install
// record, the next ones hand PlanRemoval a lookup that answers with a record built by hand, and
// the round trip takes its record from what app::WriteIniKeys reports. Between them stand tests of
// the record's own text, written and read back, and at the end one of the texture values that may
// name a folder. The variation is recognised by the name below, which the tables repeat in their
// ui_variation lines.
constexpr char kName[] = "KV-7 D Veldmark Air Lines";

// Drops each CR, so CR LF becomes LF. A lone CR would vanish too and join two lines, so this suits
// only texts whose line ends are all CR LF.
std::string Lf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

TEST(RemovalPlan, TheCopiesGoAndTheSectionsAfterThemCloseTheGap) {
  // The blank line at the end matters: a copy in the middle leaves it before the next section.
  const std::string base = "[fltsim.0]\r\nsim=kv7mx\r\ntexture=\r\n\r\n";
  const std::string copy = "ui_variation=KV-7 D Veldmark Air Lines\r\ntexture=4\r\n";
  struct Case {
    const char* name;
    std::string before;
    // Only the section lines are numbered anew. In the second case [fltsim.2] becomes [fltsim.1]
    // while its texture=2 stays, because that value names a folder and not the section.
    std::string after;
    // The numbers as they stood before the removal: with copies in 1 and 3, sections 2 and 4 end
    // as 1 and 2, yet {1, 3} is expected. The count stops at the first missing number, so the copy
    // in [fltsim.4] behind the missing 3 is not listed. An empty list goes with a text that comes
    // back unchanged.
    std::vector<int> copies;
  } cases[] = {
      {"one copy in the last section, as the installer wrote it",
       base + "[fltsim.1]\r\ntitle=a\r\n" + "\r\n[fltsim.2]\r\n" + copy,
       base + "[fltsim.1]\r\ntitle=a\r\n",
       {2}},
      {"one copy in the middle, sections after it",
       base + "[fltsim.1]\r\n" + copy + "\r\n[fltsim.2]\r\ntitle=b\r\ntexture=2\r\n\r\n" +
           "[fltsim.3]\r\ntitle=c\r\n",
       base + "[fltsim.1]\r\ntitle=b\r\ntexture=2\r\n\r\n[fltsim.2]\r\ntitle=c\r\n",
       {1}},
      {"two copies",
       base + "[fltsim.1]\r\n" + copy + "\r\n[fltsim.2]\r\ntitle=b\r\n\r\n[fltsim.3]\r\n" + copy +
           "\r\n[fltsim.4]\r\ntitle=d\r\n",
       base + "[fltsim.1]\r\ntitle=b\r\n\r\n[fltsim.2]\r\ntitle=d\r\n",
       {1, 3}},
      {"a section after a gap stays as it is",
       base + "[fltsim.1]\r\n" + copy + "\r\n[fltsim.2]\r\ntitle=b\r\n\r\n[fltsim.4]\r\n" + copy,
       base + "[fltsim.1]\r\ntitle=b\r\n\r\n[fltsim.4]\r\n" + copy,
       {1}},
      {"upper-case section names keep their case and spacing",
       base + "[FLTSIM.1]\r\nUI_VARIATION=KV-7 D Veldmark Air Lines\r\n\r\n[ FLTSIM.2 ]\r\n" +
           "TITLE=b\r\n",
       base + "[ FLTSIM.1 ]\r\nTITLE=b\r\n",
       {1}},
      {"other sections between them stay",
       base + "[fltsim.1]\r\n" + copy + "[General]\r\natc_type=KV7\r\n[fltsim.2]\r\ntitle=b\r\n",
       base + "[General]\r\natc_type=KV7\r\n[fltsim.1]\r\ntitle=b\r\n",
       {1}},
      {"not installed", base + "[fltsim.1]\r\ntitle=a\r\n", base + "[fltsim.1]\r\ntitle=a\r\n", {}},
      {"a copy in fltsim.0 only is no copy",
       "[fltsim.0]\r\nsim=kv7mx\r\n" + copy,
       "[fltsim.0]\r\nsim=kv7mx\r\n" + copy,
       {}},
  };
  for (const Case& c : cases) {
    // Input and expected text are converted together, so the LF pass also shows that no CR LF is
    // brought into an LF file.
    for (bool crlf : {true, false}) {
      std::string before = crlf ? c.before : Lf(c.before);
      std::string after = crlf ? c.after : Lf(c.after);
      app::VariationRemoval removal = app::PlanRemoval(before, kName);
      std::vector<int> copies;
      for (const app::InstalledCopy& found : removal.copies) copies.push_back(found.number);
      EXPECT_EQ(copies, c.copies) << c.name << (crlf ? " (CR LF)" : " (LF)");
      EXPECT_EQ(removal.text, after) << c.name << (crlf ? " (CR LF)" : " (LF)");
    }
  }
}

TEST(RemovalPlan, TellsEachCopysTextureFolderAndTheFoldersThatStayNamed) {
  app::VariationRemoval removal = app::PlanRemoval(
      "[fltsim.0]\r\nsim=kv7mx\r\ntexture=\r\n[fltsim.1]\r\nui_variation=KV-7 D Veldmark Air "
      "Lines\r\ntexture=\"3\"\r\n[fltsim.2]\r\ntitle=b\r\ntexture=3\r\n[fltsim.3]\r\n"
      "ui_variation=KV-7 D Veldmark Air Lines\r\ntexture=VAL\r\n",
      kName);
  // Stops the test here on a wrong count, since the lines below index into the copies.
  ASSERT_EQ(removal.copies.size(), 2u);
  // The file holds texture="3" with quotes; the copy's value comes without them, so it can be
  // compared with the unquoted 3 of the next section.
  EXPECT_EQ(removal.copies[0].texture, "3");
  EXPECT_EQ(removal.copies[1].texture, "VAL");
  // Section 2 is not a copy and still names folder 3, so that folder stays in use although the
  // first copy named it as well. The empty texture of [fltsim.0] is not listed.
  EXPECT_EQ(removal.keptTextures, std::vector<std::string>{"3"});
  // Only [fltsim.2] moves, to 1; the copies in 1 and 3 are gone and [fltsim.0] keeps its number.
  EXPECT_EQ(removal.renumbered, 1);
}

// Without an install record: a byte-order mark, comment lines and blank lines inside the
// section stay; every section of a number is looked at.
TEST(RemovalPlan, WithoutARecordOnlyTheSectionLineAndKeysGo) {
  const std::string base = "[fltsim.0]\r\nsim=kv7mx\r\n\r\n";
  const std::string ours = "ui_variation=KV-7 D Veldmark Air Lines\r\ntexture=4\r\n";
  struct Case {
    const char* name;
    std::string before;
    // All keys of the section go, not just the two in ours: title=a above the blank line goes too.
    // Comment lines that stay fall to the section before, here [fltsim.0]. In the byte-order mark
    // case the copy is the last section, and the blank line before it goes with it.
    std::string after;
  } cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + base + "[fltsim.1]\r\n" + ours,
       "\xEF\xBB\xBF[fltsim.0]\r\nsim=kv7mx\r\n"},
      {"commented keys and blank lines under the section line",
       base + "[fltsim.1]\r\n" + ours + ";title=off\r\n;texture=9\r\n\r\n\r\n[General]\r\nx=1\r\n",
       base + ";title=off\r\n;texture=9\r\n\r\n\r\n[General]\r\nx=1\r\n"},
      {"a blank line between keys", base + "[fltsim.1]\r\ntitle=a\r\n\r\n" + ours + "[x]\r\n",
       base + "\r\n[x]\r\n"},
      {"two sections of one number, ours second",
       base + "[fltsim.1]\r\n" + ours + "[fltsim.2]\r\ntitle=b\r\n[fltsim.2]\r\n" + ours,
       base + "[fltsim.1]\r\ntitle=b\r\n"},
      {"two sections of one number, both ours",
       base + "[fltsim.1]\r\n" + ours + "[fltsim.1]\r\n" + ours + "[fltsim.2]\r\ntitle=b\r\n",
       base + "[fltsim.1]\r\ntitle=b\r\n"},
      {"lone carriage returns end lines", base + "[fltsim.1]\r" + ours + "[fltsim.2]\rtitle=b\r",
       base + "[fltsim.1]\rtitle=b\r"},
  };
  for (const Case& c : cases) {
    app::VariationRemoval removal = app::PlanRemoval(c.before, kName);
    EXPECT_FALSE(removal.copies.empty()) << c.name;
    EXPECT_EQ(removal.text, c.after) << c.name;
    // A second plan on the result must find nothing, which shows that one pass is enough even
    // where two sections share a number.
    EXPECT_TRUE(app::PlanRemoval(removal.text, kName).copies.empty()) << c.name;
  }
}

// With a trusted record the lines the install added go, and only those; a record that does not
// belong to the section is not trusted.
TEST(RemovalPlan, ATrustedRecordGivesBackWhatTheInstallAdded) {
  const std::string base = "[fltsim.0]\r\nsim=kv7mx\r\n[fltsim.1]\r\ntitle=a\r\n";
  const std::string keys = "ui_variation=KV-7 D Veldmark Air Lines\r\ntexture=2\r\n";
  // Slot and texture fit the keys above in every case, so only the four flags differ. They are
  // plain bools taken by position, and a swapped pair would still compile.
  auto record = [](bool header, bool separator, bool lineEnd, bool gap) {
    app::InstallRecord r;
    r.slot = 2;
    r.texture = "2";
    r.headerAdded = header;
    r.separatorAdded = separator;
    r.lineEndAdded = lineEnd;
    r.gapFilled = gap;
    return r;
  };
  struct Case {
    const char* name;
    std::string before;
    app::InstallRecord record;
    // Each flag gives back one thing. Without separatorAdded the blank line was there before and
    // stays; with lineEndAdded the CR LF after title=a goes too. Without headerAdded the line
    // [fltsim.2] stays, empty of keys. With gapFilled that line stays and [fltsim.3] keeps its
    // number, while in the last case, where the section was added, [fltsim.3] becomes 2.
    std::string after;
  } cases[] = {
      {"a section added after a blank line", base + "\r\n[fltsim.2]\r\n" + keys,
       record(true, true, false, false), base},
      {"a section added after a blank last line", base + "\r\n[fltsim.2]\r\n" + keys,
       record(true, false, false, false), base + "\r\n"},
      {"a last line without line end",
       base.substr(0, base.size() - 2) + "\r\n\r\n[fltsim.2]\r\n" + keys,
       record(true, true, true, false), base.substr(0, base.size() - 2)},
      {"a lone section line filled", base + "[fltsim.2]\r\n" + keys + "; mine\r\n",
       record(false, false, false, false), base + "[fltsim.2]\r\n; mine\r\n"},
      {"a gap filled", base + "[fltsim.2]\r\n" + keys + "[fltsim.3]\r\ntitle=c\r\n",
       record(false, false, false, true), base + "[fltsim.2]\r\n[fltsim.3]\r\ntitle=c\r\n"},
      {"sections added after the install move up",
       base + "\r\n[fltsim.2]\r\n" + keys + "\r\n[fltsim.3]\r\ntitle=c\r\n",
       record(true, true, false, false), base + "\r\n[fltsim.2]\r\ntitle=c\r\n"},
  };
  for (const Case& c : cases) {
    const app::InstallRecord& given = c.record;
    // Counts the lookups: one copy must ask for its record exactly once.
    int asked = 0;
    app::VariationRemoval removal =
        app::PlanRemoval(c.before, kName, [&](const std::string& texture, bool& damaged) {
          ++asked;
          damaged = false;
          EXPECT_EQ(texture, "2");
          return std::optional<app::InstallRecord>(given);
        });
    EXPECT_EQ(asked, 1) << c.name;
    ASSERT_EQ(removal.copies.size(), 1u) << c.name;
    EXPECT_EQ(removal.copies[0].recordState, app::RecordState::Trusted) << c.name;
    EXPECT_EQ(removal.text, c.after) << c.name;
  }
  // Another section's record, and a damaged one, are not trusted.
  app::InstallRecord other = record(true, true, false, false);
  // The copy stands in section 2, so a record for slot 5 does not belong to it even though its
  // texture still fits.
  other.slot = 5;
  // The first pass returns a readable record of the wrong slot, the second returns none and sets
  // the damaged flag. Both must end as Rejected, with no record handed on in the copy.
  for (bool damaged : {false, true}) {
    app::VariationRemoval removal = app::PlanRemoval(
        base + "\r\n[fltsim.2]\r\n" + keys, kName, [&](const std::string&, bool& bad) {
          bad = damaged;
          return damaged ? std::nullopt : std::optional<app::InstallRecord>(other);
        });
    ASSERT_EQ(removal.copies.size(), 1u);
    EXPECT_EQ(removal.copies[0].recordState, app::RecordState::Rejected);
    EXPECT_FALSE(removal.copies[0].record);
    // The blank line before the section goes here as well, by the rule for a copy in the last
    // section and not by the record's separatorAdded.
    EXPECT_EQ(removal.text, base);
  }
}

// The record's text: what is written reads back; a changed byte, a cut or another heading does
// not.
TEST(InstallRecordText, ReadsBackWhatWasWrittenAndNothingDamaged) {
  app::InstallRecord record;
  record.slot = 12;
  record.texture = "VAL 2";
  record.linesKnown = true;
  record.headerAdded = true;
  record.lineEndAdded = true;
  record.folderMade = true;
  // The second name is UTF-8 outside ASCII, with zeros for its numbers. Its literal is split
  // because a hex escape takes in every hex digit after it: the b of the next part would otherwise
  // be read into \x9C.
  record.files = {{"kv7_t.bmp", {40000, 0x1234abcd}},
                  {"\xC3\x9C"
                   "ber cp437.bmp",
                   {0, 0}}};
  std::string text = app::FormatInstallRecord(record);
  std::optional<app::InstallRecord> read = app::ParseInstallRecord(text);
  ASSERT_TRUE(read);
  // Formatting the parsed record again compares everything the text holds in one step, without
  // comparing field by field.
  EXPECT_EQ(app::FormatInstallRecord(*read), text);
  EXPECT_EQ(read->files.size(), 2u);
  EXPECT_EQ(read->files[1].name,
            "\xC3\x9C"
            "ber cp437.bmp");
  // A name that reaches out of the texture folder makes no record, checked or not.
  for (const char* name : {"..\\Aircraft.cfg", "../Aircraft.cfg", "C:x.bmp", "..", "."}) {
    // All else is copied from the record that reads back, so the file name alone is the reason for
    // the refusal.
    app::InstallRecord reaching = record;
    reaching.files = {{name, {33, 0x1234}}};
    EXPECT_FALSE(app::ParseInstallRecord(app::FormatInstallRecord(reaching))) << name;
  }
  // Tries every seventh byte, a sample and not each position.
  for (std::size_t at = 0; at < text.size(); at += 7) {
    std::string changed = text;
    // Puts y where an x already stands, so the byte is different in every round.
    changed[at] = changed[at] == 'x' ? 'y' : 'x';
    EXPECT_FALSE(app::ParseInstallRecord(changed)) << at;
    // At 0 the cut leaves an empty text, which must be refused too.
    EXPECT_FALSE(app::ParseInstallRecord(text.substr(0, at))) << at;
  }
}

}  // namespace

namespace {

// The sixteen keys written as an install writes them into fltsim.<slot>, and the record it keeps.
struct Installed {
  std::string text;
  app::InstallRecord record;
};

// The three flags about added lines come from what WriteIniKeys did to this very text, so they fit
// it byte for byte. Whether a gap was filled is not taken from the write, so the caller has to say
// it.
Installed Install(const std::string& text, int slot, bool gap) {
  std::vector<app::IniKeyValue> keys = {{"title", "Kestrow KV-7 D Veldmark Air Lines"},
                                        {"texture", std::to_string(slot)},
                                        {"ui_variation", kName}};
  app::IniKeysWrite write = app::WriteIniKeys(text, "fltsim." + std::to_string(slot), keys);
  app::InstallRecord record;
  record.slot = slot;
  record.texture = std::to_string(slot);
  record.headerAdded = write.headerAdded;
  record.separatorAdded = write.separatorAdded;
  record.lineEndAdded = write.lineEndAdded;
  record.gapFilled = gap;
  return {write.text, record};
}

// Installed, then removed with its record: every byte comes back, whatever the file's line ends
// and whatever the slot held that was not a key; a copy of the variation behind the gap the
// install filled stays with it.
TEST(RemovalPlan, InstalledThenRemovedWithItsRecordEveryByteComesBack) {
  // Texture 9 differs from the installed slot's 1, so the lookup below has no record for this
  // copy.
  const std::string copy = "ui_variation=KV-7 D Veldmark Air Lines\r\ntexture=9\r\n";
  struct Case {
    const char* name;
    std::string cfg;
    int slot;
    bool gap;
  } cases[] = {
      {"a lone CR at the end of an LF file", "[fltsim.0]\nsim=kv7mx\r", 1, false},
      {"a CR file whose free section is followed by an LF blank line",
       "[fltsim.0]\rsim=kv7mx\r[fltsim.1]\n\n[General]\rx=1\r", 1, false},
      {"an LF line after a CR section line", "[fltsim.0]\rsim=kv7mx\r[fltsim.1]\r\nx\n", 1, false},
      {"lines that are not keys in the free section",
       "[fltsim.0]\r\nsim=kv7mx\r\n[fltsim.1]\r\nnotes about this slot\r\n=x\r\n", 1, false},
      {"a copy behind the first free number",
       "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\n\r\n[fltsim.2]\r\n" + copy, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installed installed = Install(c.cfg, c.slot, c.gap);
    // Answers only for the texture just installed and leaves the damaged flag untouched; any other
    // texture gets no record.
    app::RecordLookup records = [&installed](const std::string& texture, bool&) {
      return texture == installed.record.texture ? std::optional(installed.record) : std::nullopt;
    };
    app::VariationRemoval removal = app::PlanRemoval(installed.text, kName, records);
    // One copy also in the gap case, where the text names the variation twice: taking the keys out
    // of slot 1 opens the gap again, and the copy in [fltsim.2] stays behind it.
    ASSERT_EQ(removal.copies.size(), 1u);
    EXPECT_EQ(removal.copies[0].recordState, app::RecordState::Trusted);
    EXPECT_EQ(removal.text, c.cfg);
  }
}

// A texture value with a control character in it names no folder: a NUL stops a system's name
// at another variation's folder.
TEST(RemovalPlan, AControlCharacterNamesNoTextureFolder) {
  EXPECT_TRUE(app::IsPlainTexture("1"));
  // The length is given because a string built from the bare literal would end at the NUL and hold
  // just "1", which is a plain texture.
  EXPECT_FALSE(app::IsPlainTexture(std::string("1\0x", 3)));
  EXPECT_FALSE(app::IsPlainTexture("1\tx"));
  // 0x7F lies above the printable ASCII characters, so a test for values below the space alone
  // would let it through.
  EXPECT_FALSE(app::IsPlainTexture("1\x7F"));
}

}  // namespace
