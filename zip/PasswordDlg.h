// The password window, built in code: a prompt, a masked edit and a row of bitmap buttons.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/Controls.h"
#include "ui/Form.h"
#include "zip/PasswordButtons.h"

namespace zip {

class TZipArchiver;

// Puts the password window in the component's place, for a program that has windows.
void UsePasswordWindow();

class TPasswordDlg : public ui::TForm {
 public:
  // The owner is the archive component, whose message lookups give the captions; OK is
  // added to the buttons asked for.
  static std::unique_ptr<TPasswordDlg> CreateWithButtons(TZipArchiver& owner, std::uint8_t buttons);
  TPasswordDlg(TZipArchiver& owner, std::uint8_t buttons);
  ~TPasswordDlg() override;

  // Shows the window modally; the typed text when it closed with OK, else empty.
  std::string RunPrompt(const std::string& caption, const std::string& prompt);
  // A line under the prompt (which file it is for, that the last answer was wrong); the edit
  // and the buttons move down to make room, and a long one widens the window up to
  // kWidestClient. Empty: no line.
  void SetNote(const std::string& note);
  // What a note's line holds: the characters of the window's font, at about this width each,
  // on a client area of at most this width with 20 pixels on either side.
  static constexpr int kCharacterWidth = 6;
  static constexpr int kWidestClient = 640;

  std::array<ui::TBitBtn*, 4> PromptButtons{};
  ui::TEdit* PasswordEdit = nullptr;
  ui::TLabel* PromptLabel = nullptr;
  ui::TLabel* NoteLabel = nullptr;
};

}  // namespace zip
