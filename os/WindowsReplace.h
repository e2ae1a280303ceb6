// Putting a file's new content in place on Windows: ReplaceFileW, with what it leaves behind
// when it fails half-way mended, and the attributes the file had kept.
#pragma once

#include <functional>
#include <string>

#include "os/Windows.h"

namespace os::windows {

// ReplaceFileW, or a stand-in for tests: replaced, replacement, backup; false with the
// system's last error set on failure.
using Replacer = std::function<bool(const std::wstring&, const std::wstring&, const std::wstring&)>;
bool SystemReplace(const std::wstring& replaced, const std::wstring& replacement,
                   const std::wstring& backup);

// Puts copy in the place of target, whose attributes were `attributes` before: target keeps
// them (ReplaceFileW under Wine gives it the copy's). When the replace fails half-way (errors
// 1176 and 1177) the copy holds the only new content and is moved into place; it is never
// deleted while target is missing. False, with the error in *error, when the new content is
// not in place.
bool PutInPlace(const std::wstring& target, const std::wstring& copy, const std::wstring& backup,
                DWORD attributes, const Replacer& replace, DWORD* error);

}  // namespace os::windows
