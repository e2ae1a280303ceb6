/*
 * Answers questions about the application from one shared record, falling back to defaults while
 * its pointers are null.
 */
#include "ui/ApplicationState.h"

namespace ui {
namespace {

ApplicationState state;

}  // namespace

void SetApplicationState(const ApplicationState& value) {
  // Copies only the pointers: the flag and title must outlive their use here.
  state = value;
}

void ClearApplicationState() {
  state = ApplicationState{};
}

bool ApplicationEnded() {
  return state.terminated != nullptr && *state.terminated;
}

std::string ApplicationTitle() {
  return state.title != nullptr ? *state.title : std::string();
}

TWindowHandle ApplicationWindow() {
  return state.window;
}

void ProcessPendingMessages() {
  if (state.processMessages != nullptr) state.processMessages();
}

}  // namespace ui
