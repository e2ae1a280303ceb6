// The repaint's password asked in the component's password window, with a line that says which
// file it opens and, after an answer that did not open it, that it was wrong: three tries a
// file. Esc or the close box gives up on that file; a second time, on all that are left. A
// password that opened one file is tried on the next ones first, so a repaint asks once.
#pragma once

#include <cstdint>
#include <string>

#include "zip/ZipArch.h"

namespace app {

class PasswordQuestions {
 public:
  // Answers the component's password requests until it is destroyed.
  explicit PasswordQuestions(zip::TZipArchiver& archiver);
  ~PasswordQuestions();
  PasswordQuestions(const PasswordQuestions&) = delete;
  PasswordQuestions& operator=(const PasswordQuestions&) = delete;

  static constexpr std::uint32_t kTries = 3;
  // The last password given, which the library then tried: empty when none was.
  const std::string& Opened() const { return given_; }
  // The window was closed or cancelled at least once.
  bool Cancelled() const { return closed_ > 0; }

 private:
  zip::TZipArchiver& archiver_;
  std::uint32_t requests_;
  int closed_ = 0;
  std::string given_;
};

}  // namespace app
