#include "app/install/PasswordQuestions.h"

#include <memory>
#include <string>

#include "zip/PasswordButtons.h"
#include "zip/PasswordDlg.h"
#include "zip/ZipMessages.h"

namespace app {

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
    window->SetNote(again ? "That password did not open " + file + ": try again."
                          : "The repaint's file " + file + " is locked with a password.");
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
