// The message boxes of the system, all run through RunModal.
#pragma once

#include <string>

#include "ui/ModalRun.h"

namespace ui {

// The application's title as caption, no icon, one "OK" button.
void ShowMessage(const std::string& text);

// "Confirm", a question mark, "&Yes" "&No" "Cancel"; "&Yes" is the default and Esc or the
// close box answer "Cancel". Returns mrYes, mrNo or mrCancel.
TModalResult ConfirmQuestion(const std::string& text);

// The application's title as caption, a question mark, "&Yes" (the default) and "&No"; Esc
// answers "&No". For a question whose only answers are those two. Returns mrYes or mrNo.
TModalResult AskYesNo(const std::string& text);

enum class BoxButtons { Ok, OkCancel };

// A general box with the given caption (the application's title when empty); returns mrOk
// or mrCancel.
TModalResult ShowMessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                            BoxIcon icon, TWindowHandle owner = nullptr);

}  // namespace ui
