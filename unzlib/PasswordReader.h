// Encrypted entries, read with each password the run knows in turn: the one that opened the
// last entry, the caller's, then the user's answers, as many as the caller allows. A cancel
// holds for the rest of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "unzlib/EntrySink.h"
#include "unzlib/Reporter.h"

namespace unzlib {

class PasswordReader {
 public:
  PasswordReader(Reporter& reporter, std::string callerPassword, std::int32_t requests)
      : reporter_(reporter), callerPassword_(std::move(callerPassword)), requests_(requests) {}

  // Reads the entry through `read` with one password after another until one is right.
  Outcome Read(const std::string& name, EntrySink& sink,
               const std::function<Outcome(const char* password)>& read);
  // Whether the user cancelled the passwords of the whole run.
  bool cancelled() const { return cancelled_; }
  // The caller's password, which the first attempt at every entry takes: empty when none.
  const std::string& callerPassword() const { return callerPassword_; }

 private:
  Reporter& reporter_;
  std::string callerPassword_;
  std::int32_t requests_;
  std::string goodPassword_;
  bool cancelled_ = false;
};

}  // namespace unzlib
