/*
 * Checks the password window at three levels: its layout and keys, the ShowPasswordDialog call
 * that runs it, and AskPassword and AskNewPassword, which turn its answers into a password. Tests
 * drive it in two ways: WhenModal types and presses keys in the shown window, while
 * AnsweredPrompts sets the text and clicks a button on the window object. Either helper has to
 * exist before the prompting call, because that call returns only when the prompt has ended.
 * Results are read back from the returned text, PasswordDialogResult and the error codes that the
 * fixture gathers.
 */
#include <gtest/gtest.h>

#include "Desktop.h"
#include "ModalRecorder.h"
#include "StringTables.h"
#include "TestApplication.h"
#include "ui/StringResources.h"
#include "zip/PasswordButtons.h"
#include "zip/PasswordDlg.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::TestApplication;
using testing_support::WhenModal;
using namespace testing_support;
using zip::TPasswordDlg;
using zip::TZipArchiver;

class PasswordPrompt : public ::testing::Test {
 protected:
  // The handler ignores its arguments and notes LastErrorCode, so messages holds the right number
  // only if the archiver sets that code before it raises OnMessage.
  PasswordPrompt() {
    z.OnMessage = [this](ui::TObject*, std::int32_t, const std::string&) {
      messages.push_back(z.LastErrorCode);
    };
  }
  // Declared before z, which is given its address: the application is built first and outlives the
  // archiver.
  TestApplication application;
  TZipArchiver z{&application};
  std::vector<std::int32_t> messages;
};

// Buttons are 114 wide and 10 apart, so each adds 124. With n buttons the window is 124n + 35 wide
// and the edit 124n - 10, ending level with the last button: for mask 6, three buttons give 407
// and 362.
TEST_F(PasswordPrompt, TheWindowsGeometryFollowsItsButtons) {
  struct Case {
    std::uint8_t mask;
    int buttons;
    int width;
    int editWidth;
    // The modal results expected from left to right. OK is there for every mask, even 0; 15 adds
    // Cancel, Cancel All and Abort, in that order.
    std::vector<int> results;
  } cases[] = {
      {0, 1, 159, 114, {1}},           {2, 2, 283, 238, {1, 2}}, {6, 3, 407, 362, {1, 2, 9}},
      {15, 4, 531, 486, {1, 2, 9, 3}}, {0xF0, 1, 159, 114, {1}},  // only bits 2, 4 and 8 count
  };
  const int lefts[] = {20, 144, 268, 392};
  for (const Case& c : cases) {
    TPasswordDlg window(z, c.mask);
    EXPECT_EQ(window.Width(), c.width) << int(c.mask);
    EXPECT_EQ(window.Height(), 137);
    EXPECT_EQ(window.PasswordEdit->Left(), 20);
    EXPECT_EQ(window.PasswordEdit->Top(), 40);
    EXPECT_EQ(window.PasswordEdit->Width(), c.editWidth);
    EXPECT_EQ(window.PromptLabel->Left(), 20);
    EXPECT_EQ(window.PromptLabel->Top(), 8);
    EXPECT_EQ(window.PromptLabel->Width(), 297);
    EXPECT_EQ(window.PromptLabel->Height(), 18);
    // With automatic sizing off, the label keeps its 297 by 18 whatever the caption, even in the
    // one-button window, which is only 159 wide.
    EXPECT_FALSE(window.PromptLabel->AutoSize());
    EXPECT_EQ(window.BorderStyle(), ui::TBorderStyle::bsDialog);
    EXPECT_EQ(window.Position(), ui::TPosition::poScreenCenter);
    EXPECT_TRUE(FixedSize(window.Widget()));
    EXPECT_TRUE(FrameButtonsOf(window.Widget()).close);
    EXPECT_EQ(window.Font().Name, "Arial");
    EXPECT_EQ(window.Font().Height, 12);
    EXPECT_TRUE(window.Font().Bold);
    EXPECT_TRUE(window.PasswordEdit->Font().Bold);
    std::vector<int> results;
    // All four slots are looked at, since those past the last button must be null: code that walks
    // PromptButtons has to test each entry.
    for (int k = 0; k < 4; ++k) {
      ui::TBitBtn* button = window.PromptButtons[static_cast<std::size_t>(k)];
      if (k >= c.buttons) {
        EXPECT_EQ(button, nullptr);
        continue;
      }
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->Left(), lefts[k]);
      EXPECT_EQ(button->Top(), 72);
      EXPECT_EQ(button->Width(), 114);
      EXPECT_EQ(button->Height(), 28);
      EXPECT_EQ(button->Caption(), "");  // no text for the caption's message
      EXPECT_TRUE(button->HasGlyph());
      results.push_back(button->ModalResult);
    }
    EXPECT_EQ(results, c.results) << int(c.mask);
  }
}

