/*
 * Checks how the component turns a message id or an exception into text, keeps the text with its
 * id, shows it in a box and passes it to OnMessage. The fixture's handler collects what the
 * component tells and the modal recorder collects the boxes; a test reports and then compares both
 * with LastErrorCode and LastMessage. The string table is empty unless a test installs the shipped
 * one, which is why the fallback followed by the id is the usual text expected.
 */
#include <gtest/gtest.h>

#include "ModalRecorder.h"
#include "StringTables.h"
#include "TestApplication.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::TestApplication;
using zip::EZipArchiver;
using zip::FALLBACK;
using zip::TZipArchiver;

struct Reported {
  std::int32_t code;
  std::string message;
};

class Reporting : public ::testing::Test {
 protected:
  // Members are built in declaration order, so application exists before z takes its address, and
  // all are ready before this body sets the handler. The sender check runs on each report in the
  // tests that keep this handler.
  Reporting() {
    z.OnMessage = [this](ui::TObject* sender, std::int32_t code, const std::string& message) {
      EXPECT_EQ(sender, &z);
      reported.push_back({code, message});
    };
  }
  TestApplication application;
  TZipArchiver z{&application};
  ModalRecorder boxes;
  std::vector<Reported> reported;
};

TEST_F(Reporting, TheFallbackTextIs76CharactersWithOneLineFeedEndingInABlank) {
  std::string fallback = FALLBACK;
  EXPECT_EQ(fallback.size(), 76u);
  EXPECT_EQ(std::count(fallback.begin(), fallback.end(), '\n'), 1);
  EXPECT_EQ(fallback.back(), ' ');
  // The other 23 characters hold the line feed and the closing blank, after which the id is
  // written without a separator.
  EXPECT_EQ(fallback.substr(0, 53), "ZipTxtXX.res is probably not linked to the executable");
}

TEST_F(Reporting, TheShippedTableGivesEveryMessageAText) {
  testing_support::StringTableScope shipped(ui::ShippedStrings());
  const int ids[] = {10102, 10103, 10104, 10105, 10150, 10151, 10152, 10153, 10154, 10155,
                     10156, 10157, 10158, 10201, 10202, 10203, 10204, 10501, 10502, 10701,
                     10702, 10703, 10704, 11001, 11002, 11003, 11004, 11007, 11008, 11009,
                     11011, 11012, 11013, 11014, 11015, 11016, 11017, 11018, 11019, 11020,
                     11021, 11022, 11023, 11024, 11025, 11026, 11027, 11028, 11029, 11030,
                     11031, 11033, 11034, 11035, 11036, 11037, 11038, 11045};
  // The default passed is empty, so an id the table lacks, or one with an empty text, fails here
  // under its own number.
  for (int id : ids) EXPECT_NE(z.LookupMessage(id, ""), "") << id;
  // The arguments keep their places.
  EXPECT_NE(EZipArchiver::CreateWithNumber(11038, 2).Message().find(" 2 "), std::string::npos);
  EXPECT_NE(EZipArchiver::CreateWithText(11004, "A:\\").Message().find("A:\\"), std::string::npos);
  z.ReportMessage(10202, "Access denied");
  EXPECT_EQ(z.LastMessage, z.LookupMessage(10202, "") + "Access denied");
  // The word comes from the fallback, so its absence shows that the table's text was used.
  EXPECT_EQ(z.LastMessage.find("probably"), std::string::npos);
  // An id the table lacks still gets the fallback.
  z.ReportMessage(10000, "");
  EXPECT_EQ(z.LastMessage, std::string(FALLBACK) + "10000");
}

TEST_F(Reporting, OnAnEmptyTableLookupsGiveTheirDefaults) {
  for (int id = 10000; id <= 11100; ++id) {
    EXPECT_EQ(z.LookupMessage(id, ""), "") << id;
    EXPECT_EQ(z.LookupMessage(id, "default"), "default") << id;
  }
}

TEST_F(Reporting, AMessageShowsTheFallbackWithItsNumberAndTellsTheOwnerWithCodeZero) {
  z.ReportMessage(11001, "");
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].kind, ui::ModalKind::Message);
  EXPECT_EQ(boxes.requests[0].caption, application.Title());
  EXPECT_EQ(boxes.requests[0].icon, ui::BoxIcon::None);
  EXPECT_EQ(boxes.requests[0].text, std::string(FALLBACK) + "11001");
  EXPECT_EQ(z.LastErrorCode, 11001);
  EXPECT_EQ(z.LastMessage, std::string(FALLBACK) + "11001");
  ASSERT_EQ(reported.size(), 1u);
  // The handler's code is 0 while LastErrorCode is 11001, so a handler that needs the id has to
  // read it from the component.
  EXPECT_EQ(reported[0].code, 0);
  EXPECT_EQ(reported[0].message, z.LastMessage);
}

TEST_F(Reporting, AnExtraTextFollowsTheNumberDirectly) {
  z.ReportMessage(10202, "Access denied");
  EXPECT_EQ(z.LastMessage, std::string(FALLBACK) + "10202Access denied");
}

TEST_F(Reporting, UnattendedShowsNoBoxButKeepsAndTells) {
  z.Unattended = true;
  z.ReportMessage(10203, "");
  // This exception asks for display, so only Unattended can hold its box back. It comes second,
  // and LastErrorCode therefore ends as 11036.
  z.ReportException(EZipArchiver::CreateWithDisplay(11036, true));
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_EQ(z.LastErrorCode, 11036);
  EXPECT_EQ(reported.size(), 2u);
}

TEST_F(Reporting, ExceptionsTakeTheFallbackAndLeaveTheirArgumentOut) {
  struct Case {
    EZipArchiver error;
    std::int32_t id;
    bool display;
  } cases[] = {
      {EZipArchiver::CreateWithText(11004, "A:\\"), 11004, true},
      {EZipArchiver::CreateWithNumber(11015, 42), 11015, true},
      {EZipArchiver::CreateWithDisplay(11007, false), 11007, false},
      {EZipArchiver::CreateWithDisplay(11025, true), 11025, true},
  };
  // With no table text there is no place for an argument: the path and the 42 are left out and
  // only the id follows the fallback. Display is on for the text and number forms and follows the
  // flag for the third.
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.Message(), std::string(FALLBACK) + std::to_string(c.id));
    EXPECT_EQ(c.error.MessageId, c.id);
    EXPECT_EQ(c.error.DisplayMessage, c.display);
  }
}

TEST_F(Reporting, AnExceptionWithoutDisplayShowsNothingYetIsKept) {
  z.ReportException(EZipArchiver::CreateWithDisplay(11007, false));
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_EQ(z.LastErrorCode, 11007);
  EXPECT_EQ(z.LastMessage, std::string(FALLBACK) + "11007");
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].code, 0);

  z.ReportException(EZipArchiver::CreateWithText(11004, "A:\\"));
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, std::string(FALLBACK) + "11004");
}

TEST_F(Reporting, AFailingHandlerDoesNotEscapeTheReport) {
  z.OnMessage = [](ui::TObject*, std::int32_t, const std::string&) {
    throw std::runtime_error("handler failed");
  };
  EXPECT_NO_THROW(z.ReportMessage(11001, ""));
  EXPECT_NO_THROW(z.ReportException(EZipArchiver::CreateWithDisplay(11001, true)));
  EXPECT_EQ(z.LastErrorCode, 11001);
}

}  // namespace
