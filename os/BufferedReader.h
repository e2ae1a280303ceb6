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

  // Where the next byte read comes from; -1 when the system cannot tell.
  std::int64_t Position();
  // Moves the read position forward; false when the system refused.
  bool Skip(std::int64_t count);
  // Whether the read position is the end of the file.
  bool AtEnd();
  // Bytes read from the file but not yet handed out; none means the file's own position is
  // the read position.
  std::size_t Buffered() const { return end_ - begin_; }

 private:
  Env& env_;
  FileHandle file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace os