// Cancel and Cancel All both carry the Cancel flag, yet the window's CancelButton must be the
// first of them. That is what makes Escape mean Cancel for one file and not Cancel All. Abort
// lacks the flag.
TEST_F(PasswordPrompt, RolesOfTheButtons) {
  TPasswordDlg window(z, 15);
  EXPECT_EQ(window.PromptButtons[0]->Kind(), ui::TBitBtnKind::bkOK);
  EXPECT_TRUE(window.PromptButtons[0]->Default());
  EXPECT_EQ(window.PromptButtons[1]->Kind(), ui::TBitBtnKind::bkCancel);
  EXPECT_TRUE(window.PromptButtons[1]->Cancel());
  EXPECT_EQ(window.PromptButtons[2]->Kind(), ui::TBitBtnKind::bkNo);
  EXPECT_TRUE(window.PromptButtons[2]->Cancel());
  EXPECT_EQ(window.PromptButtons[3]->Kind(), ui::TBitBtnKind::bkAbort);
  EXPECT_FALSE(window.PromptButtons[3]->Cancel());
  EXPECT_EQ(window.DefaultButton(), window.PromptButtons[0]);
  EXPECT_EQ(window.CancelButton(), window.PromptButtons[1]);
}

// The limit of 80 counts bytes and not letters: 90 one-byte letters are cut to 80, and two-byte
// letters stop at 40. The stars follow the letters, so the second case shows 40 of them.
TEST_F(PasswordPrompt, TheEditTakesEightyCharactersAndShowsStars) {
  // Set up before RunPrompt, which blocks: the lambda runs while the window is up, and its Return
  // key is what lets RunPrompt come back.
  WhenModal when([](ui::TWindowHandle window) {
    std::vector<ui::TWindowHandle> edits = ChildrenOf(window, ChildKind::Edit);
    ASSERT_EQ(edits.size(), 1u);
    ui::TWindowHandle edit = edits[0];
    EXPECT_EQ(FocusedIn(window), edit);
    TypeText(edit, std::string(90, 'p'));
    EXPECT_EQ(WindowText(edit).size(), 80u);
    EXPECT_EQ(ShownText(edit), std::string(80, '*'));
    PressKey(edit, Key::Return);
  });
  TPasswordDlg window(z, 2);
  EXPECT_EQ(window.RunPrompt("caption", "prompt"), std::string(80, 'p'));
  // The expectations inside the lambda count only if it ran, so this check keeps the test from
  // passing when no window appeared.
  EXPECT_TRUE(when.acted);
  // Letters of two bytes: forty fit the answer's 80 bytes, and the forty-first cannot be typed,
  // so what the user sees is what the library gets.
  std::string cyrillic;
  // 41 letters of two bytes make 82 bytes, one letter over the limit. Cutting at byte 80 falls
  // between letters, so no half letter is left.
  for (int i = 0; i < 41; ++i) cyrillic += "\xD0\x96";
  WhenModal letters([&](ui::TWindowHandle window) {
    ui::TWindowHandle edit = ChildrenOf(window, ChildKind::Edit).at(0);
    TypeText(edit, cyrillic);
    EXPECT_EQ(WindowText(edit), cyrillic.substr(0, 80));
    EXPECT_EQ(ShownText(edit), std::string(40, '*'));
    PressKey(edit, Key::Return);
  });
  TPasswordDlg again(z, 2);
  EXPECT_EQ(again.RunPrompt("caption", "prompt"), cyrillic.substr(0, 80));
  EXPECT_TRUE(letters.acted);
  // The first window keeps its result, caption and prompt after its run, and running a second one
  // has not disturbed them. The result is 1 because Return pressed the default OK button.
  EXPECT_EQ(window.ModalResult(), 1);
  EXPECT_EQ(window.Caption(), "caption");
  EXPECT_EQ(window.PromptLabel->Caption(), "prompt");
}

