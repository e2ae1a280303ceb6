// Reads an open file through a buffer, so that many small reads cost few system calls. A read
// comes up short exactly where reading the file directly would: at its end.
#pragma once

#include <cstdint>
#include <vector>

#include "os/Env.h"

namespace os {

class BufferedReader {
 public:
  // Reads from the file's current position on.
  BufferedReader(Env& env, FileHandle file, std::size_t capacity = 64 * 1024);

  // The count read: fewer than asked only at the end of the file; -1 when the first system
  // read fails.
  std::int32_t Read(void* buffer, std::int32_t count);

 private:
  Env& env_;
  FileHandle file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace os
