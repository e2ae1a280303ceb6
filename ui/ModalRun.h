// Every message box, confirmation, prompt and modal window runs through RunModal. A test
// installs a responder that sees each request and answers it in place of the user; without
// one the real window runs. Once the application is asked to end, RunModal returns at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/ModalResult.h"

// A window of the program, as the owner of a box: the platform's own handle, which the build
// chooses.
#include "ui/WindowHandle.h"

namespace ui {

class TForm;

enum class ModalKind { Message, Confirmation, Box, Window, FolderChooser };
enum class BoxIcon { None, Error, Question, Warning, Information };

struct ModalButton {
  std::string caption;
  TModalResult result;
};

struct ModalRequest {
  ModalKind kind = ModalKind::Message;
  std::string caption;
  std::string text;
  std::vector<ModalButton> buttons;
  int defaultButton = 0;  // index into buttons
  int escapeButton = -1;  // index into buttons; Esc and the close box answer it
  BoxIcon icon = BoxIcon::None;
  TForm* window = nullptr;  // ModalKind::Window
  // ModalKind::FolderChooser: the folder shown first, in the backslash form; the chosen one
  // takes its place when the answer is mrOk.
  std::string* folder = nullptr;
  TWindowHandle owner = nullptr;  // the window that owns a box; none means the screen
};

// Answers a request. For a window the responder may work the window's controls; the run
// then returns the window's ModalResult when one was set, else the responder's answer.
using ModalResponder = std::function<TModalResult(const ModalRequest&)>;

// Returns the previous responder.
ModalResponder SetModalResponder(ModalResponder responder);

TModalResult RunModal(const ModalRequest& request);

// Once the application is asked to end, no modal run waits any more.
bool ApplicationEnded();

}  // namespace ui