// Mask 15 puts up all four buttons, so indexes 2 and 3 are Cancel All and Abort. The close box and
// Escape must both give the same outcome as Cancel, result 2.
TEST_F(PasswordPrompt, TheRealWindowEndsWithEachButtonAndTheCloseBox) {
  struct Case {
    std::function<void(ui::TWindowHandle)> act;
    zip::TPasswordButton button;
    std::int32_t result;
  } cases[] = {
      {[](ui::TWindowHandle w) { CloseFromTitleBar(w); }, zip::pbCancel, 2},
      {[](ui::TWindowHandle w) { PressKey(w, Key::Escape); }, zip::pbCancel, 2},
      {[](ui::TWindowHandle w) { Press(ChildrenOf(w, ChildKind::Button).at(2)); }, zip::pbCancelAll,
       9},
      {[](ui::TWindowHandle w) { Press(ChildrenOf(w, ChildKind::Button).at(3)); }, zip::pbAbort, 3},
      {[](ui::TWindowHandle w) { Press(ChildrenOf(w, ChildKind::Button).at(0)); }, zip::pbOk, 1},
  };
  for (const Case& c : cases) {
    WhenModal when([&](ui::TWindowHandle window) {
      // Text is typed before every way out, so the cases other than OK show that it is thrown
      // away.
      TypeText(ChildrenOf(window, ChildKind::Edit).at(0), "secret");
      c.act(window);
    });
    // A value from before the call must not survive: on OK it is replaced by the typed text,
    // otherwise it is emptied.
    std::string answer = "old";
    EXPECT_EQ(z.ShowPasswordDialog("c", "p", 15, answer), c.button);
    EXPECT_TRUE(when.acted);
    EXPECT_EQ(z.PasswordDialogResult, c.result);
    EXPECT_EQ(answer, c.button == zip::pbOk ? "secret" : "");
  }
  EXPECT_EQ(z.ComponentCount(), 0);  // every window was freed
}

// Answers the password windows in turn: each answer is typed, then its button pressed.
struct Answer {
  std::string text;
  int button;  // index into PromptButtons
};

// Plays the user for code that opens several windows in a row, and notes what each window showed
// before answering it.
class AnsweredPrompts {
 public:
  explicit AnsweredPrompts(std::vector<Answer> answers)
      : answers_(std::move(answers)), recorder_([this](const ui::ModalRequest& request) {
          // A message box is simply accepted, and uses up no answer.
          if (request.kind != ui::ModalKind::Window) return ui::mrOk;
          auto* window = dynamic_cast<TPasswordDlg*>(request.window);
          EXPECT_NE(window, nullptr);
          // Once the answers run out, a further window is cancelled, so the call under test still
          // ends. next_ does not move then, so windows() counts answered windows.
          if (window == nullptr || next_ >= answers_.size()) return ui::mrCancel;
          captions.push_back(window->Caption());
          prompts.push_back(window->PromptLabel->Caption());
          int buttons = 0;
          for (ui::TBitBtn* button : window->PromptButtons) buttons += button != nullptr;
          buttonCounts.push_back(buttons);
          const Answer& answer = answers_[next_++];
          window->PasswordEdit->SetText(answer.text);
          // The index must name a button that the window has. AskNewPassword offers two, so its
          // answers may use only 0 and 1.
          window->PromptButtons[static_cast<std::size_t>(answer.button)]->Click();
          // The outcome comes from the click, which sets the window's own result; mrNone adds none
          // of its own.
          return ui::mrNone;
        }) {}

