#include "unzlib/Prefetch.h"

#include "unzlib/AesReader.h"

#include <algorithm>

namespace unzlib {

Prefetch::Prefetch(const Handle& archive, std::vector<PrefetchEntry> entries, unsigned workers,
                   std::size_t budget)
    : archive_(archive), passed_(entries.size()), progress_(entries.size()), budget_(budget) {
  jobs_.resize(entries.size());
  std::size_t ahead = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    jobs_[i].entry = entries[i];
    jobs_[i].place = i;
    if (entries[i].span == nullptr) jobs_[i].state = State::Gone;
    ahead += entries[i].span != nullptr ? 1 : 0;
  }
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, ahead));
  if (ahead < 2) workers = 0;
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  if (threads_.empty()) {
    for (Job& job : jobs_) job.state = State::Gone;
  }
}

Prefetch::~Prefetch() {
  Stop();
}

void Prefetch::Stop() {
  {
    MutexLock lock(mutex_);
    stop_ = true;
  }
  for (std::atomic<bool>& passed : passed_) passed.store(true, std::memory_order_relaxed);
  ready_.notify_all();
  room_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

Handover Prefetch::Take(std::size_t place, const LiveProgress& live) {
  std::uint64_t told = 0;
  for (;;) {
    {
      MutexLock lock(mutex_);
      if (place >= jobs_.size()) return Handover();
      Job& job = jobs_[place];
      if (job.state != State::Waiting && job.state != State::Working) {
        awaited_ = kNone;
        Handover handover = HandOver(job);
        handover.reported = told;
        return handover;
      }
      awaited_ = place;
      if (!live || job.state == State::Waiting || !job.entry.streamed) {
        mutex_.Wait(ready_);
        continue;
      }
      mutex_.WaitFor(ready_, kLiveEvery);
    }
    // The worker's bytes so far, told outside the lock: the run's callback may take its time.
    std::uint64_t now = progress_[place].load(std::memory_order_acquire);
    if (now > told) {
      if (!live(now - told)) passed_[place].store(true, std::memory_order_relaxed);
      told = now;
    }
  }
}

Handover Prefetch::HandOver(Job& job) {
  Handover handover;
  switch (job.state) {
    case State::Bytes:
      handover.kind = Handover::Kind::Bytes;
      handover.data = job.decoded.data;
      handover.size = job.decoded.size;
      handover.crc = job.decoded.crc;
      break;
    case State::File:
      handover.kind = Handover::Kind::File;
      handover.size = job.decoded.size;
      handover.crc = job.decoded.crc;
      handover.written = job.written;
      handover.steps = std::move(job.steps);
      if (job.file) {
        handover.file = std::move(job.file);
        --filesAhead_;
        FileGone();
      }
      break;
    case State::Damaged:
      handover.kind = Handover::Kind::Damaged;
      handover.why = job.decoded.why;
      handover.written = job.written;
      handover.steps = std::move(job.steps);
      break;
    default:
      break;
  }
  return handover;
}

void Prefetch::Done(std::size_t place) {
  {
    MutexLock lock(mutex_);
    if (place >= jobs_.size()) return;
    Job& job = jobs_[place];
    if (job.state == State::Working) {
      job.dropped = true;
      passed_[place].store(true, std::memory_order_relaxed);
    } else {
      Release(job);
    }
  }
}

std::size_t Prefetch::peakBuffered() const {
  MutexLock lock(mutex_);
  return budget_.peak();
}

std::uint64_t Prefetch::streamed() const {
  MutexLock lock(mutex_);
  return streamed_;
}

std::size_t Prefetch::decoded() const {
  MutexLock lock(mutex_);
  return decoded_;
}

std::size_t Prefetch::waits() const {
  MutexLock lock(mutex_);
  return waits_;
}

void Prefetch::Work() {
  Decoders decoders{libdeflate_alloc_decompressor()};
  MutexLock lock(mutex_);
  for (;;) {
    bool done = false;
    Job* job = Next(done);
    if (done) break;
    if (job == nullptr) {
      ++waits_;
      mutex_.Wait(room_);
      continue;
    }
    lock.Unlock();
    State state = Decode(*job, decoders);
    lock.Lock();
    Settle(*job, state);
    if (job->place == awaited_) ready_.notify_one();
  }
  lock.Unlock();
  if (decoders.inflater != nullptr) libdeflate_free_decompressor(decoders.inflater);
}

Prefetch::Job* Prefetch::Next(bool& done) {
  // The next entry in the run's order that the run has not passed yet; it waits while the
  // budget is spent, unless nothing is held at all.
  while (next_ < jobs_.size() && jobs_[next_].state != State::Waiting) ++next_;
  done = stop_ || next_ >= jobs_.size();
  if (done) return nullptr;
  Job& job = jobs_[next_];
  const PrefetchEntry& entry = job.entry;
  std::size_t cost = entry.streamed ? StreamCost(*entry.method)
                                    : InMemoryCost(*entry.method, entry.span->dataSize, entry.size);
  if (!budget_.Allows(cost)) {
    budgetWanted_ = true;
    return nullptr;
  }
  if (entry.folder != nullptr && filesAhead_ >= kFilesAhead) {
    filesWanted_ = true;
    return nullptr;
  }
  if (entry.folder != nullptr) ++filesAhead_;
  ++next_;
  job.state = State::Working;
  if (entry.streamed) {
    // Its pieces are the decoder's own.
    budget_.Reserve(job.share, cost);
    return &job;
  }
  job.packed = budget_.Take(static_cast<std::size_t>(entry.span->dataSize));
  // Deflate no smaller than its entry is stored blocks, joined where they are read: no second
  // buffer is taken from the spares for it (one is made should it be other blocks after all).
  bool joins = entry.method->id == kDeflated && entry.span->dataSize >= entry.size;
  if (!entry.method->stored() && !joins) {
    job.unpacked = budget_.Take(static_cast<std::size_t>(entry.size));
  }
  // Spares stay at their largest, so that no page is faulted twice, while the budget holds
  // them beside the others' shares; else the entry's buffers shrink to it.
  auto beyond = [](const Buffer& buffer, std::uint64_t needed) {
    return buffer.capacity() > needed ? buffer.capacity() - static_cast<std::size_t>(needed) : 0;
  };
  std::size_t kept = cost + beyond(job.packed, entry.span->dataSize) +
                     (entry.method->stored() ? 0 : beyond(job.unpacked, entry.size));
  job.keep = budget_.Fits(kept);
  budget_.Reserve(job.share, job.keep ? kept : cost);
  return &job;
}

Prefetch::State Prefetch::Decode(Job& job, const Decoders& decoders) {
  if (decoders.inflater == nullptr) return State::Failed;
  const PrefetchEntry& entry = job.entry;
  try {
    if (entry.streamed) return Stream(job);
    if (entry.password != nullptr) {
      bool wrong = false;
      job.decoded = DecodeAesInMemory(archive_, *entry.span, *entry.method, entry.size,
                                      *entry.password, decoders, job.packed, job.unpacked, wrong);
      if (wrong) {
        job.decoded = Decoded();
        return State::Failed;
      }
    } else {
      job.decoded = DecodeInMemory(archive_, *entry.span, *entry.method, entry.size, decoders,
                                   job.packed, job.unpacked, {.checksum = true, .keep = job.keep});
    }
    if (!job.decoded.ok) return State::Damaged;
    if (entry.folder != nullptr && WriteAhead(job)) return State::File;
    return State::Bytes;
  } catch (...) {
    // Out of memory here: the run's thread decodes the entry itself.
    job.decoded = Decoded();
    job.file.reset();
    job.written = 0;
    return State::Failed;
  }
}

// A failed write still returns true, and `written` tells how far it came. For 2621440 bytes the
// pieces are 1048576, 1048576 and 524288; if the second fails, `written` is 1048576.
bool Prefetch::WriteAhead(Job& job) {
  auto file = std::make_unique<PendingFile>();
  // No file can be made there: the run's thread finds so again, in its place.
  if (!file->Create(*job.entry.folder)) return false;
  const Decoded& decoded = job.decoded;
  file->Expect(decoded.size);
  // In the pieces the run's thread reports, so that a failed write stops where it would.
  for (std::size_t at = 0; at < decoded.size; at += kWritePiece) {
    std::size_t piece = std::min(kWritePiece, decoded.size - at);
    if (!file->Write(decoded.data + at, piece)) break;
    job.written += piece;
  }
  job.file = std::move(file);
  return true;
}

Prefetch::State Prefetch::Stream(Job& job) {
  const PrefetchEntry& entry = job.entry;
  std::unique_ptr<PendingFile> file;
  if (entry.folder != nullptr) {
    file = std::make_unique<PendingFile>();
    // The run's thread finds so again, in its place.
    if (!file->Create(*entry.folder)) return State::Failed;
  }
  EntrySink sink(nullptr, file.get(), entry.size);
  sink.StopWhen(&passed_[job.place]);
  sink.ShareProgress(&progress_[job.place]);
  std::string why;
  Outcome outcome = ReadFromArchive(archive_, *entry.span, *entry.method, entry.size, sink, why);
  job.decoded.size = static_cast<std::size_t>(entry.size);
  job.decoded.crc = sink.crc();
  job.written = sink.written();
  job.steps = sink.TakeSteps();
  switch (outcome) {
    case Outcome::Ok:
    case Outcome::NotWritten:  // the run fails where the write did
      job.file = std::move(file);
      return State::File;
    case Outcome::Damaged:
      job.decoded.why = why;
      return State::Damaged;
    default:
      return State::Failed;
  }
}

void Prefetch::Settle(Job& job, State state) {
  if (job.entry.streamed) streamed_ += job.written;
  if (state == State::File || state == State::Bytes) ++decoded_;
  if (job.entry.folder != nullptr && !job.file) {
    --filesAhead_;
    FileGone();
  }
  // The most the buffers held: all of this job's at once, before any goes back.
  budget_.Holds(job.share, job.packed.capacity() + job.unpacked.capacity());
  if (state == State::File) {
    // The bytes are in the pending file: the buffers go back at once.
    budget_.Release(job.share);
    BudgetFreed();
    budget_.Give(std::move(job.packed));
    budget_.Give(std::move(job.unpacked));
  } else if (state == State::Bytes) {
    // The buffer the bytes are not in is done with.
    Buffer& done = job.decoded.inPacked ? job.unpacked : job.packed;
    budget_.Shrink(job.share,
                   job.decoded.inPacked ? job.packed.capacity() : job.unpacked.capacity());
    budget_.Give(std::move(done));
    BudgetFreed();
  }
  job.state = state;
  if (job.dropped || state == State::Failed) {
    Release(job);
    if (state == State::Failed) job.state = State::Failed;
  }
}

void Prefetch::Release(Job& job) {
  budget_.Release(job.share);
  BudgetFreed();
  budget_.Give(std::move(job.packed));
  budget_.Give(std::move(job.unpacked));
  if (job.file) {
    --filesAhead_;
    FileGone();
  }
  job.file.reset();  // a pending file the run did not take goes
  job.decoded = Decoded();
  job.written = 0;
  job.steps.clear();
  job.state = State::Gone;
}

void Prefetch::BudgetFreed() {
  if (!budgetWanted_) return;
  budgetWanted_ = false;
  room_.notify_all();
}

void Prefetch::FileGone() {
  if (!filesWanted_ || filesAhead_ > kFilesAhead / 2) return;
  filesWanted_ = false;
  room_.notify_all();
}

}  // namespace unzlib
