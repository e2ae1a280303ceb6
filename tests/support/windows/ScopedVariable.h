// A variable of the process's environment set, or unset, for as long as it lives.
#pragma once

#include <optional>
#include <string>

#include "os/WindowsText.h"

namespace testing_support {

class ScopedVariable {
 public:
  ScopedVariable(const std::string& name, const std::optional<std::string>& value)
      : name_(os::Widen(name)) {
    // The size asked for counts the closing null, while the second call returns the length without
    // it: "abc" gives 4, then 3. A variable set to nothing gives 1, so it is kept as an empty
    // value and not taken for an unset one.
    DWORD size = ::GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
    if (size > 0) {
      std::wstring before(size, L'\0');
      before.resize(::GetEnvironmentVariableW(name_.c_str(), before.data(), size));
      before_ = before;
    }
    ::SetEnvironmentVariableW(name_.c_str(), value ? os::Widen(*value).c_str() : nullptr);
  }
  // A null value removes the variable, so one that did not exist before is gone again.
  ~ScopedVariable() {
    ::SetEnvironmentVariableW(name_.c_str(), before_ ? before_->c_str() : nullptr);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> before_;
};

}  // namespace testing_support
