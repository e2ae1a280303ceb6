/*
 * Each Put checks the size bound, sums, writes and only then counts a piece. Counted bytes gather
 * in unreported_ until Progress passes them on, so Finish must follow the last Put. After a false
 * return, Failed turns the flags left behind into an outcome.
 */
#include "unzlib/EntrySink.h"

#include <libdeflate.h>

#include <algorithm>

namespace unzlib {

bool EntrySink::Put(const void* data, std::size_t count, bool checksum) {
  // written_ never passes declared_, so this cannot wrap; with 8 of 10 bytes written, a piece of 3
  // is refused whole.
  if (count > declared_ - written_) {
    grown_ = true;
    return false;
  }
  if (checksum) crc_ = static_cast<std::uint32_t>(libdeflate_crc32(crc_, data, count));
  if (file_ != nullptr && data != nullptr && !file_->Write(data, count)) {
    writeFailed_ = true;
    return false;
  }
  written_ += count;
  unreported_ += count;
  if (unreported_ >= kReportEvery) Progress();
  return !Stopped();
}

bool EntrySink::Account(std::size_t count) {
  if (count > declared_ - written_) {
    grown_ = true;
    return false;
  }
  // unreported_ stays untouched, or Progress would report these bytes twice.
  written_ += count;
  return !Stopped();
}

void EntrySink::Finish() {
  if (unreported_ > 0) Progress();
}

bool EntrySink::Restart() {
  crc_ = 0;
  steps_.clear();
  written_ = unreported_ = 0;
  grown_ = writeFailed_ = false;
  return file_ == nullptr || file_->Rewind();
}

Outcome EntrySink::Failed(const std::string& reason, std::string& why) const {
  // why is left as it was here and for a stop.
  if (writeFailed_) return Outcome::NotWritten;
  if (grown_) {
    why = "its data grows past its size";
    return Outcome::Damaged;
  }
  if (Stopped()) return Outcome::Stopped;
  why = reason;
  return Outcome::Damaged;
}

bool EntrySink::Stopped() const {
  if (reporter_ != nullptr) return reporter_->Stopped();
  return stop_ != nullptr && stop_->load(std::memory_order_relaxed);
}

void EntrySink::Progress() {
  if (reporter_ == nullptr) {
    steps_.push_back(unreported_);
    // The running total, where steps_ holds increments.
    if (shared_ != nullptr) shared_->store(written_, std::memory_order_release);
  } else {
    reporter_->Report(kUnzAdvance, "", 0,
                      static_cast<std::int32_t>(std::min<std::uint64_t>(unreported_, 0x7FFFFFFF)));
  }
  unreported_ = 0;
}

}  // namespace unzlib
