#include "ui/MessageBoxes.h"

#include "ui/ApplicationState.h"

namespace ui {

void ShowMessage(const std::string& text) {
  ModalRequest request;
  request.kind = ModalKind::Message;
  request.caption = ApplicationTitle();
  request.text = text;
  request.buttons = {{"OK", mrOk}};
  RunModal(request);
}

TModalResult ConfirmQuestion(const std::string& text) {
  ModalRequest request;
  request.kind = ModalKind::Confirmation;
  request.caption = "Confirm";
  request.text = text;
  request.icon = BoxIcon::Question;
  request.buttons = {{"&Yes", mrYes}, {"&No", mrNo}, {"Cancel", mrCancel}};
  request.defaultButton = 0;
  // Index 2 is "Cancel" in the list above.
  request.escapeButton = 2;
  return RunModal(request);
}

TModalResult AskYesNo(const std::string& text) {
  ModalRequest request;
  request.kind = ModalKind::Confirmation;
  request.caption = ApplicationTitle();
  request.text = text;
  request.icon = BoxIcon::Question;
  request.buttons = {{"&Yes", mrYes}, {"&No", mrNo}};
  request.defaultButton = 0;
  request.escapeButton = 1;
  return RunModal(request) == mrYes ? mrYes : mrNo;
}

TModalResult ShowMessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                            BoxIcon icon, TWindowHandle owner) {
  ModalRequest request;
  request.kind = ModalKind::Box;
  request.caption = caption.empty() ? ApplicationTitle() : caption;
  request.text = text;
  request.icon = icon;
  request.owner = owner;
  request.buttons = {{"OK", mrOk}};
  // "Cancel" is added behind "OK" and so has index 1. With "OK" alone, Esc answers index 0, which
  // is mrOk; mrCancel can still come back when the application has ended.
  if (buttons == BoxButtons::OkCancel) {
    request.buttons.push_back({"Cancel", mrCancel});
    request.escapeButton = 1;
  } else {
    request.escapeButton = 0;
  }
  return RunModal(request);
}

}  // namespace ui
