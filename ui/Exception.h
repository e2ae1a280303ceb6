// The error class of the class library: a message text and a help context.
#pragma once

#include <stdexcept>
#include <string>

namespace ui {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, int helpContext = 0)
      : std::runtime_error(message), helpContext_(helpContext) {}

  std::string Message() const { return what(); }
  int HelpContext() const { return helpContext_; }

 private:
  int helpContext_;
};

}  // namespace ui