  std::size_t windows() const { return next_; }
  const std::vector<ui::ModalRequest>& requests() const { return recorder_.requests; }
  std::vector<std::string> captions;
  std::vector<std::string> prompts;
  std::vector<int> buttonCounts;

 private:
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
  // Declared last because its callback uses the members above through this: they are built before
  // it and destroyed after it. The captured pointer also ties the recorder to this one object,
  // which must stay where it is.
  ModalRecorder recorder_;
};

// The comparison respects case: "Veldmark" then "veldmark" gives an empty result and error 10104.
// An empty or cancelled answer also gives an empty result, but without a message. The unused
// "never" would raise the count to 2 if an empty first answer led to a second window.
TEST_F(PasswordPrompt, AskNewPasswordWantsTheSameAnswerTwice) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::size_t windows;
    std::string result;
    std::vector<std::int32_t> messages;
  } cases[] = {
      {"the same twice", {{"Veldmark", 0}, {"Veldmark", 0}}, 2, "Veldmark", {}},
      {"differing in case", {{"Veldmark", 0}, {"veldmark", 0}}, 2, "", {10104}},
      {"empty first answer", {{"", 0}, {"never", 0}}, 1, "", {}},
      {"cancel first", {{"Veldmark", 1}}, 1, "", {}},
      {"cancel second", {{"Veldmark", 0}, {"Veldmark", 1}}, 2, "", {}},
  };
  for (const Case& c : cases) {
    // The cases share one archiver, so codes from an earlier case would otherwise be compared
    // again.
    messages.clear();
    AnsweredPrompts prompts(c.answers);
    EXPECT_EQ(z.AskNewPassword(), c.result) << c.name;
    EXPECT_EQ(prompts.windows(), c.windows) << c.name;
    EXPECT_EQ(messages, c.messages) << c.name;
    for (std::size_t i = 0; i < prompts.captions.size(); ++i) {
      // No string table is loaded here, so the caption is the fallback text and the prompt is
      // empty.
      EXPECT_EQ(prompts.captions[i], zip::FALLBACK);
      EXPECT_EQ(prompts.prompts[i], "");
      EXPECT_EQ(prompts.buttonCounts[i], 2);
    }
  }
  // the mismatch is shown in a box
  AnsweredPrompts mismatch({{"a", 0}, {"b", 0}});
  z.AskNewPassword();
  // Two password windows and then the message box. Without a table, the box shows the fallback
  // text followed by the error number.
  ASSERT_EQ(mismatch.requests().size(), 3u);
  EXPECT_EQ(mismatch.requests()[2].kind, ui::ModalKind::Message);
  EXPECT_EQ(mismatch.requests()[2].text, std::string(zip::FALLBACK) + "10104");
}

// "secret" is filled in for each button, but only OK returns it. Cancel and Cancel All both return
// an empty string, so a caller has to read PasswordDialogResult, 2 or 9, to tell them apart.
TEST_F(PasswordPrompt, AskPasswordUsesOneWindowWithThreeButtons) {
  struct Case {
    int button;
    std::string result;
    std::int32_t dialogResult;
  } cases[] = {{0, "secret", 1}, {1, "", 2}, {2, "", 9}};
  for (const Case& c : cases) {
    AnsweredPrompts prompts({{"secret", c.button}});
    EXPECT_EQ(z.AskPassword(), c.result);
    EXPECT_EQ(z.PasswordDialogResult, c.dialogResult);
    ASSERT_EQ(prompts.buttonCounts.size(), 1u);
    EXPECT_EQ(prompts.buttonCounts[0], 3);
    EXPECT_EQ(prompts.captions[0], zip::FALLBACK);
  }
}

