// What both forms of Env keep of a failed call: its error, the system's own or one named, until
// the next call that fails.
#pragma once

#include <cstdint>

#include "os/Env.h"

namespace os {

class EnvErrors : public Env {
 public:
  std::uint32_t LastError() override { return last_error_; }
  void SetLastError(std::uint32_t code) override { last_error_ = code; }

 protected:
  // The system's error of the call that just failed, as Env numbers errors.
  virtual std::uint32_t SystemError() const = 0;

  bool Fail() { return FailWith(SystemError()); }
  bool FailWith(std::uint32_t code) {
    last_error_ = code;
    return false;
  }
  std::int32_t FailCount() {
    Fail();
    return -1;
  }

 private:
  std::uint32_t last_error_ = 0;
};

}  // namespace os
