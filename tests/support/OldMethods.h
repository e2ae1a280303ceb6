// PKZIP 1.x's methods written as the format describes them, for archives no tool here writes:
// Shrink (LZW of 9 to 13-bit codes) and Implode (literals and matches over Shannon-Fano trees).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace testing_support {

// Bits from the lowest of each byte, as both methods pack them.
class LowBitsFirst {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // A tree's code, its highest bit first.
  void Code(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) Bit((value >> i) & 1);
  }
  void Byte(std::uint8_t value) { Bits(value, 8); }
  std::string Done() {
    if (used_ > 0) out_ += static_cast<char>(held_);
    used_ = 0;
    held_ = 0;
    return out_;
  }

 private:
  void Bit(std::uint32_t bit) {
    held_ |= bit << used_;
    if (++used_ == 8) {
      out_ += static_cast<char>(held_);
      held_ = 0;
      used_ = 0;
    }
  }
  std::string out_;
  std::uint32_t held_ = 0;
  int used_ = 0;
};

// Shrink: codes of 9 bits at first, a code size raised (256, 1) before the first code that
// needs it; no table of more than 8,192 codes, so no partial clearing.
inline std::string ShrinkBytes(const std::string& data) {
  LowBitsFirst out;
  if (data.empty()) return out.Done();
  std::map<std::pair<int, unsigned char>, int> table;
  int next = 257;
  int bits = 9;
  auto emit = [&](int code) {
    while (code >= (1 << bits)) {
      out.Bits(256, bits);
      out.Bits(1, bits);
      ++bits;
    }
    out.Bits(static_cast<std::uint32_t>(code), bits);
  };
  int prefix = static_cast<unsigned char>(data[0]);
  for (std::size_t i = 1; i < data.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    auto found = table.find({prefix, c});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    emit(prefix);
    if (next < 8192) table[{prefix, c}] = next++;
    prefix = c;
  }
  emit(prefix);
  return out.Done();
}

// Implode without a literal tree (flag bit 2 clear): its length and distance trees of 64
// codes of six bits each, literals of eight bits, and one match that repeats the `repeat`
// bytes before it once they are there; `bigWindow` is flag bit 1 (8 KiB, 7 low distance bits).
// The first `literals` bytes of `data` are literals; the rest must repeat from `distance` back.
inline std::string ImplodeBytes(const std::string& data, std::size_t literals, std::size_t distance,
                                bool bigWindow) {
  std::string out;
  for (int tree = 0; tree < 2; ++tree) out += std::string("\x03\xF5\xF5\xF5\xF5", 5);
  LowBitsFirst bits;
  for (std::size_t i = 0; i < literals; ++i) {
    bits.Bits(1, 1);
    bits.Byte(static_cast<std::uint8_t>(data[i]));
  }
  if (literals < data.size()) {
    // A symbol of a tree of equal codes is read as 63 less its code.
    std::size_t length = data.size() - literals;
    int low = bigWindow ? 7 : 6;
    std::uint32_t back = static_cast<std::uint32_t>(distance - 1);
    bits.Bits(0, 1);
    bits.Bits(back & ((1u << low) - 1), low);
    bits.Code(63 - (back >> low), 6);
    bits.Code(63 - static_cast<std::uint32_t>(length - 2), 6);
  }
  return out + bits.Done();
}

}  // namespace testing_support
