// The program's numbered string resources.
#pragma once

#include <map>
#include <string>

namespace ui {

using StringTable = std::map<int, std::string>;

// The text stored under the id; empty when there is none.
std::string LoadStr(int id);

// The table the program ships: the archive component's messages.
const StringTable& ShippedStrings();

// Puts another table in place of the shipped one (null puts the shipped one back); returns
// the table that was in place. Tests of the lookups' defaults use an empty table.
const StringTable* SetStringTable(const StringTable* table);

}  // namespace ui
