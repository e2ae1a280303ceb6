/*
 * Looks texts up in a replaceable table, falling back to the shipped one while the pointer is
 * null.
 */
#include "ui/StringResources.h"

namespace ui {
namespace {

const StringTable* current = nullptr;

const StringTable& Current() {
  return current != nullptr ? *current : ShippedStrings();
}

}  // namespace

std::string LoadStr(int id) {
  auto found = Current().find(id);
  return found == Current().end() ? std::string() : found->second;
}

const StringTable* SetStringTable(const StringTable* table) {
  // Taken before the switch and never null, so passing it back restores the earlier table.
  const StringTable* previous = &Current();
  current = table;
  return previous;
}

}  // namespace ui
