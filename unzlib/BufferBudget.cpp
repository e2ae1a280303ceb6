#include "unzlib/BufferBudget.h"

#include <algorithm>

namespace unzlib {

Buffer BufferBudget::Take(std::size_t size) {
  // The smallest spare that holds the entry; else, where the system resizes pages in place,
  // the largest, which the entry grows keeping its pages. Spares are never shrunk for a
  // smaller entry: a page faulted once serves every entry after it.
  auto best = spares_.end();
  for (auto it = spares_.begin(); it != spares_.end(); ++it) {
    if (it->capacity() >= size &&
        (best == spares_.end() || best->capacity() < size || it->capacity() < best->capacity())) {
      best = it;
    } else if (it->capacity() < size &&
               (best == spares_.end() ||
                (best->capacity() < size && it->capacity() > best->capacity()))) {
      best = it;
    }
  }
  if (best == spares_.end() || (best->capacity() < size && !PagesResize())) return Buffer();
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
