#include <algorithm>
#include <cstring>

#include "zip/ZipArch.h"

namespace zip {
namespace {

// A block is made for this much at least, and at most for this much beyond what was asked:
// a directory's own size may lie.
constexpr std::size_t kSmallestBlock = 64 << 10;
constexpr std::size_t kLargestHint = 64 << 20;

}  // namespace

void EntryList::Reserve(std::size_t records, std::size_t bytes) {
  records_.reserve(records);
  if (bytes > left_) {
    AddBlock(std::clamp(bytes, kSmallestBlock, kLargestHint));
  }
}

void EntryList::AddBlock(std::size_t size) {
  blocks_.reserve(blocks_.size() + 1);
  blocks_.push_back({static_cast<char*>(os::AllocateLarge(size)), size});
  free_ = blocks_.back().data;
  left_ = lastBlock_ = size;
}

void EntryList::clear() {
  Records().swap(records_);
  for (const Block& block : blocks_) os::FreeLarge(block.data, block.size);
  blocks_.clear();
  free_ = nullptr;
  left_ = lastBlock_ = 0;
}

char* EntryList::Keep(std::size_t size) {
  if (size > left_) {
    // Blocks grow with the list: few of them, whatever its size.
    AddBlock(std::max({size, kSmallestBlock, std::min(kLargestHint, lastBlock_ * 2)}));
  }
  char* room = free_;
  free_ += size;
  left_ -= size;
  return room;
}

std::string_view EntryList::KeepText(std::string_view text) {
  if (text.empty()) return {};
  char* room = Keep(text.size());
  std::memcpy(room, text.data(), text.size());
  return {room, text.size()};
}

}  // namespace zip
