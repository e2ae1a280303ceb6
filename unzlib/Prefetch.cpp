#include "unzlib/Prefetch.h"

#include <algorithm>

namespace unzlib {

Prefetch::Prefetch(const Handle& archive, std::vector<PrefetchEntry> entries, unsigned workers,
                   std::size_t budget)
    : archive_(archive), budget_(budget) {
  jobs_.resize(entries.size());
  std::size_t eligible = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    jobs_[i].entry = entries[i];
    if (!entries[i].eligible) jobs_[i].state = State::Gone;
    eligible += entries[i].eligible ? 1 : 0;
  }
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, eligible));
  if (eligible < 2) workers = 0;
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  if (threads_.empty()) {
    for (Job& job : jobs_) job.state = State::Gone;
  }
}

Prefetch::~Prefetch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool Prefetch::Has(std::size_t place) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return place < jobs_.size() && jobs_[place].state != State::Gone;
}

Ahead* Prefetch::Wait(std::size_t place) {
  std::unique_lock<std::mutex> lock(mutex_);
  Job& job = jobs_[place];
  changed_.wait(lock, [&] { return job.state != State::Waiting && job.state != State::Working; });
  return job.state == State::Ready ? &job.ahead : nullptr;
}

std::unique_ptr<PendingFile> Prefetch::TakeFile(std::size_t place) {
  std::lock_guard<std::mutex> lock(mutex_);
  Job& job = jobs_[place];
  if (job.state != State::Ready || !job.ahead.file) return nullptr;
  --filesAhead_;
  changed_.notify_all();
  return std::move(job.ahead.file);
}

void Prefetch::Done(std::size_t place) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (place >= jobs_.size()) return;
    Job& job = jobs_[place];
    if (job.state == State::Working) {
      job.dropped = true;
    } else {
      Release(job);
    }
  }
  changed_.notify_all();
}

std::size_t Prefetch::peakBuffered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return peak_;
}

Buffer Prefetch::Take(std::size_t size) {
  auto best = pool_.end();
  for (auto it = pool_.begin(); it != pool_.end(); ++it) {
    if (it->capacity() >= size && it->capacity() - size <= Buffer::kSlack + size / 16 &&
        (best == pool_.end() || it->capacity() < best->capacity())) {
      best = it;
    }
  }
  if (best == pool_.end()) return Buffer();
  Buffer taken = std::move(*best);
  pool_.erase(best);
  pooled_ -= taken.capacity();
  return taken;
}

void Prefetch::Give(Buffer&& buffer) {
  if (buffer.capacity() == 0) return;
  pooled_ += buffer.capacity();
  pool_.push_back(std::move(buffer));
  // What is kept and what is in use stay within the budget together.
  while (!pool_.empty() && reserved_ + pooled_ > budget_) {
    pooled_ -= pool_.front().capacity();
    pool_.erase(pool_.begin());
  }
}

void Prefetch::Release(Job& job) {
  reserved_ -= job.reserved;
  job.reserved = 0;
  Give(std::move(job.packed));
  Give(std::move(job.unpacked));
  if (job.ahead.file) --filesAhead_;
  job.ahead = Ahead();  // a pending file the run did not take goes
  job.state = State::Gone;
}

bool Prefetch::WriteAhead(Job& job) {
  Ahead& ahead = job.ahead;
  auto file = std::make_unique<PendingFile>();
  // No file can be made there: the run's thread finds so again, in its place.
  if (!file->Create(*job.entry.folder)) return false;
  const Decoded& decoded = ahead.decoded;
  // In the pieces the run's thread reports, so that a failed write stops where it would.
  for (std::size_t at = 0; at < decoded.size; at += kWritePiece) {
    std::size_t piece = std::min(kWritePiece, decoded.size - at);
    if (!file->Write(decoded.data + at, piece)) {
      ahead.writeFailed = true;
      break;
    }
    ahead.written += piece;
  }
  ahead.decoded.data = nullptr;
  ahead.file = std::move(file);
  return true;
}

void Prefetch::Work() {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The next entry in the run's order that the run has not passed yet; it waits while the
    // budget is spent, unless nothing is held at all.
    while (next_ < jobs_.size() && jobs_[next_].state != State::Waiting) ++next_;
    if (stop_ || next_ >= jobs_.size()) break;
    Job& job = jobs_[next_];
    const PrefetchEntry& entry = job.entry;
    std::size_t cost = InMemoryCost(entry.method, entry.span->dataSize, entry.size);
    if ((reserved_ > 0 && reserved_ + cost > budget_) ||
        (job.entry.folder != nullptr && filesAhead_ >= kFilesAhead)) {
      changed_.wait(lock);
      continue;
    }
    if (job.entry.folder != nullptr) ++filesAhead_;
    ++next_;
    job.state = State::Working;
    job.packed = Take(static_cast<std::size_t>(entry.span->dataSize));
    if (entry.method == kDeflated) job.unpacked = Take(static_cast<std::size_t>(entry.size));
    // Room for the pool's buffers too, which the new ones may add to.
    job.reserved = std::max(cost, job.packed.capacity() + job.unpacked.capacity());
    reserved_ += job.reserved;
    while (!pool_.empty() && reserved_ + pooled_ > budget_) {
      pooled_ -= pool_.front().capacity();
      pool_.erase(pool_.begin());
    }
    lock.unlock();
    bool decoded = false;
    bool written = false;
    if (inflater != nullptr) {
      try {
        job.ahead.decoded = DecodeInMemory(archive_, *entry.span, entry.method, entry.size,
                                           inflater, job.packed, job.unpacked, true, true);
        decoded = true;
        if (job.ahead.decoded.ok && entry.folder != nullptr) written = WriteAhead(job);
      } catch (...) {
        // Out of memory here: the run's thread decodes the entry itself.
        job.ahead = Ahead();
        decoded = false;
      }
    }
    lock.lock();
    if (entry.folder != nullptr && !job.ahead.file) --filesAhead_;
    std::size_t held = job.packed.capacity() + job.unpacked.capacity();
    // The most the buffers held: all of this job's at once, before any goes back.
    peak_ = std::max(peak_, reserved_ - job.reserved + std::max(held, job.reserved) + pooled_);
    if (written) {
      // The bytes are in the pending file: the buffers go back at once.
      reserved_ -= job.reserved;
      job.reserved = 0;
      Give(std::move(job.packed));
      Give(std::move(job.unpacked));
    } else if (decoded && job.ahead.decoded.ok && entry.method == kDeflated) {
      // The compressed bytes are done with.
      held -= job.packed.capacity();
      reserved_ -= job.reserved;
      job.reserved = held;
      reserved_ += held;
      Give(std::move(job.packed));
    } else {
      reserved_ += held - std::min(held, job.reserved);
      job.reserved = std::max(held, job.reserved);
    }
    job.state = decoded ? State::Ready : State::Failed;
    if (job.dropped || !decoded) {
      Release(job);
      job.state = decoded ? State::Gone : State::Failed;
    }
    changed_.notify_all();
  }
  lock.unlock();
  if (inflater != nullptr) libdeflate_free_decompressor(inflater);
}

}  // namespace unzlib
