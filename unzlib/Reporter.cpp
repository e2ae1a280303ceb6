/*
 * Packs each report into a callback record, passes it to the component's routine and remembers an
 * answer of -1 as the wish to stop.
 */
#include "unzlib/Reporter.h"

#include "os/TextCut.h"

#include <cstring>

namespace unzlib {

std::string CutToRecord(const std::string& text) {
  return os::CutOnCharacter(text, sizeof(UnzipCallbackRecord::TextBuffer) - 1);
}

UnzipCallbackRecord Reporter::Record(std::int32_t action, const std::string& text, std::int32_t aux,
                                     std::int32_t size) const {
  UnzipCallbackRecord record;
  // Zeroing the record also ends its text: CutToRecord leaves at least the last byte of the buffer
  // free.
  std::memset(&record, 0, sizeof record);
  record.Caller = caller_;
  record.ActionCode = action;
  record.AuxValue = aux;
  record.SizeValue = size;
  std::string cut = CutToRecord(text);
  std::memcpy(record.TextBuffer, cut.data(), cut.size());
  return record;
}

void Reporter::Call(UnzipCallbackRecord& record) {
  if (routine_ == nullptr) return;
  // The flag is never cleared, and it does not hold back later calls; callers ask Stopped().
  if (routine_(&record) == -1) stopped_ = true;
}

void Reporter::Report(std::int32_t action, const std::string& text, std::int32_t aux,
                      std::int32_t size) {
  UnzipCallbackRecord record = Record(action, text, aux, size);
  Call(record);
}

}  // namespace unzlib