TEST_F(PasswordPrompt, OnlyTheGateLetsAnAnswerIntoPassword) {
  z.Password = "old";
  z.StorePromptedPassword = false;
  {
    // One answer goes to AskPassword and two to AskNewPassword. The block ends this script before
    // the next one is set up.
    AnsweredPrompts prompts({{"first", 0}, {"new1", 0}, {"new1", 0}});
    EXPECT_EQ(z.AskPassword(), "first");
    EXPECT_EQ(z.AskNewPassword(), "new1");
  }
  EXPECT_EQ(z.Password, "old");
  z.StorePromptedPassword = true;
  {
    AnsweredPrompts prompts({{"second", 0}});
    EXPECT_EQ(z.AskPassword(), "second");
  }
  EXPECT_EQ(z.Password, "second");
  {
    AnsweredPrompts prompts({{"new2", 0}, {"new2", 0}});
    EXPECT_EQ(z.AskNewPassword(), "new2");
  }
  EXPECT_EQ(z.Password, "new2");
}

// With Unattended set, both calls return an empty string and open neither a password window nor a
// message box. OnMessage still reports each refusal, with a code of its own.
TEST_F(PasswordPrompt, UnattendedAsksNobody) {
  z.Unattended = true;
  ModalRecorder boxes;
  EXPECT_EQ(z.AskNewPassword(), "");
  EXPECT_EQ(z.LastErrorCode, 10150);
  EXPECT_EQ(z.AskPassword(), "");
  EXPECT_EQ(z.LastErrorCode, 10151);
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_EQ(messages, (std::vector<std::int32_t>{10150, 10151}));
}

TEST_F(PasswordPrompt, WithTheShippedTableTheWindowSaysWhatItWants) {
  testing_support::StringTableScope shipped(ui::ShippedStrings());
  WhenModal when([](ui::TWindowHandle window) {
    EXPECT_FALSE(WindowText(window).empty());
    EXPECT_EQ(WindowText(window).find("probably"), std::string::npos);
    bool prompt = false;
    // Labels may be empty, so one with text is enough; the buttons below must all have a caption.
    for (auto label : ChildrenOf(window, ChildKind::Label)) prompt |= !WindowText(label).empty();
    EXPECT_TRUE(prompt);
    auto buttons = ChildrenOf(window, ChildKind::Button);
    EXPECT_EQ(buttons.size(), 3u);
    for (auto button : buttons) EXPECT_FALSE(WindowText(button).empty());
    CloseFromTitleBar(window);
  });
  EXPECT_EQ(z.AskPassword(), "");
  EXPECT_TRUE(when.acted);
}

// Each call starts from a leftover result and must reset it although no window opens. Otherwise a
// caller would take an earlier Cancel All or Abort for the answer to this request.
TEST_F(PasswordPrompt, NoWindowLeavesNoEarlierResultBehind) {
  z.PasswordDialogResult = zip::kModalCancelAll;
  z.Unattended = true;
  z.AskPassword();
  EXPECT_EQ(z.PasswordDialogResult, ui::mrNone);
  z.PasswordDialogResult = ui::mrAbort;
  z.AskNewPassword();
  EXPECT_EQ(z.PasswordDialogResult, ui::mrNone);
}

// Nothing here presses a button: after Terminate the call has to return by itself, as Cancel, and
// with the old answer emptied.
TEST_F(PasswordPrompt, AWindowThatCannotRunOnceTheProgramEndsCountsAsClosed) {
  application.Terminate();
  std::string answer = "old";
  EXPECT_EQ(z.ShowPasswordDialog("c", "p", 15, answer), zip::pbCancel);
  EXPECT_EQ(z.PasswordDialogResult, ui::mrCancel);
  EXPECT_EQ(answer, "");
}

