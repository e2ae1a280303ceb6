// The memory the workers' buffers may hold at once: the shares of the entries in their hands
// and the spare buffers kept for the next entries, together; and the most they held. Like
// leveldb's Limiter it is a count with a rule, not a lock: its owner holds one around it.
#pragma once

#include <cstddef>
#include <vector>

#include "unzlib/Buffer.h"

namespace unzlib {

class BufferBudget {
 public:
  explicit BufferBudget(std::size_t limit) : limit_(limit) {}

  // Whether an entry that needs `cost` may be started now: always when no entry holds
  // anything, so that one larger than the whole budget still goes, alone.
  bool Allows(std::size_t cost) const { return reserved_ == 0 || Fits(cost); }
  // Whether `amount` more fits beside the shares.
  bool Fits(std::size_t amount) const { return reserved_ + amount <= limit_; }

  // The smallest spare buffer that holds `size` bytes; else, where pages resize in place, the
  // largest, for the entry to grow; else an empty one.
  Buffer Take(std::size_t size);
  // A buffer done with becomes a spare one, as long as the spares fit beside the shares.
  void Give(Buffer&& buffer);

  // An entry's share: first what it may need, then what its buffers hold when that is more,
  // then less when a buffer of it went back; `share` is the entry's own count.
  void Reserve(std::size_t& share, std::size_t amount);
  void Holds(std::size_t& share, std::size_t held);
  void Shrink(std::size_t& share, std::size_t amount);
  void Release(std::size_t& share);

  // The most the shares and the spares held at once.
  std::size_t peak() const { return peak_; }
  std::size_t reserved() const { return reserved_; }
  std::size_t pooled() const { return pooled_; }

 private:
  // Spares go, the oldest first, until shares and spares fit the budget.
  void Trim();

  std::size_t limit_;
  std::size_t reserved_ = 0;
  // Made anew a buffer costs its pages' faults and their clearing, and its release a stop of
  // every thread: spares are kept for the next entries.
  std::vector<Buffer> spares_;
  std::size_t pooled_ = 0;
  std::size_t peak_ = 0;
};

}  // namespace unzlib
