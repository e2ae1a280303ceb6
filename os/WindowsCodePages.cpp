// The OEM code page as the system has it; the ANSI side is this program's UTF-8.
#include "os/Windows.h"

#include "os/CodePages.h"
#include "os/WindowsText.h"

namespace os {
namespace {

// The first call measures and the second fills a buffer of exactly that length. Empty text returns
// early, because MultiByteToWideChar takes a size of zero as an error.
std::wstring FromCodePage(UINT codePage, const std::string& text) {
  if (text.empty()) return std::wstring();
  int size = static_cast<int>(text.size());
  int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

// Goes by way of UTF-16, since Windows converts code pages only to and from it.
std::string OemToAnsi(const std::string& text) {
  return Narrow(FromCodePage(CP_OEMCP, text));
}

std::string AnsiToOem(const std::string& text) {
  std::wstring wide = Widen(text);
  if (wide.empty()) return std::string();
  int size = static_cast<int>(wide.size());
  // The size leaves out the ending zero, so none is counted or written. A character that the OEM
  // page lacks becomes a question mark.
  int bytes = ::WideCharToMultiByte(CP_OEMCP, 0, wide.data(), size, nullptr, 0, "?", nullptr);
  std::string oem(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_OEMCP, 0, wide.data(), size, oem.data(), bytes, "?", nullptr);
  return oem;
}

}  // namespace os
