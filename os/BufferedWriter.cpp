/*
 * Gathers small writes in a buffer and passes them on when the next one would not fit. Nothing is
 * flushed on destruction, so the owner must call Flush last and check its result.
 */
#include "os/BufferedWriter.h"

#include <cstring>

namespace os {

BufferedWriter::BufferedWriter(Env& env, FileHandle file, std::size_t capacity)
    : env_(env), file_(file), buffer_(capacity) {}

bool BufferedWriter::Write(const void* data, std::int32_t count) {
  if (count <= 0) return true;
  std::size_t size = static_cast<std::size_t>(count);
  if (used_ + size > buffer_.size() && !Flush()) return false;
  // Earlier bytes have been flushed by now, so writing past the buffer keeps the order.
  if (size >= buffer_.size()) return WriteThrough(data, count);
  std::memcpy(buffer_.data() + used_, data, size);
  used_ += size;
  return true;
}

bool BufferedWriter::Flush() {
  if (used_ == 0) return true;
  std::int32_t count = static_cast<std::int32_t>(used_);
  bool ok = WriteThrough(buffer_.data(), count);
  // Emptied even after a failure, so a later Flush never sends the same bytes twice.
  used_ = 0;
  return ok;
}

bool BufferedWriter::WriteThrough(const void* data, std::int32_t count) {
  std::int32_t done = env_.Write(file_, data, count);
  if (done > 0) taken_ += done;
  return done == count;
}

std::int64_t BufferedWriter::Position() {
  std::int64_t position = env_.Seek(file_, 0, SeekOrigin::Current);
  return position < 0 ? -1 : position + static_cast<std::int64_t>(used_);
}

}  // namespace os
