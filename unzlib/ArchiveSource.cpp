/*
 * Answers libzip's commands over one virtual file made of two pieces: the open file's bytes from
 * shift_ on, then the directory in memory. Callback keeps the position at_, which opening resets,
 * seeking moves and Read advances. Failures are left in error_, which libzip fetches with a
 * command of its own.
 */
#include "unzlib/ArchiveSource.h"

#include <algorithm>
#include <cstring>

#include "abi/ZipFormat.h"

namespace unzlib {

zip_source_t* ArchiveSource::Create(zip_error_t* error) {
  zip_error_init(&error_);
  return zip_source_function_create(&ArchiveSource::Callback, this, error);
}

void ArchiveSource::Confine(std::uint64_t start, std::uint64_t end) {
  confined_ = true;
  firstRead_ = true;
  strayed_ = false;
  start_ = start;
  end_ = end;
}

zip_int64_t ArchiveSource::Read(void* data, zip_uint64_t length) {
  // The inner min keeps the subtraction from wrapping when at_ is past the end; the count is then
  // 0, which libzip takes as the end.
  std::uint64_t count = std::min<std::uint64_t>(length, size_ - std::min(at_, size_));
  std::uint64_t from = shift_ + at_;
  if (confined_) {
    // libzip reads the local header's fields first, at its own offset.
    std::uint64_t firstEnd = std::min(end_, start_ + std::uint64_t{zipformat::kLocalHeaderSize});
    // A position equal to end_ is allowed after the first read and yields 0 bytes. With [100,
    // 500), a read of 64 at 480 gives 20, and one at 501 fails.
    bool inside = from >= start_ && from <= end_ && (!firstRead_ || from < firstEnd);
    firstRead_ = false;
    if (!inside) {
      strayed_ = true;
      zip_error_set(&error_, ZIP_ER_INCONS, 0);
      return -1;
    }
    count = std::min(count, end_ - from);
  }
  auto* into = static_cast<std::uint8_t*>(data);
  // From the file up to the directory, then from the directory kept.
  std::uint64_t fromFile = at_ < kept_ ? std::min(count, kept_ - at_) : 0;
  if (fromFile > 0 && !ReadAt(file_, from, into, static_cast<std::size_t>(fromFile))) {
    zip_error_set(&error_, ZIP_ER_READ, 0);
    return -1;
  }
  // With kept_ 1000, at_ 990 and count 30, 10 bytes come from the file and 20 from the directory's
  // start.
  if (count > fromFile) {
    std::memcpy(into + fromFile, directory_.data() + (at_ + fromFile - kept_),
                static_cast<std::size_t>(count - fromFile));
  }
  at_ += count;
  return static_cast<zip_int64_t>(count);
}

zip_int64_t ArchiveSource::Callback(void* self, void* data, zip_uint64_t length,
                                    zip_source_cmd_t command) {
  auto& source = *static_cast<ArchiveSource*>(self);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      source.at_ = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return source.Read(data, length);
    case ZIP_SOURCE_CLOSE:
    // Nothing is released, since the file and this object belong to the caller.
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) return -1;
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = source.size_;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source.error_, data, length);
    case ZIP_SOURCE_SEEK: {
      zip_int64_t to =
          zip_source_seek_compute_offset(source.at_, source.size_, data, length, &source.error_);
      // A refused seek leaves the position as it was.
      if (to < 0) return -1;
      source.at_ = static_cast<std::uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(source.at_);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
          ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&source.error_, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace unzlib
