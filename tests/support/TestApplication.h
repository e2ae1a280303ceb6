// A fresh application object for one test, over the process's one toolkit application.
#pragma once

#include "ui/Application.h"

namespace testing_support {

class TestApplication : public ui::TApplication {
 public:
  TestApplication() : ui::TApplication(argc_, argv_) {}

 private:
  static inline int argc_ = 1;
  static inline char name_[] = "tests";
  static inline char* argv_[] = {name_, nullptr};
};

}  // namespace testing_support
