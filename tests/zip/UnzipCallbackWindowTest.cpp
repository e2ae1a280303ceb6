// The callback's answers that come from windows: the password prompt and the message pump.
#include <gtest/gtest.h>

#include "CallbackFixture.h"
#include "Later.h"
#include "ModalRecorder.h"
#include "zip/PasswordDlg.h"

namespace {

using testing_support::Callback;
using testing_support::ModalRecorder;

// An AuxValue of 1 marks a zip action, for which the password is asked twice; 0 asks once. Both
// cases return the typed text in the record with AuxValue 1.
TEST_F(Callback, PasswordFromThePromptsWhenNoHandlerIsAssigned) {
  struct Case {
    std::int32_t aux;
    std::size_t windows;
  } cases[] = {{1, 2}, {0, 1}};
  for (const Case& c : cases) {
    std::size_t windows = 0;
    ModalRecorder prompts([&](const ui::ModalRequest& request) {
      auto* window = dynamic_cast<zip::TPasswordDlg*>(request.window);
      // Windows other than the password prompt are answered with OK and not counted.
      if (window == nullptr) return ui::mrOk;
      ++windows;
      window->PasswordEdit->SetText("Veldmark");
      window->PromptButtons[0]->Click();
      return ui::mrNone;
    });
    // A prompted password goes into the record only; the archiver's own property must stay as it
    // was.
    z.Password = "unchanged";
    SetText("entry.bmp");
    record.AuxValue = c.aux;
    record.SizeValue = 1;
    EXPECT_EQ(Call(8), 0);
    EXPECT_EQ(windows, c.windows);
    EXPECT_STREQ(record.TextBuffer, "Veldmark");
    EXPECT_EQ(record.AuxValue, 1);
    EXPECT_EQ(record.SizeValue, 1);
    EXPECT_EQ(z.Password, "unchanged");
  }
}

TEST_F(Callback, AbortInThePromptStopsTheRun) {
  ModalRecorder prompts([&](const ui::ModalRequest& request) {
    auto* window = dynamic_cast<zip::TPasswordDlg*>(request.window);
    // The recorder returns mrNone, so the result set on the window is the one that counts.
    if (window != nullptr) window->SetModalResult(ui::mrAbort);
    return ui::mrNone;
  });
  SetText("entry.bmp");
  EXPECT_EQ(Call(8), -1);
  EXPECT_TRUE(z.CancelRequested);
  EXPECT_EQ(z.PasswordDialogResult, 3);
}

TEST_F(Callback, PendingMessagesAreProcessedOnEveryCall) {
  bool ran = false;
  // The queued work runs only if the callback itself processes messages, even for a code with no
  // handler assigned.
  testing_support::RunLater(0, [&] { ran = true; });
  Call(2);
  EXPECT_TRUE(ran);
}

}  // namespace
