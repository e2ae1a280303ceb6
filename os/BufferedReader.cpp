/*
 * Hands out a file's bytes through one buffer, where begin_ to end_ marks what was read from the
 * file but not yet given to the caller. Read refills that range when it is empty. Position, Skip
 * and AtEnd correct for it, because the system's own file position runs ahead of the caller's by
 * that many bytes.
 */
#include "os/BufferedReader.h"

#include <algorithm>
#include <cstring>

namespace os {

BufferedReader::BufferedReader(Env& env, FileHandle file, std::size_t capacity)
    : env_(env), file_(file), buffer_(capacity) {}

std::int32_t BufferedReader::Read(void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t wanted = static_cast<std::size_t>(count);
  std::size_t done = 0;
  while (done < wanted) {
    if (begin_ == end_) {
      std::size_t left = wanted - done;
      if (left >= buffer_.size()) {
        // Large reads go straight into the caller's buffer.
        std::int32_t got = env_.Read(file_, out + done, static_cast<std::int32_t>(left));
        if (got < 0) return done == 0 ? -1 : static_cast<std::int32_t>(done);
        done += static_cast<std::size_t>(got);
        // A direct read that comes up short is taken as the end of the file, so no further call is
        // made to confirm it.
        if (got == 0 || static_cast<std::size_t>(got) < left) break;
        continue;
      }
      std::int32_t got =
          env_.Read(file_, buffer_.data(), static_cast<std::int32_t>(buffer_.size()));
      // An error after some bytes were copied returns those bytes; -1 is kept for a call that
      // delivered nothing.
      if (got < 0) return done == 0 ? -1 : static_cast<std::int32_t>(done);
      if (got == 0) break;
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    std::size_t take = std::min(end_ - begin_, wanted - done);
    std::memcpy(out + done, buffer_.data() + begin_, take);
    begin_ += take;
    done += take;
  }
  return static_cast<std::int32_t>(done);
}

std::int64_t BufferedReader::Position() {
  std::int64_t position = env_.Seek(file_, 0, SeekOrigin::Current);
  // After a first fill of 65536 bytes with 10 handed out, 65526 are still buffered, so the answer
  // is 10.
  return position < 0 ? -1 : position - static_cast<std::int64_t>(Buffered());
}

bool BufferedReader::Skip(std::int64_t count) {
  if (count <= static_cast<std::int64_t>(Buffered())) {
    begin_ += static_cast<std::size_t>(count);
    return true;
  }
  // Must come before the buffer is dropped, since Position subtracts the bytes still in it.
  std::int64_t position = Position();
  begin_ = end_ = 0;
  return position >= 0 && env_.Seek(file_, position + count, SeekOrigin::Begin) >= 0;
}

bool BufferedReader::AtEnd() {
  std::int64_t position = Position();
  return position >= 0 && position == env_.FileSize(file_);
}

}  // namespace os
