/*
 * Table-driven checks of ui::Format, and of ui::LoadStr against the usual string table and an
 * empty one swapped in for one block.
 */
#include <gtest/gtest.h>

#include "StringTables.h"

#include "ui/Format.h"
#include "ui/StringResources.h"

namespace {

TEST(Format, FillsItsPlaceholdersInOrder) {
  // A precision is a minimum number of digits: "%.3d" pads 7 to 007, while "%.1d" leaves 1234
  // whole. A placeholder that is unknown, or whose argument is absent or of another kind, stays in
  // the text as written.
  struct Case {
    const char* format;
    std::vector<ui::FormatArg> args;
    const char* result;
  } cases[] = {
      {"Please insert disk volume %.1d of %.1d",
       {std::int64_t{2}, std::int64_t{3}},
       "Please insert disk volume 2 of 3"},
      {"\r\nin drive: %s", {std::string("A:\\")}, "\r\nin drive: A:\\"},
      {"%d files", {std::int64_t{-1}}, "-1 files"},
      {"%.3d", {std::int64_t{7}}, "007"},
      {"%.1d", {std::int64_t{1234}}, "1234"},
      {"%x %u", {std::int64_t{255}, std::int64_t{-1}}, "ff 4294967295"},
      {"100%%", {}, "100%"},
      {"%s and %d", {std::string("text")}, "text and %d"},  // missing argument
      {"%d", {std::string("not a number")}, "%d"},          // argument of the wrong kind
      {"%q stays", {}, "%q stays"},
      {"ends in %", {}, "ends in %"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Format(c.format, c.args), c.result) << c.format;
}

TEST(StringResources, MissingTextsAreEmptyAndATableCanBePutInPlace) {
  EXPECT_EQ(ui::LoadStr(10102), "The archive to extract from does not exist.");
  EXPECT_EQ(ui::LoadStr(0), "");
  EXPECT_EQ(ui::LoadStr(-5), "");
  {
    // The scope's life is the inner block, so the same number gives "" inside it and its text
    // again after it.
    testing_support::StringTableScope empty(testing_support::EmptyStringTable());
    EXPECT_EQ(ui::LoadStr(10102), "");
  }
  EXPECT_EQ(ui::LoadStr(10102), "The archive to extract from does not exist.");
}

}  // namespace
