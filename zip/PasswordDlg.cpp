/*
 * Builds a modal password prompt whose size and button row follow from a button mask, and plugs it
 * into the archive component through a static hook. Once UsePasswordWindow has set that hook, a
 * call through it creates a window, shows it, and hands back the typed text and the modal result.
 * The constructor lays out the controls, and SetNote can later shift them down to fit an extra
 * line.
 */
#include "zip/PasswordDlg.h"

#include <algorithm>

#include "zip/ZipArch.h"
#include "zip/ZipMessages.h"

namespace zip {
namespace {

struct ButtonKind {
  std::uint8_t bit;
  ui::TBitBtnKind kind;
  int captionId;
};

// Table order is the order on screen and in the tab sequence. Each row may fill one slot of
// PromptButtons, which has four.
constexpr ButtonKind kButtonKinds[] = {
    {kPasswordOk, ui::TBitBtnKind::bkOK, kMsgPasswordOk},
    {kPasswordCancel, ui::TBitBtnKind::bkCancel, kMsgPasswordCancel},
    {kPasswordCancelAll, ui::TBitBtnKind::bkNo, kMsgPasswordCancelAll},
    {kPasswordAbort, ui::TBitBtnKind::bkAbort, kMsgPasswordAbort},
};

// One window, created, run and freed.
int RunPasswordWindow(TZipArchiver& owner, const std::string& caption, const std::string& prompt,
                      std::uint8_t buttons, std::string& answer) {
  std::unique_ptr<TPasswordDlg> window = TPasswordDlg::CreateWithButtons(owner, buttons);
  answer = window->RunPrompt(caption, prompt);
  return window->ModalResult();
}

}  // namespace

void UsePasswordWindow() {
  TZipArchiver::PasswordWindow = &RunPasswordWindow;
}

TPasswordDlg::TPasswordDlg(TZipArchiver& owner, std::uint8_t buttons) : ui::TForm(&owner) {
  // OK is forced in and unknown bits are dropped, so count is 1 to 4.
  std::uint8_t mask =
      kPasswordOk | (buttons & (kPasswordCancel | kPasswordCancelAll | kPasswordAbort));
  int count = 0;
  for (const ButtonKind& kind : kButtonKinds) count += (mask & kind.bit) != 0 ? 1 : 0;

  // Each button takes 124 pixels, 114 wide plus a gap of 10. With two buttons the client is 283
  // wide, and the edit and the last button both end at 258.
  SetClientSize(124 * count + 35, 137);
  ui::TFont font;
  font.Name = "Arial";
  font.Height = 12;
  font.Bold = true;
  SetFont(font);
  SetBorderStyle(ui::TBorderStyle::bsDialog);
  SetBorderIcons(ui::biSystemMenu);
  SetPosition(ui::TPosition::poScreenCenter);

  PromptLabel = new ui::TLabel(this, this);
  PromptLabel->SetAutoSize(false);
  PromptLabel->SetBounds(20, 8, 297, 18);

  PasswordEdit = new ui::TEdit(this, this);
  PasswordEdit->SetBounds(20, 40, 124 * count - 10, 21);
  PasswordEdit->SetPasswordChar('*');
  PasswordEdit->SetMaxLength(static_cast<int>(kPasswordAnswerLimit));
  PasswordEdit->SetTabOrder(0);

  int k = 0;
  for (const ButtonKind& kind : kButtonKinds) {
    if ((mask & kind.bit) == 0) continue;
    auto* button = new ui::TBitBtn(this, this);
    button->SetKind(kind.kind);
    button->SetBounds(20 + 124 * k, 72, 114, 28);
    button->SetTabOrder(k + 1);
    // A result of its own lets the caller tell cancel-all from the other buttons.
    if (kind.bit == kPasswordCancelAll) button->ModalResult = kModalCancelAll;
    button->SetCaption(owner.LookupMessage(kind.captionId, ""));
    PromptButtons[static_cast<std::size_t>(k++)] = button;
  }
}

std::unique_ptr<TPasswordDlg> TPasswordDlg::CreateWithButtons(TZipArchiver& owner,
                                                              std::uint8_t buttons) {
  return std::make_unique<TPasswordDlg>(owner, buttons);
}

TPasswordDlg::~TPasswordDlg() {
  // Slots beyond the buttons made are null, which delete accepts.
  for (ui::TBitBtn*& button : PromptButtons) {
    delete button;
    button = nullptr;
  }
  delete PasswordEdit;
  delete PromptLabel;
  delete NoteLabel;
}

void TPasswordDlg::SetNote(const std::string& note) {
  constexpr int kNoteHeight = 22;
  // Controls move only when the label is first made; later notes reuse it, and an empty one just
  // blanks the line.
  if (NoteLabel == nullptr && !note.empty()) {
    NoteLabel = new ui::TLabel(this, this);
    NoteLabel->SetAutoSize(false);
    NoteLabel->SetBounds(20, 30, ClientWidth() - 40, 18);
    PasswordEdit->SetBounds(PasswordEdit->Left(), PasswordEdit->Top() + kNoteHeight,
                            PasswordEdit->Width(), PasswordEdit->Height());
    for (ui::TBitBtn* button : PromptButtons) {
      if (button == nullptr) continue;
      button->SetBounds(button->Left(), button->Top() + kNoteHeight, button->Width(),
                        button->Height());
    }
    // The client area grows by the note's line; the frame is the system's own.
    SetClientSize(ClientWidth(), ClientHeight() + kNoteHeight);
  }
  if (NoteLabel == nullptr) return;
  std::size_t characters = 0;
  // UTF-8 continuation bytes are skipped, so a character of several bytes counts once.
  for (unsigned char c : note) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  int needed = static_cast<int>(characters) * kCharacterWidth + 40;
  // The window only widens: 60 characters need 60 * 6 + 40 = 400 pixels, and anything over 100
  // characters stops at 640.
  if (needed > ClientWidth()) {
    SetClientSize(std::min(needed, kWidestClient), ClientHeight());
    NoteLabel->SetBounds(20, 30, ClientWidth() - 40, 18);
  }
  NoteLabel->SetCaption(note);
}

std::string TPasswordDlg::RunPrompt(const std::string& caption, const std::string& prompt) {
  SetCaption(caption);
  PromptLabel->SetCaption(prompt);
  ShowModal();
  // Empty text can also mean OK with nothing typed; the modal result tells the two apart.
  return ModalResult() == ui::mrOk ? PasswordEdit->Text() : std::string();
}

}  // namespace zip
