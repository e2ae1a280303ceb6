#include "unzlib/BufferBudget.h"

#include <algorithm>

namespace unzlib {

Buffer BufferBudget::Take(std::size_t size) {
  // One that fits without much slack, the smallest such; else, where the system resizes pages
  // in place, the one nearest in size, which the entry resizes keeping its pages: entries of
  // varying sizes then do not fault and clear a new buffer each, and fewer spares are kept.
  auto fits = [size](const Buffer& spare) {
    return spare.capacity() >= size && spare.capacity() - size <= Buffer::kSlack + size / 16;
  };
  auto distance = [size](const Buffer& spare) {
    return spare.capacity() > size ? spare.capacity() - size : size - spare.capacity();
  };
  auto best = spares_.end();
  for (auto it = spares_.begin(); it != spares_.end(); ++it) {
    if (best == spares_.end()) {
      best = it;
    } else if (fits(*it) != fits(*best)) {
      if (fits(*it)) best = it;
    } else if (fits(*it) ? it->capacity() < best->capacity() : distance(*it) < distance(*best)) {
      best = it;
    }
  }
  if (best == spares_.end() || (!fits(*best) && !PagesResize())) return Buffer();
  Buffer taken = std::move(*best);
  spares_.erase(best);
  pooled_ -= taken.capacity();
  return taken;
}

void BufferBudget::Give(Buffer&& buffer) {
  if (buffer.capacity() == 0) return;
  pooled_ += buffer.capacity();
  spares_.push_back(std::move(buffer));
  Trim();
}

void BufferBudget::Reserve(std::size_t& share, std::size_t amount) {
  reserved_ += amount;
  share += amount;
  // Room for the spares too, which the entry's new buffers may add to.
  Trim();
}

void BufferBudget::Holds(std::size_t& share, std::size_t held) {
  if (held > share) {
    reserved_ += held - share;
    share = held;
  }
  peak_ = std::max(peak_, reserved_ + pooled_);
}

void BufferBudget::Shrink(std::size_t& share, std::size_t amount) {
  reserved_ = reserved_ - share + amount;
  share = amount;
}

void BufferBudget::Release(std::size_t& share) {
  reserved_ -= share;
  share = 0;
}

void BufferBudget::Trim() {
  while (!spares_.empty() && reserved_ + pooled_ > limit_) {
    pooled_ -= spares_.front().capacity();
    spares_.erase(spares_.begin());
  }
}

}  // namespace unzlib
