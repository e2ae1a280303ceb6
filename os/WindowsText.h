// Texts are UTF-8 inside the program and UTF-16 where they cross into Windows.
#pragma once

#include <string>

namespace os {

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
std::string Narrow(const wchar_t* text, std::size_t length);

}  // namespace os
