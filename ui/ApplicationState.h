// What every program's code may ask of the application object, without reaching its window
// system: a program without windows has none, and the answers say so.
#pragma once

#include <string>

#include "ui/ModalRun.h"

namespace ui {

// The application object tells its state here while it lives.
struct ApplicationState {
  const bool* terminated = nullptr;
  const std::string* title = nullptr;
  TWindowHandle window = nullptr;
  void (*processMessages)() = nullptr;
};
void SetApplicationState(const ApplicationState& state);
void ClearApplicationState();

// The application's title; empty without one.
std::string ApplicationTitle();
// The application's own hidden window, owner of boxes that belong to no window.
TWindowHandle ApplicationWindow();
// Lets the window system handle what is pending; nothing without one.
void ProcessPendingMessages();

}  // namespace ui
