// A Turkish locale for the process: built with localedef on Linux only, so never active here.
#pragma once

namespace testing_support {

class TurkishLocale {
 public:
  bool active() const { return false; }
};

}  // namespace testing_support
