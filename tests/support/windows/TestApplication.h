// The owner of a test's components where this build has no window forms yet: a component
// with the application's title and a hidden window of its own, so the component's boxes and
// its owner window read as they do beside a window system.
#pragma once

#include "os/Windows.h"

#include <string>

#include "ui/ApplicationState.h"
#include "ui/Component.h"

namespace testing_support {

class TestApplication : public ui::TComponent {
 public:
  TestApplication() : ui::TComponent(nullptr) {
    // A message-only window: it is never shown, but it is a real window of the process.
    handle_ = ::CreateWindowExW(0, L"STATIC", L"tests", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    ui::ApplicationState state;
    state.terminated = &terminated_;
    state.title = &title_;
    state.window = handle_;
    ui::SetApplicationState(state);
  }
  ~TestApplication() override {
    ui::ClearApplicationState();
    if (handle_ != nullptr) ::DestroyWindow(handle_);
  }

  const std::string& Title() const { return title_; }
  ui::TWindowHandle Handle() const { return handle_; }

 private:
  bool terminated_ = false;
  std::string title_ = "tests";
  HWND handle_ = nullptr;
};

}  // namespace testing_support
