// The component's tests check its defaults and its fallback text, which an id without a text
// gives: they run on an empty table unless a test puts the shipped one in place.
#include <gtest/gtest.h>

#include "StringTables.h"

namespace {

class EmptyTableEnvironment : public testing::Environment {
 public:
  void SetUp() override { ui::SetStringTable(&testing_support::EmptyStringTable()); }
  void TearDown() override { ui::SetStringTable(nullptr); }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new EmptyTableEnvironment);

}  // namespace
