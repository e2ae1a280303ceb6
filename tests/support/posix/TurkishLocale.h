// A Turkish locale for the process while it lives, built with localedef into a folder of its
// own: there the C library folds 'I' to a dotless i, which is not 'i'.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "Commands.h"
#include "TempFolder.h"

namespace testing_support {

class TurkishLocale {
 public:
  TurkishLocale() {
    std::string made = (folder_.path() / "tr_TR.UTF-8").string();
    if (RunCommand("localedef -i tr_TR -f UTF-8 " + Quoted(made) + " 2>&1").status != 0) return;
    const char* path = std::getenv("LOCPATH");
    if (path != nullptr) savedPath_ = path;
    hadPath_ = path != nullptr;
    ::setenv("LOCPATH", folder_.path().c_str(), 1);
    active_ = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
  }
  ~TurkishLocale() {
    std::setlocale(LC_ALL, "C");
    if (hadPath_) {
      ::setenv("LOCPATH", savedPath_.c_str(), 1);
    } else {
      ::unsetenv("LOCPATH");
    }
  }
  TurkishLocale(const TurkishLocale&) = delete;
  TurkishLocale& operator=(const TurkishLocale&) = delete;

  // In force, and folding as a Turkish locale does.
  bool active() const { return active_; }

 private:
  TempFolder folder_;
  bool active_ = false;
  bool hadPath_ = false;
  std::string savedPath_;
};

}  // namespace testing_support
