// The encodings Aircraft.cfg comes in, as Windows' profile functions read them: 8-bit text
// (with or without a UTF-8 byte-order mark) and UTF-16 LE with its byte-order mark. Inside the
// program a profile is 8-bit text; a write gives the file back in its own encoding.
#pragma once

#include <string>

namespace app {

enum class IniEncoding {
  EightBit,  // every byte as it stands; a UTF-8 byte-order mark stays part of the text
  Utf16Le,   // FF FE, then UTF-16 LE; held as UTF-8 without the mark
  Unreadable,
};

struct DecodedIni {
  IniEncoding encoding = IniEncoding::EightBit;
  std::string text;  // empty when unreadable
};

// Unreadable: UTF-16 without a byte-order mark (any zero byte in 8-bit text), UTF-16 BE, and
// UTF-16 LE that does not decode (an odd length, a lone surrogate).
DecodedIni DecodeIni(const std::string& bytes);
// The bytes of the text in the encoding; Unreadable is not an encoding to write.
std::string EncodeIni(const std::string& text, IniEncoding encoding);

}  // namespace app
