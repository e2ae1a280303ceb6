#include "app/install/PasswordQuestions.h"

#include <algorithm>
#include <memory>
#include <string>

#include "zip/PasswordButtons.h"
#include "zip/PasswordDlg.h"
#include "zip/ZipMessages.h"

namespace app {
namespace {

// The name with its middle left out ("kv7_fuselage_l…_t.bmp") when the line has no room for
// it whole: its start and its end tell it from the repaint's other files.
std::string ElidedInTheMiddle(const std::string& name, std::size_t room) {
  std::size_t characters = 0;
  for (unsigned char c : name) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  if (characters <= room || room < 5) return name;
  std::size_t keep = room - 1;  // the ellipsis takes one
  std::size_t head = keep - keep / 2;
  std::size_t tail = keep / 2;
  auto at = [&name](std::size_t count) {  // the byte where character `count` begins
    std::size_t i = 0;
    for (std::size_t seen = 0; i < name.size(); ++i) {
      if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return i;
  };
  return name.substr(0, at(head)) + "\xE2\x80\xA6" + name.substr(at(characters - tail));
}

// The note on one line of the window at its widest: the file's name shortened to what the
// sentence leaves.
std::string NoteFor(const std::string& before, const std::string& file, const std::string& after) {
  int width = zip::TPasswordDlg::kWidestClient - 40;
  int room =
      width / zip::TPasswordDlg::kCharacterWidth - static_cast<int>(before.size() + after.size());
  return before + ElidedInTheMiddle(file, static_cast<std::size_t>(std::max(room, 0))) + after;
}

}  // namespace

PasswordQuestions::PasswordQuestions(zip::TZipArchiver& archiver)
    : archiver_(archiver), requests_(archiver.PasswordReqCount()) {
  archiver_.SetPasswordReqCount(kTries);
  archiver_.OnPasswordError = [this](ui::TObject*, bool, std::string& answer,
                                     const std::string& forFile, std::uint32_t& left,
                                     zip::TPasswordButton& action) {
    std::string file = forFile.substr(forFile.find_last_of('\\') + 1);
    // The library asks again for the same file only after an answer that did not open it.
    bool again = left < archiver_.PasswordReqCount();
    std::unique_ptr<zip::TPasswordDlg> window = zip::TPasswordDlg::CreateWithButtons(
        archiver_, zip::kPasswordCancel | zip::kPasswordCancelAll);
    window->SetNote(again ? NoteFor("That password did not open ", file, ": try again.")
                          : NoteFor("The repaint's file ", file, " is locked with a password."));
    answer = window->RunPrompt(archiver_.LookupMessage(zip::kMsgPasswordCaption, zip::FALLBACK),
                               archiver_.LookupMessage(zip::kMsgPasswordPrompt, ""));
    int result = window->ModalResult();
    // A window that never ran (the program is ending) counts as closed.
    if (result == ui::mrNone || (result == ui::mrOk && answer.empty())) result = ui::mrCancel;
    action = result == ui::mrOk               ? zip::pbOk
             : result == ui::mrCancel         ? zip::pbCancel
             : result == zip::kModalCancelAll ? zip::pbCancelAll
                                              : zip::pbAbort;
    if (action != zip::pbOk) ++closed_;
    if (action == zip::pbCancel && closed_ > 1) action = zip::pbCancelAll;
    if (action == zip::pbOk) given_ = answer;
  };
}

PasswordQuestions::~PasswordQuestions() {
  archiver_.OnPasswordError = nullptr;
  archiver_.SetPasswordReqCount(requests_);
}

}  // namespace app
