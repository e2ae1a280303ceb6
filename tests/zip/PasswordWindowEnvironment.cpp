// Where the build has windows, the component's tests run with the password window, as the
// installer does.
#include <gtest/gtest.h>

#include "zip/PasswordDlg.h"

namespace {

class PasswordWindowEnvironment : public testing::Environment {
 public:
  void SetUp() override { zip::UsePasswordWindow(); }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new PasswordWindowEnvironment);

}  // namespace
