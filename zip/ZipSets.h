// Bit sets over an enumeration: bit n stands for the member with ordinal n.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace zip {

// Members need ordinals below the width of Bits, since each one owns a single bit.
template <typename Enum, typename Bits>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<Enum> members) {
    for (Enum member : members) bits_ |= Bit(member);
  }
  // Keeps the bits as given, even those matching no member, so ToBits returns the same value.
  static constexpr TSet FromBits(Bits bits) {
    TSet set;
    set.bits_ = bits;
    return set;
  }

  constexpr bool Contains(Enum member) const { return (bits_ & Bit(member)) != 0; }
  constexpr void Include(Enum member) { bits_ = static_cast<Bits>(bits_ | Bit(member)); }
  // Excluding ordinal 1 from bits 6 gives 6 & ~2 = 4; an absent member changes nothing.
  constexpr void Exclude(Enum member) { bits_ = static_cast<Bits>(bits_ & ~Bit(member)); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr Bits ToBits() const { return bits_; }
  constexpr bool operator==(const TSet& other) const { return bits_ == other.bits_; }

 private:
  // Shifting Bits{1} rather than a plain int keeps high ordinals valid when Bits is 64 bits wide.
  static constexpr Bits Bit(Enum member) {
    return static_cast<Bits>(Bits{1} << static_cast<unsigned>(member));
  }
  Bits bits_ = 0;
};

}  // namespace zip
