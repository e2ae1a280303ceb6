// Texts cut to a number of bytes: where a UTF-8 character begins, never inside one.
#pragma once

#include <string>

namespace os {

inline std::string CutOnCharacter(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t cut = maxBytes;
  // Continuation bytes are 10xxxxxx: step back to the start of the character they belong to.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace os
