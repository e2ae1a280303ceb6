// Bytes like a texture's: noise and smooth runs, different for every seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace testing_support {

inline std::string Paint(std::size_t size, unsigned seed) {
  std::string data(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    data[i] = (i / 4096) % 2 == 0 ? static_cast<char>(state >> 24) : static_cast<char>(i / 8192);
  }
  return data;
}

// Bytes no encoder can shrink: deflate keeps them in stored blocks.
inline std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  for (char& byte : data) byte = static_cast<char>(random());
  return data;
}

}  // namespace testing_support