// A note under the prompt: the edit and the buttons move down to make room, and it is shown.
// A note longer than the window widens it, up to its widest, and keeps to one line.
TEST_F(PasswordPrompt, ALongNoteWidensTheWindow) {
  TPasswordDlg window(z, 6);
  int height = window.ClientHeight();
  window.SetNote(std::string(80, 'n'));
  // The 40 is a margin of 20 on either side, which is also why the label is 40 narrower than the
  // client area.
  EXPECT_EQ(window.ClientWidth(), 80 * TPasswordDlg::kCharacterWidth + 40);
  EXPECT_EQ(window.NoteLabel->Width(), window.ClientWidth() - 40);
  // The note takes one line of 22 however long it is; a longer note costs width, up to the cap
  // checked below.
  EXPECT_EQ(window.ClientHeight(), height + 22);
  window.SetNote(std::string(500, 'n'));
  EXPECT_EQ(window.ClientWidth(), TPasswordDlg::kWidestClient);
}

TEST_F(PasswordPrompt, ANoteGoesUnderThePrompt) {
  TPasswordDlg window(z, 6);
  window.SetNote("That password did not open kv7_t.bmp: try again.");
  ASSERT_NE(window.NoteLabel, nullptr);
  EXPECT_EQ(window.NoteLabel->Caption(), "That password did not open kv7_t.bmp: try again.");
  EXPECT_GE(window.NoteLabel->Top(), window.PromptLabel->Top() + window.PromptLabel->Height());
  EXPECT_GE(window.PasswordEdit->Top(), window.NoteLabel->Top() + window.NoteLabel->Height());
  // Everything under the prompt moves by 22: the edit from 40 to 62, the buttons from 72 to 94,
  // the client height from 137 to 159. The space below the buttons stays 37.
  EXPECT_EQ(window.PasswordEdit->Top(), 62);
  EXPECT_EQ(window.PromptButtons[0]->Top(), 94);
  // The client area grows by the note's line alone: no band under the buttons.
  EXPECT_EQ(window.ClientHeight(), 159);
  EXPECT_EQ(window.ClientHeight() - (window.PromptButtons[0]->Top() + 28), 137 - (72 + 28));
  EXPECT_EQ(window.NoteLabel->Width(), window.ClientWidth() - 40);
  window.SetNote("again");  // a second note takes the same place
  // Still 62 and not 84: the shift is made once, and later notes only change the text.
  EXPECT_EQ(window.PasswordEdit->Top(), 62);
  // The checks above read the window object; this one looks for the new note among the labels
  // really shown.
  WhenModal when([](ui::TWindowHandle shown) {
    std::vector<std::string> texts;
    for (ui::TWindowHandle label : ChildrenOf(shown, ChildKind::Label)) {
      texts.push_back(WindowText(label));
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "again"), texts.end());
    PressKey(shown, Key::Escape);
  });
  window.RunPrompt("c", "p");
  EXPECT_TRUE(when.acted);
}

// With the shipped captions, "Cancel &All" is reached from the keyboard by its underlined
// letter.
TEST_F(PasswordPrompt, CancelAllHasItsAltLetter) {
  StringTableScope shipped(ui::ShippedStrings());
  WhenModal when([](ui::TWindowHandle window) {
    // The ampersand marks the letter that works with Alt, here A. Index 2 exists because the mask
    // asks for both Cancel and Cancel All beside OK.
    EXPECT_EQ(WindowText(ChildrenOf(window, ChildKind::Button).at(2)), "Cancel &All");
    PressAltLetter(window, 'a');
  });
  std::string answer;
  EXPECT_EQ(z.ShowPasswordDialog("c", "p", zip::kPasswordCancel | zip::kPasswordCancelAll, answer),
            zip::pbCancelAll);
  EXPECT_TRUE(when.acted);
}

}  // namespace
