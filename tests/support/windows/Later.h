// Work for the window system's loop to do while a test waits in it: once after a while, or
// at every interval until it says it is done. Win32 timers, which every message loop of the
// thread serves.
#pragma once

#include "os/Windows.h"

#include <functional>
#include <map>

namespace testing_support {

inline std::map<UINT_PTR, std::function<bool()>>& Timers() {
  static std::map<UINT_PTR, std::function<bool()>> timers;
  return timers;
}

inline void CALLBACK TimerTick(HWND, UINT, UINT_PTR id, DWORD) {
  auto found = Timers().find(id);
  if (found == Timers().end()) return;
  std::function<bool()> tick = found->second;
  if (tick()) {
    if (id < (1u << 30)) ::KillTimer(nullptr, id);
    Timers().erase(id);
  }
}

inline UINT_PTR StartTimer(int ms, std::function<bool()> tick) {
  UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(ms), &TimerTick);
  Timers()[id] = std::move(tick);
  return id;
}

// Work for at once goes in as a message, which the next look at the queue finds; a timer of
// no time would wait for the system's shortest tick.
inline LRESULT CALLBACK LaterProcedure(HWND window, UINT message, WPARAM id, LPARAM lParam) {
  if (message != WM_APP) return ::DefWindowProcW(window, message, id, lParam);
  TimerTick(nullptr, 0, id, 0);
  return 0;
}

inline HWND LaterWindow() {
  static HWND window = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &LaterProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KV7TestLater";
    ::RegisterClassW(&windowClass);
    return ::CreateWindowExW(0, L"KV7TestLater", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  }();
  return window;
}

inline void RunLater(int ms, std::function<void()> act) {
  auto once = [act = std::move(act)] {
    act();
    return true;
  };
  if (ms > 0) {
    StartTimer(ms, std::move(once));
    return;
  }
  static UINT_PTR next = 1u << 30;
  UINT_PTR id = next++;
  Timers()[id] = std::move(once);
  ::PostMessageW(LaterWindow(), WM_APP, id, 0);
}

class Every {
 public:
  Every(int ms, std::function<bool()> tick) : id_(StartTimer(ms, std::move(tick))) {}
  ~Every() {
    if (Timers().erase(id_) > 0) ::KillTimer(nullptr, id_);
  }
  Every(const Every&) = delete;
  Every& operator=(const Every&) = delete;

 private:
  UINT_PTR id_;
};

}  // namespace testing_support
