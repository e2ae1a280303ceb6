// Runs the unzip library through its C interface, with a callback that records every call and
// answers as a test tells it to.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "abi/UnzLib.h"
#include "unzlib/Extraction.h"

extern "C" {
std::int32_t UNZ_CALLCONV UnzLibExec(void* block);
std::int32_t UNZ_CALLCONV GetUnzLibVersion();
}

namespace testing_support {

// A copy of the record's fields as they arrived; what the answer then writes into the record does
// not show here.
struct LibraryCall {
  std::int32_t action;
  std::string text;
  std::int32_t aux;
  std::int32_t size;
  bool operator==(const LibraryCall&) const = default;
};

// Found by argument-dependent lookup, so it must stay in this namespace for a failed comparison to
// print the call readably.
inline std::ostream& operator<<(std::ostream& out, const LibraryCall& call) {
  return out << "{" << call.action << ", \"" << call.text << "\", " << call.aux << ", " << call.size
             << "}";
}

// The block points back into this object (Caller, and after Prepare the strings and records), so a
// copied or moved run would still send its calls to the old one. Returning a new one by value is
// fine, as it is built in place.
class LibraryRun {
 public:
  using Answer = std::function<std::int32_t(UnzipCallbackRecord&)>;

  LibraryRun(const std::string& archive, const std::string& root,
             std::vector<std::string> specs = {"*.*"})
      : archive_(archive), root_(root), specs_(std::move(specs)) {
    // Zeroed first, so every flag starts off and a test sets just those it needs before running.
    std::memset(&block, 0, sizeof block);
    block.Header.Caller = this;
    block.Header.CallerVersion = 160;
    block.Header.CallbackRoutine = &LibraryRun::Callback;
    block.Header.Reserved40 = -1;
    block.PasswordRequests = 1;
    block.CheckValue = kUnzCheckValue;
  }

  std::int32_t Exec() {
    Prepare();
    return UnzLibExec(&block);
  }

  // A run with other limits, through the library's own seam; it tells how the run went.
  struct Shape {
    std::int32_t result;
    std::size_t folderReads;
    std::size_t peakBuffered;
    std::size_t directoryKept;
    unsigned workers;
    std::size_t folderOpens;
    std::size_t lookUps;
    std::uint64_t streamed;
    std::size_t decodedAhead;
    std::size_t workerWaits;
  };
  // Goes round UnzLibExec because the figures must be read while the Extraction still exists. The
  // values fill Shape by position, and neighbours of one type would swap unnoticed: keep both
  // orders alike.
  Shape ExecWith(unzlib::Limits limits) {
    Prepare();
    unzlib::Extraction run(block, limits);
    std::int32_t result = run.Run();
    return {result,
            run.folderReads(),
            run.peakBuffered(),
            run.directoryKept(),
            run.workers(),
            run.folderOpens(),
            run.lookUps(),
            run.streamed(),
            run.decodedAhead(),
            run.workerWaits()};
  }

  // The calls of one action, or all of them but progress.
  std::vector<LibraryCall> Of(std::int32_t action) const {
    std::vector<LibraryCall> chosen;
    for (const LibraryCall& call : calls) {
      if (call.action == action) chosen.push_back(call);
    }
    return chosen;
  }
  std::vector<std::int32_t> Actions() const {
    std::vector<std::int32_t> actions;
    for (const LibraryCall& call : calls) actions.push_back(call.action);
    return actions;
  }

  UnzipParamBlock block;
  std::string password;
  std::vector<LibraryCall> calls;
  Answer answer;

 private:
  static std::int32_t UNZ_CALLCONV Callback(UnzipCallbackRecord* record) {
    auto* run = static_cast<LibraryRun*>(record->Caller);
    // Recorded before the answer runs, so an answer that counts calls includes the present one: at
    // the first password request Of(kUnzPassword).size() is 1. The length is capped at 512 in case
    // no terminator is found.
    run->calls.push_back({record->ActionCode,
                          std::string(record->TextBuffer, strnlen(record->TextBuffer, 512)),
                          record->AuxValue, record->SizeValue});
    return run->answer ? run->answer(*record) : 0;
  }

  // Run before each execution, since a test may assign the password after construction and so move
  // its buffer.
  void Prepare() {
    records_.clear();
    for (std::string& spec : specs_) {
      FileSpecRecord record{};
      record.Spec = spec.data();
      records_.push_back(record);
    }
    block.Header.ArchiveName = archive_.data();
    block.Header.PasswordText = password.data();
    block.Header.SpecCount = static_cast<std::int32_t>(records_.size());
    // Taken after the loop, as push_back may move the records.
    block.SpecRecords = records_.empty() ? nullptr : records_.data();
    block.RootFolder = root_.data();
    // A second run of the same object starts with an empty log.
    calls.clear();
  }

  std::string archive_;
  std::string root_;
  std::vector<std::string> specs_;
  std::vector<FileSpecRecord> records_;
};

}  // namespace testing_support
