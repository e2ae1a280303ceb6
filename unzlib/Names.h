// Entry names as the library reads and refuses them, and the file specifications they match.
#pragma once

#include <string>
#include <vector>

namespace unzlib {

// An entry's name split at '/' and '\' into the folders on its way and its last part.
struct EntryPath {
  std::vector<std::string> folders;
  std::string file;  // empty for a folder entry
};

// False, with the reason, for a name that could reach outside the target folder or that no
// file system takes: absolute, with a drive letter or a colon, with a ".." part or a part
// made of dots and blanks only, or with no name at all; and, on every system alike, a name
// that Windows would rewrite or not take: a part that ends in a dot or a blank, names a
// device (CON, PRN, AUX, NUL, COM1, LPT1 and the like, with any extension) or holds <>"|?* or
// a control character. "." and empty parts are dropped.
bool SplitEntryName(const std::string& name, EntryPath& path, std::string& why);

// Whether a name matches a file specification: letters compared without regard to ASCII
// case, '/' and '\' alike, '*' any run of characters, '?' any one; "*.*" matches every name.
bool MatchesSpec(const std::string& name, const std::string& spec);

}  // namespace unzlib
