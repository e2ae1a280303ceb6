// Asking the user for passwords, one window at a time.
#include "zip/PasswordButtons.h"
#include "zip/ZipArch.h"
#include "zip/ZipMessages.h"

namespace zip {
// Shared by all components of the program, and null until UsePasswordWindow sets it.
TZipArchiver::PasswordWindowRoutine TZipArchiver::PasswordWindow = nullptr;

TPasswordButton TZipArchiver::ShowPasswordDialog(const std::string& caption,
                                                 const std::string& prompt, std::uint8_t buttons,
                                                 std::string& answer) {
  // Cleared first, so the answer is empty when no window runs.
  answer.clear();
  // A program without the password window shows none: as if its close box were pressed.
  PasswordDialogResult = PasswordWindow != nullptr
                             ? PasswordWindow(*this, caption, prompt, buttons, answer)
                             : ui::mrCancel;
  // A window that never ran (the application is ending) counts as closed by its close box.
  if (PasswordDialogResult == ui::mrNone) PasswordDialogResult = ui::mrCancel;
  // PasswordDialogResult keeps the raw result beside the returned button; any value not listed
  // here, not just the abort button's, comes back as pbAbort.
  switch (PasswordDialogResult) {
    case ui::mrOk:
      return pbOk;
    case ui::mrCancel:
      return pbCancel;
    case kModalCancelAll:
      return pbCancelAll;
    default:
      return pbAbort;
  }
}

// Asks twice and returns the password only when both answers match. A cancel, an empty answer or a
// mismatch returns an empty string and leaves Password as it was.
std::string TZipArchiver::AskNewPassword() {
  if (Unattended) {
    // ShowPasswordDialog never leaves mrNone behind, so this value tells that no prompt was
    // attempted.
    PasswordDialogResult = ui::mrNone;
    ReportMessage(kMsgNoNewPasswordUnattended, "");
    return std::string();
  }
  std::string first;
  if (ShowPasswordDialog(LookupMessage(kMsgPasswordCaption, FALLBACK),
                         LookupMessage(kMsgPasswordPrompt, ""), kPasswordCancel, first) != pbOk ||
      first.empty()) {
    return std::string();
  }
  std::string second;
  if (ShowPasswordDialog(LookupMessage(kMsgPasswordCaption, FALLBACK),
                         LookupMessage(kMsgPasswordConfirm, ""), kPasswordCancel, second) != pbOk ||
      second.empty()) {
    return std::string();
  }
  if (first != second) {
    ReportMessage(kMsgPasswordsDiffer, "");
    return std::string();
  }
  // Only the stored copy is cut to the limit; the caller gets the answer as typed.
  if (StorePromptedPassword) Password = CutOnCharacter(first, kPasswordSettingLimit);
  return first;
}

// Asks once, without confirmation. The empty string returned for cancel, cancel-all and an empty
// answer is the same; PasswordDialogResult tells them apart.
std::string TZipArchiver::AskPassword() {
  if (Unattended) {
    PasswordDialogResult = ui::mrNone;
    ReportMessage(kMsgNoPasswordUnattended, "");
    return std::string();
  }
  std::string answer;
  TPasswordButton button = ShowPasswordDialog(LookupMessage(kMsgPasswordCaption, FALLBACK),
                                              LookupMessage(kMsgPasswordPrompt, ""),
                                              kPasswordCancel | kPasswordCancelAll, answer);
  if (button != pbOk || answer.empty()) return std::string();
  if (StorePromptedPassword) Password = CutOnCharacter(answer, kPasswordSettingLimit);
  return answer;
}

}  // namespace zip
