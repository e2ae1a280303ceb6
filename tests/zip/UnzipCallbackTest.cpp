/*
 * Exercises the unzip library's callback by filling one record by hand, sending it in under an
 * action code and checking what comes out. A test sets the text and the two numbers, makes the
 * call, then compares the record, the archiver's fields, the handler's arguments and the returned
 * value. The record carries both question and answer, so what one call writes back is the next
 * call's input unless the test sets it again. A result of 0 lets the library go on; -1 stops it,
 * after a cancel or when the caller is not accepted.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CallbackFixture.h"
#include "ModalRecorder.h"

namespace {

using testing_support::Callback;
using testing_support::ModalRecorder;
using testing_support::ProgressCall;
using zip::TZipArchiver;
using zip::UnzipCallback;

// The record's layout is part of the library's interface.
static_assert(sizeof(UnzipCallbackRecord) >= 540);
// The limits checked below rest on this size: 511 bytes of text plus the closing zero, and a
// second half that starts at offset 256.
static_assert(sizeof(UnzipCallbackRecord::TextBuffer) == 512);
static_assert(offsetof(UnzipCallbackRecord, Caller) % alignof(void*) == 0);

TEST_F(Callback, AnAnswerIsCutWhereACharacterBegins) {
  std::string answer = "a";
  for (int i = 0; i < 40; ++i) answer += "\xC3\xA9";  // 81 bytes; the 80th starts no character
  z.OnPasswordError = [&](ui::TObject*, bool, std::string& password, const std::string&,
                          std::uint32_t&, zip::TPasswordButton&) { password = answer; };
  SetText("entry.bmp");
  Call(kUnzPassword);
  // The two-byte letters start at offsets 1, 3 and so on up to 79. A plain cut at 80 bytes would
  // keep half of the last letter, so the answer backs up to 79.
  EXPECT_EQ(std::string(record.TextBuffer), answer.substr(0, 79));
}

TEST_F(Callback, TheTextLosesTrailingBlanksAndTurnsSlashesIntoBackslashes) {
  WatchProgress();
  // The explicit length carries the bytes behind the embedded zero into the buffer. The name must
  // end at that zero, and only then lose its three blanks.
  SetText(std::string("texture/panel/gauges.bmp   \0junk", 33));
  record.SizeValue = 1234;
  EXPECT_EQ(Call(1), 0);
  // Fills the buffer with no closing zero, so reading has to stop at the buffer's size and still
  // deliver all 512 characters.
  std::string full(512, 'x');
  full[0] = '/';
  SetText(full);
  Call(1);
  SetText("name\t\r\n");
  Call(1);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress[0], (ProgressCall{zip::ptEntryStart, "texture\\panel\\gauges.bmp", 1234}));
  EXPECT_EQ(progress[1].name, "\\" + std::string(511, 'x'));
  EXPECT_EQ(progress[2].name, "name");
}

TEST_F(Callback, ProgressReports) {
  WatchProgress();
  SetText("ignored");
  record.SizeValue = 77;
  // The record holds a text and 77 throughout, yet none of these four reports passes the text on,
  // and the end of the run reports 0 instead of the number.
  for (int action : {2, 3, 5, 6}) Call(action);
  EXPECT_EQ(progress, (std::vector<ProgressCall>{{zip::ptAdvance, "", 77},
                                                 {zip::ptRunEnd, "", 0},
                                                 {zip::ptEntryTotal, "", 77},
                                                 {zip::ptByteTotal, "", 77}}));
}

TEST_F(Callback, MessagesKeepTheLowByteAndPassTheWholeCode) {
  ModalRecorder boxes;
  std::vector<std::pair<std::int32_t, std::string>> told;
  z.OnMessage = [&](ui::TObject*, std::int32_t code, const std::string& text) {
    told.emplace_back(code, text);
  };
  SetText("Disk full");
  // 261 is 0x105: the low byte 5 becomes LastErrorCode, while FullErrorCode and the handler get
  // 261.
  record.AuxValue = 261;
  Call(4);
  EXPECT_EQ(z.LastErrorCode, 5);
  EXPECT_EQ(z.FullErrorCode, 261);
  EXPECT_EQ(z.LastMessage, "Disk full");
  SetText("just words");
  // A code of 0 is plain text: it replaces the last message and reaches the handler, but the error
  // codes of the earlier failure stay.
  record.AuxValue = 0;
  Call(4);
  EXPECT_EQ(z.LastErrorCode, 5);
  EXPECT_EQ(z.FullErrorCode, 261);
  EXPECT_EQ(z.LastMessage, "just words");
  EXPECT_EQ(told, (std::vector<std::pair<std::int32_t, std::string>>{{261, "Disk full"},
                                                                     {0, "just words"}}));
  EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(Callback, ANewNameIsCutTo511Characters) {
  SetText("a.bmp");
  record.AuxValue = 99;
  Call(7);  // no handler: the record stays
  EXPECT_EQ(record.AuxValue, 99);
  EXPECT_STREQ(record.TextBuffer, "a.bmp");

  std::string seen;
  z.OnSetNewName = [&](ui::TObject*, std::string& name, bool& changed) {
    seen = name;
    EXPECT_FALSE(changed);
    // 600 characters are cut to 511, which leaves the last byte of the buffer for the closing
    // zero.
    name = std::string(600, 'n');
    changed = true;
  };
  Call(7);
  EXPECT_EQ(seen, "a.bmp");
  EXPECT_EQ(record.AuxValue, 1);
  EXPECT_EQ(std::string(record.TextBuffer), std::string(511, 'n'));

  // A name altered without raising the flag does not count as a change, so the answer is 0.
  z.OnSetNewName = [](ui::TObject*, std::string& name, bool&) { name = "ignored"; };
  Call(7);
  EXPECT_EQ(record.AuxValue, 0);
}

TEST_F(Callback, PasswordFromTheHandler) {
  struct Case {
    const char* name;
    zip::TPasswordButton action;
    std::string answer;
    // The repeat count the handler leaves behind. It comes back in SizeValue limited to 15, so 20
    // gives 15 and 3 stays 3; without a password it comes back as 0.
    std::uint32_t repeat;
    // 1 when a password was written to the buffer, 0 when the answer was empty or another button
    // than OK was chosen.
    std::int32_t aux;
    std::int32_t size;
    // Stays at the 8 that was sent, except after cancel all, which sets it to 0.
    std::int32_t actionCode;
    // Without a password the buffer keeps the entry's name.
    std::string buffer;
    bool cancel;
  } cases[] = {
      {"ok, cut", zip::pbOk, std::string(90, 'p'), 20, 1, 15, 8, std::string(80, 'p'), false},
      {"ok", zip::pbOk, "secret", 3, 1, 3, 8, "secret", false},
      {"empty", zip::pbOk, "", 3, 0, 0, 8, "entry.bmp", false},
      {"cancel", zip::pbCancel, "secret", 3, 0, 0, 8, "entry.bmp", false},
      {"cancel all", zip::pbCancelAll, "secret", 3, 0, 0, 0, "entry.bmp", false},
      {"abort", zip::pbAbort, "secret", 3, 0, 0, 8, "entry.bmp", true},
  };
  for (const Case& c : cases) {
    z.CancelRequested = false;
    z.StorePromptedPassword = true;
    SetText("entry.bmp");
    record.SizeValue = 2;
    // On the way in, 1 marks a zip action and SizeValue carries the repeat count; both fields are
    // then reused for the answer.
    record.AuxValue = 1;
    record.ZipActionWord = 7;
    // Starts true so that a handler which is never called fails the check. The property has to be
    // off while the handler runs and back on afterwards.
    bool storeGateDuringCall = true;
    z.OnPasswordError = [&](ui::TObject*, bool isZipAction, std::string& password,
                            const std::string& forFile, std::uint32_t& repeat,
                            zip::TPasswordButton& action) {
      storeGateDuringCall = z.StorePromptedPassword;
      EXPECT_TRUE(isZipAction);
      EXPECT_EQ(password, "");
      EXPECT_EQ(forFile, "entry.bmp");
      EXPECT_EQ(repeat, 2u);
      EXPECT_EQ(action, zip::pbOk);
      EXPECT_EQ(z.PasswordDialogResult, 0);
      password = c.answer;
      repeat = c.repeat;
      action = c.action;
    };
    std::int32_t result = Call(8);
    EXPECT_FALSE(storeGateDuringCall) << c.name;
    EXPECT_TRUE(z.StorePromptedPassword) << c.name;
    EXPECT_EQ(record.AuxValue, c.aux) << c.name;
    EXPECT_EQ(record.SizeValue, c.size) << c.name;
    EXPECT_EQ(record.ActionCode, c.actionCode) << c.name;
    EXPECT_EQ(std::string(record.TextBuffer), c.buffer) << c.name;
    EXPECT_EQ(z.CancelRequested, c.cancel) << c.name;
    EXPECT_EQ(result, c.cancel ? -1 : 0) << c.name;
  }
  // after an abort every later call answers -1
  EXPECT_EQ(Call(2), -1);
  // Even code 0, which otherwise does nothing, reports the cancel.
  EXPECT_EQ(Call(0), -1);
}

TEST_F(Callback, CrcErrors) {
  SetText("bad.bmp");
  record.AuxValue = static_cast<std::int32_t>(0xDEADBEEF);
  record.SizeValue = static_cast<std::int32_t>(0xCAFEF00D);
  Call(9);
  // Without a handler the answer is 2; a handler's choice comes back as 1 to extract or 0 not to.
  EXPECT_EQ(record.AuxValue, 2);

  std::uint32_t found = 0, expected = 0;
  z.OnCRC32Error = [&](ui::TObject*, const std::string& file, std::uint32_t f, std::uint32_t e,
                       bool& extract) {
    EXPECT_EQ(file, "bad.bmp");
    EXPECT_TRUE(extract);
    found = f;
    expected = e;
  };
  // The first answer overwrote the checksum found, so it has to be put back before the next call.
  record.AuxValue = static_cast<std::int32_t>(0xDEADBEEF);
  Call(9);
  EXPECT_EQ(found, 0xDEADBEEFu);
  EXPECT_EQ(expected, 0xCAFEF00Du);
  EXPECT_EQ(record.AuxValue, 1);
  z.OnCRC32Error = [](ui::TObject*, const std::string&, std::uint32_t, std::uint32_t,
                      bool& extract) { extract = false; };
  Call(9);
  EXPECT_EQ(record.AuxValue, 0);
}

TEST_F(Callback, OverwriteQuestions) {
  SetText("old.bmp");
  // 65543 is 65536 + 7: the handler sees an older file and directory index 7.
  record.AuxValue = 65543;
  record.SizeValue = 0x100;  // low byte 0: do not overwrite
  Call(10);
  EXPECT_EQ(record.SizeValue, 0x100);  // no handler: untouched
  bool older = false;
  std::int32_t index = -1;
  // Starts true so that the false seen afterwards must come from the low byte of SizeValue.
  bool startedAs = true;
  z.OnExtractOverwrite = [&](ui::TObject*, const std::string& file, bool isOlder, bool& overwrite,
                             std::int32_t dirIndex) {
    EXPECT_EQ(file, "old.bmp");
    older = isOlder;
    index = dirIndex;
    startedAs = overwrite;
    overwrite = true;
  };
  Call(10);
  EXPECT_TRUE(older);
  EXPECT_EQ(index, 7);
  EXPECT_FALSE(startedAs);
  EXPECT_EQ(record.SizeValue, 1);
}

TEST_F(Callback, SkippedEntries) {
  std::vector<int> kinds;
  std::int32_t error = 0;
  z.OnExtractSkipped = [&](ui::TObject*, const std::string& file, zip::UnZipSkipTypes kind,
                           std::int32_t extError) {
    EXPECT_EQ(file, "skipped.bmp");
    kinds.push_back(static_cast<int>(kind));
    error = extError;
  };
  z.LastMessage = "kept";
  SetText("skipped.bmp");
  // The kind is one less than the low byte: 0x203 gives 3 - 1 = 2, and the 0 sent later wraps
  // round to 255.
  record.SizeValue = 0x203;
  record.AuxValue = 0x1FF;
  Call(11);
  EXPECT_EQ(z.LastErrorCode, 0xFF);
  EXPECT_EQ(z.FullErrorCode, 0x1FF);
  EXPECT_EQ(error, 0x1FF);
  record.SizeValue = 0;
  // An error of 0 leaves the code from the previous skip in place.
  record.AuxValue = 0;
  Call(11);
  EXPECT_EQ(z.LastErrorCode, 0xFF);
  EXPECT_EQ(kinds, (std::vector<int>{2, 255}));
  EXPECT_EQ(z.LastMessage, "kept");
}

TEST_F(Callback, CommentsStartFromTheSecondHalfOfTheBuffer) {
  SetText("entry.bmp");
  // One buffer carries two texts: the entry's name from the start and its present comment from
  // offset 256.
  record.TextBuffer[256] = 'C';
  record.AuxValue = 5;
  Call(12);  // no handler: untouched
  EXPECT_EQ(record.AuxValue, 5);

  std::string offered;
  z.OnFileComment = [&](ui::TObject*, const std::string& file, std::string& comment,
                        bool& changed) {
    EXPECT_EQ(file, "entry.bmp");
    offered = comment;
    comment = std::string(600, 'k');
    changed = true;
  };
  Call(12);
  EXPECT_EQ(offered, "C");
  EXPECT_EQ(record.AuxValue, 1);
  EXPECT_EQ(record.SizeValue, 511);
  EXPECT_EQ(std::string(record.TextBuffer), std::string(511, 'k'));
  // Two bytes a letter: 255 of them fit, and the length says what the record holds.
  std::string cyrillic;
  // 600 bytes in all. A cut at 511 would split the letter that starts at offset 510, so 510 bytes
  // remain.
  for (int i = 0; i < 300; ++i) cyrillic += "\xD0\x96";
  z.OnFileComment = [&](ui::TObject*, const std::string&, std::string& comment, bool& changed) {
    comment = cyrillic;
    changed = true;
  };
  Call(12);
  EXPECT_EQ(record.SizeValue, 510);
  EXPECT_EQ(std::string(record.TextBuffer), cyrillic.substr(0, 510));

  SetText("entry.bmp");
  record.TextBuffer[256] = 'D';
  // A handler that changes nothing still has the name cleared from the buffer, and SizeValue gives
  // the length of the offered comment, here 1 for "D".
  z.OnFileComment = [](ui::TObject*, const std::string&, std::string&, bool&) {};
  Call(12);
  EXPECT_EQ(record.TextBuffer[0], '\0');
  EXPECT_EQ(record.AuxValue, 0);
  EXPECT_EQ(record.SizeValue, 1);
}

TEST_F(Callback, UnknownCodesDoNothingButTheResultFollowsCancel) {
  WatchProgress();
  SetText("x");
  UnzipCallbackRecord before = record;
  for (int code : {0, 13, 14, -1}) {
    // The code is the one field that differs by intent, so the copy takes it too before the
    // records are compared byte for byte.
    before.ActionCode = code;
    EXPECT_EQ(Call(code), 0);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0) << code;
  }
  z.CancelRequested = true;
  EXPECT_EQ(Call(14), -1);
  EXPECT_TRUE(progress.empty());
}

TEST_F(Callback, OnlyTheComponentOfTheRunningCallIsAnswered) {
  WatchProgress();
  int notAComponent = 0;
  TZipArchiver idle(&application);  // a live component, but not calling the library
  TZipArchiver notBusy(&application);
  // Being inside a call scope is not enough by itself: this archiver is refused just as the idle
  // one is.
  zip::LibraryCallScope stale(notBusy);
  SetText("x");
  record.ActionCode = 1;
  for (void* caller : {static_cast<void*>(&notAComponent), static_cast<void*>(nullptr),
                       static_cast<void*>(&idle), static_cast<void*>(&notBusy)}) {
    record.Caller = caller;
    // A refused call must leave the record as it was, byte for byte.
    UnzipCallbackRecord before = record;
    EXPECT_EQ(UnzipCallback(&record), -1);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
  }
  // The address of a destroyed archiver has to be refused without reading through it, since the
  // object is gone.
  auto* gone = new TZipArchiver(nullptr);
  record.Caller = gone;
  delete gone;
  EXPECT_EQ(UnzipCallback(&record), -1);
  EXPECT_EQ(UnzipCallback(nullptr), -1);
  EXPECT_TRUE(progress.empty());
}

// The exception must not travel through the library's own frames, so it is stored, the run is
// cancelled and -1 is returned.
TEST_F(Callback, AThrowingHandlerStopsTheLibraryAndIsKeptForTheRun) {
  z.OnProgress = [](ui::TObject*, zip::ProgressType, const std::string&, std::int32_t) {
    throw std::runtime_error("handler failed");
  };
  SetText("x");
  EXPECT_EQ(Call(1), -1);
  ASSERT_TRUE(z.CallbackError);
  EXPECT_TRUE(z.CancelRequested);
  try {
    std::rethrow_exception(z.CallbackError);
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "handler failed");
  }
  // With the handler gone nothing throws any more, yet the cancel still holds.
  z.OnProgress = nullptr;
  EXPECT_EQ(Call(2), -1);
}

}  // namespace
