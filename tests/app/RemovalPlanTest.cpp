// Taking the variation's sections out of Aircraft.cfg, on a table of files: what goes, what is
// numbered anew, and that every other byte stays.
#include <gtest/gtest.h>

#include "app/VariationRemoval.h"

namespace {

constexpr char kName[] = "KV-7 D Veldmark Air Lines";

std::string Lf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

TEST(RemovalPlan, TheCopiesGoAndTheSectionsAfterThemCloseTheGap) {
  const std::string base = "[fltsim.0]\r\nsim=kv7mx\r\ntexture=\r\n\r\n";
  const std::string copy = "ui_variation=KV-7 D Veldmark Air Lines\r\ntexture=4\r\n";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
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
  ASSERT_EQ(removal.copies.size(), 2u);
  EXPECT_EQ(removal.copies[0].texture, "3");
  EXPECT_EQ(removal.copies[1].texture, "VAL");
  EXPECT_EQ(removal.keptTextures, std::vector<std::string>{"3"});
  EXPECT_EQ(removal.renumbered, 1);
}

}  // namespace
