// The library's side of the callback: every report and question goes to the component through
// one record, on the calling thread.
#pragma once

#include <cstdint>
#include <string>

#include "abi/UnzCallback.h"

namespace unzlib {

class Reporter {
 public:
  Reporter(UnzipCallbackRoutine routine, void* caller, bool verbose)
      : routine_(routine), caller_(caller), verbose_(verbose) {}

  // A record with the action, the text (cut to fit) and the two words filled in.
  UnzipCallbackRecord Record(std::int32_t action, const std::string& text = "",
                             std::int32_t aux = 0, std::int32_t size = 0) const;
  // Hands the record to the component; the component's answer stays in it. Once the
  // component has answered -1 the run is to stop, and every later call answers so too.
  void Call(UnzipCallbackRecord& record);
  bool Stopped() const { return stopped_; }

  // The run's reports.
  void Report(std::int32_t action, const std::string& text = "", std::int32_t aux = 0,
              std::int32_t size = 0);
  void Message(std::int32_t code, const std::string& text) { Report(kUnzMessage, text, code); }
  // A progress note, given only when the caller asked for detailed messages.
  void Note(const std::string& text) {
    if (verbose_) Report(kUnzMessage, text, 0);
  }

 private:
  UnzipCallbackRoutine routine_;
  void* caller_;
  bool verbose_;
  bool stopped_ = false;
};

// Text of at most the record's room, cut where a UTF-8 character begins.
std::string CutToRecord(const std::string& text);

}  // namespace unzlib
