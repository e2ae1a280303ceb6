// Puts a string table in place for a scope: the empty one for tests of the lookups' defaults
// and fallback text, or the shipped one.
#pragma once

#include "ui/StringResources.h"

namespace testing_support {

inline const ui::StringTable& EmptyStringTable() {
  static const ui::StringTable empty;
  return empty;
}

class StringTableScope {
 public:
  explicit StringTableScope(const ui::StringTable& table) : previous_(ui::SetStringTable(&table)) {}
  ~StringTableScope() { ui::SetStringTable(previous_); }
  StringTableScope(const StringTableScope&) = delete;
  StringTableScope& operator=(const StringTableScope&) = delete;

 private:
  const ui::StringTable* previous_;
};

}  // namespace testing_support
