// Writes to an open file through a buffer, so that many small writes cost few system calls.
#pragma once

#include <cstdint>
#include <vector>

#include "os/Env.h"

namespace os {

class BufferedWriter {
 public:
  // Writes from the file's current position on.
  BufferedWriter(Env& env, FileHandle file, std::size_t capacity = 64 * 1024);

  // False once the system took fewer bytes than it was given; what was taken stays written.
  bool Write(const void* data, std::int32_t count);
  bool Flush();
  // Where the next byte written goes; -1 when the system cannot tell.
  std::int64_t Position();
  // How many of the bytes given the system has taken so far.
  std::int64_t Taken() const { return taken_; }

 private:
  Env& env_;
  FileHandle file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
  std::int64_t taken_ = 0;

  bool WriteThrough(const void* data, std::int32_t count);
};

}  // namespace os
