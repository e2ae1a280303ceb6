#include "unzlib/Extraction.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "abi/UnzCodes.h"
#include "unzlib/AesReader.h"
#include "unzlib/LibzipReader.h"
#include "unzlib/MethodNames.h"
#include "unzlib/Names.h"
#include "unzlib/Processors.h"

namespace unzlib {
namespace {

// The Unix file type in an entry's external attributes, as zip keeps it on every system.
constexpr zip_uint32_t kUnixTypeMask = 0170000;
// Compared after the upper 16 bits of the attributes are masked: a link with mode 0120777 gives
// 0120000, a regular file with mode 0100644 gives 0100000.
constexpr zip_uint32_t kUnixLink = 0120000;

bool IsSet(std::int32_t flag) {
  return flag != 0;
}

// The callback's figures are signed 32-bit: 3221225472 bytes are given as 2147483647, not as a
// negative number.
std::int32_t Clamp32(std::uint64_t value) {
  return static_cast<std::int32_t>(std::min<std::uint64_t>(value, 0x7FFFFFFF));
}

// a + b, or the largest figure when the sum would wrap.
std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  // The test subtracts instead of adding, so it cannot wrap itself: for a = 10 and b = kLargest -
  // 4, b is more than kLargest - 10 and the result is kLargest, where a plain sum would be 5.
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  return b > kLargest - a ? kLargest : a + b;
}

std::string TextOf(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

// Bytes decoded whole go into the sink in the pieces progress is reported in; without data
// they are in the pending file already.
Outcome PutInPieces(EntrySink& sink, const std::uint8_t* data, std::size_t size, bool checksum,
                    std::string& why) {
  // An entry of 2.5 MiB goes in as 1 MiB, 1 MiB and 0.5 MiB, and the sink can stop the run between
  // them. An empty entry makes no Put and is Ok. Without data, `checksum` must be false, as there
  // is nothing to sum.
  for (std::size_t at = 0; at < size; at += kReportEvery) {
    std::size_t piece = std::min(kReportEvery, size - at);
    if (!sink.Put(data != nullptr ? data + at : nullptr, piece, checksum)) {
      return sink.Failed("", why);
    }
  }
  return Outcome::Ok;
}

// Bytes a worker put in the pending file (or only checked): in the steps a streamed entry's
// progress came in, and the rest; without steps (an entry decoded whole, or under one
// step) in the pieces of PutInPieces.
Outcome PutInSteps(EntrySink& sink, const std::vector<std::uint64_t>& steps, std::uint64_t written,
                   std::uint64_t reported, std::string& why) {
  // What the run's thread reported while the worker streamed is counted, not reported again.
  reported = std::min(reported, written);
  if (reported > 0 && !sink.Account(static_cast<std::size_t>(reported))) {
    return sink.Failed("", why);
  }
  if (steps.empty()) {
    return PutInPieces(sink, nullptr, static_cast<std::size_t>(written - reported), false, why);
  }
  std::uint64_t left = written - reported;
  std::uint64_t skip = reported;
  for (std::uint64_t step : steps) {
    std::uint64_t skipped = std::min(step, skip);
    skip -= skipped;
    step = std::min(step - skipped, left);
    if (step == 0) continue;
    if (!sink.Put(nullptr, static_cast<std::size_t>(step), false)) return sink.Failed("", why);
    left -= step;
  }
  if (left > 0 && !sink.Put(nullptr, static_cast<std::size_t>(left), false)) {
    return sink.Failed("", why);
  }
  return Outcome::Ok;
}

}  // namespace

Extraction::Extraction(const UnzipParamBlock& block, Limits limits)
    : block_(block),
      limits_(limits),
      reporter_(block.Header.CallbackRoutine, block.Header.Caller,
                IsSet(block.Header.VerboseFlag) || IsSet(block.Header.TraceFlag)),
      test_(IsSet(block.Header.TestFlag)),
      passwords_(reporter_, TextOf(block.Header.PasswordText), block.PasswordRequests) {
  // A null record list or a null pattern is passed over. When no pattern remains, specs_ is empty,
  // which Choose takes as a wish for every entry.
  for (std::int32_t i = 0; i < block.Header.SpecCount && block.SpecRecords != nullptr; ++i) {
    if (block.SpecRecords[i].Spec != nullptr) specs_.emplace_back(block.SpecRecords[i].Spec);
  }
  archiveName_ = TextOf(block.Header.ArchiveName);
}

// The body runs before the members are destroyed, so the archive handle and source_, which libzip
// reads through, are still there when zip_ is discarded. zip_discard closes without writing
// anything back.
Extraction::~Extraction() {
  if (zip_ != nullptr) zip_discard(zip_);
  if (decoders_.inflater != nullptr) libdeflate_free_decompressor(decoders_.inflater);
}

bool Extraction::Open() {
  std::string native = ResolveLetterCase(NativePath(archiveName_));
  archive_ = OpenForReading(native);
  if (!archive_.valid()) {
    reporter_.Message(kArchiveNotOpened, archiveName_ + ": the archive cannot be opened");
    return false;
  }
  layout_ = ReadLayout(archive_);
  // libzip reads the same open file, from where the archive itself begins.
  zip_error_t error;
  zip_error_init(&error);
  if (layout_.found) {
    source_ = std::make_unique<ArchiveSource>(archive_, layout_.shift, layout_.directoryOffset,
                                              layout_.directory);
    zip_source_t* source = source_->Create(&error);
    if (source != nullptr) {
      zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
      // libzip takes over the source only when opening succeeds; after a failure it is still ours
      // to free. After a success zip_ owns it, and freeing it here as well would release it twice.
      if (zip_ == nullptr) zip_source_free(source);
    }
  }
  if (zip_ == nullptr || !layout_.found) {
    // Without a directory of its own reading libzip was never asked: it has no reason to give.
    std::string why = layout_.found ? zip_error_strerror(&error)
                                    : "no end record and central directory that can be walked";
    reporter_.Message(kNotAnArchive,
                      archiveName_ + ": not a zip archive, or a damaged one (" + why + ")");
    zip_error_fini(&error);
    return false;
  }
  // Must come before anything is chosen: from here on an entry's index is used both for libzip and
  // for layout_.entries.
  if (!SameView()) {
    reporter_.Message(kNotAnArchive, archiveName_ +
                                         ": the archive holds two directories that disagree; "
                                         "nothing is extracted");
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  std::string root = block_.RootFolder != nullptr ? TextOf(block_.RootFolder) : std::string();
  if (root.empty()) root = ".";
  root_ = OpenRoot(ResolveLetterCase(NativePath(root)));
  if (!root_.valid()) {
    reporter_.Message(kTargetNotOpened, root + ": the target folder cannot be opened");
    return false;
  }
  decoders_.inflater = libdeflate_alloc_decompressor();
  return decoders_.inflater != nullptr;
}

bool Extraction::SameView() const {
  zip_int64_t count = zip_get_num_entries(zip_, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) != layout_.entries.size()) return false;
  for (std::size_t i = 0; i < layout_.entries.size(); ++i) {
    const EntrySpan& span = layout_.entries[i];
    zip_stat_t stat;
    if (zip_stat_index(zip_, i, ZIP_FL_ENC_RAW, &stat) != 0) return false;
    if ((stat.valid & ZIP_STAT_NAME) == 0 || span.name != stat.name) return false;
    // An entry the library refuses is never read through libzip: its record was set aside.
    if (!span.sound) continue;
    constexpr zip_uint64_t kFigures = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    if ((stat.valid & kFigures) != kFigures || span.size != stat.size ||
        span.dataSize != stat.comp_size ||
        ((stat.valid & ZIP_STAT_CRC) != 0 && span.crc != stat.crc)) {
      return false;
    }
  }
  return true;
}

std::int32_t Extraction::Run() {
  if (Open()) {
    std::int32_t files = 0;
    std::uint64_t bytes = 0;
    std::vector<ChosenEntry> chosen = Choose(files, bytes);
    reporter_.Note("UNZLIB: " + archiveName_ + ": " + std::to_string(layout_.entries.size()) +
                   " entries");
    reporter_.Report(kUnzEntryTotal, "", 0, files);
    reporter_.Report(kUnzByteTotal, "", 0, Clamp32(bytes));
    StartWorkers(chosen);
    for (const ChosenEntry& entry : chosen) {
      if (reporter_.Stopped()) break;
      Entry(entry);
      if (prefetch_) prefetch_->Done(entry.place);
    }
    // A stop leaves the workers with at most the entry in their hands.
    if (prefetch_) {
      prefetch_->Stop();
      prefetchPeak_ = prefetch_->peakBuffered();
      streamed_ = prefetch_->streamed();
      decodedAhead_ = prefetch_->decoded();
      workerWaits_ = prefetch_->waits();
    }
    prefetch_.reset();
  }
  reporter_.Report(kUnzRunEnd);
  return count_;
}

std::vector<ChosenEntry> Extraction::Choose(std::int32_t& files, std::uint64_t& bytes) const {
  std::vector<ChosenEntry> chosen;
  zip_int64_t n = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    ChosenEntry entry;
    entry.index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(zip_, entry.index, ZIP_FL_ENC_STRICT);
    if (name == nullptr) continue;
    entry.name = name;
    // A name of UTF-8 without its flag (Unix and macOS zippers) is taken as written, not from
    // the OEM code page.
    if (i < static_cast<zip_int64_t>(layout_.entries.size()) && layout_.entries[i].utf8Name) {
      entry.name = layout_.entries[i].name;
    }
    bool wanted = specs_.empty();
    for (const std::string& spec : specs_) wanted = wanted || MatchesSpec(entry.name, spec);
    // An entry libzip cannot tell about is passed over.
    if (!wanted || zip_stat_index(zip_, entry.index, 0, &entry.stat) != 0) continue;
    entry.place = chosen.size();
    entry.folder = !entry.name.empty() && entry.name.back() == '/';
    entry.safe = SplitEntryName(entry.name, entry.path, entry.unsafe);
    entry.span = entry.index < layout_.entries.size() ? &layout_.entries[entry.index] : nullptr;
    entry.encrypted = entry.stat.encryption_method != ZIP_EM_NONE;
    entry.crcKept = entry.span == nullptr || entry.span->aesVersion != 2;
    entry.method = entry.span != nullptr ? entry.span->method : entry.stat.comp_method;
    const Method* method = MethodOf(entry.method);
    if (entry.span != nullptr && entry.span->sound && !entry.encrypted && method != nullptr &&
        SaturatingSum(entry.stat.comp_size, entry.stat.size) <= limits_.memoryBound) {
      entry.inMemory = method;
    }
    if (!entry.name.empty() && !entry.folder) {
      ++files;
      bytes = SaturatingSum(bytes, entry.stat.size);
    }
    chosen.push_back(std::move(entry));
  }
  return chosen;
}

void Extraction::StartWorkers(const std::vector<ChosenEntry>& chosen) {
  // One worker per processor: the caller's thread mostly waits for them, which is no work. On
  // one processor the caller's thread does all.
  unsigned threads = limits_.threads;
  if (threads == 0) {
    unsigned processors = std::clamp(UsableProcessors(), 1u, kMaxThreads);
    threads = processors < 2 ? 1 : processors + 1;
  }
  threads = std::min(threads, kMaxThreads + 1);
  if (threads < 2) return;
  std::vector<PrefetchEntry> entries(chosen.size());
  for (const ChosenEntry& entry : chosen) {
    if (entry.name.empty() || entry.folder) continue;
    // Written ahead in the target folder: a file of a folder the run's thread makes when it
    // comes to the entry takes its name there at the commit.
    const Folder* folder = !test_ && entry.safe ? &root_ : nullptr;
    // A tiny file costs the file system more than its bytes: one written ahead is worth a
    // worker's hand-over whatever its size; bytes handed over only from a size on.
    if (folder == nullptr && entry.stat.size < kPrefetchFrom) continue;
    if (entry.inMemory != nullptr) {
      entries[entry.place] = {entry.span, entry.inMemory, entry.stat.size, folder};
      continue;
    }
    // WinZip AES held whole, with the caller's password.
    const Method* own = MethodOf(entry.method);
    if (entry.encrypted && entry.span != nullptr && entry.span->sound &&
        entry.span->aesVersion != 0 && own != nullptr && !passwords_.callerPassword().empty() &&
        SaturatingSum(entry.stat.comp_size, entry.stat.size) <= limits_.memoryBound) {
      entries[entry.place] = {entry.span, own,   entry.stat.size,
                              folder,     false, &passwords_.callerPassword()};
      continue;
    }
    // Too large to be held whole: streamed by a worker into its pending file, or into its CRC
    // when the run tests; where the run's thread must make its folder first, it streams it.
    const Method* method = MethodOf(entry.method);
    if (entry.span == nullptr || !entry.span->sound || entry.encrypted || method == nullptr ||
        StreamCost(*method) == kStateOfTheData || (folder == nullptr && !test_)) {
      continue;
    }
    entries[entry.place] = {entry.span, method, entry.stat.size, folder, true};
  }
  // The caller's thread writes while the others decode.
  prefetch_ =
      std::make_unique<Prefetch>(archive_, std::move(entries), threads - 1, limits_.prefetchBudget);
  workers_ = prefetch_->workers();
  if (workers_ == 0) prefetch_.reset();
}

bool Extraction::OnRootsFileSystem(const Folder& folder) {
  if (!lastInto_.valid() || lastInto_.native() != folder.native()) {
    lastInto_ = folder;
    lastIntoOnRoot_ = OnOneFileSystem(root_, folder);
  }
  return lastIntoOnRoot_;
}

std::size_t Extraction::peakBuffered() const {
  // The two peaks need not fall at the same moment, so the sum is an upper bound. The workers'
  // part is added only when Run has gone through its entries.
  return peakBuffered_ + prefetchPeak_;
}

// The skip code also serves as the message's code. The two ranges do not meet: skip codes run from
// 1 to 11, while message codes are 0 or 20 and up.
void Extraction::Skip(const std::string& name, SkipCode code, const std::string& why, bool error) {
  reporter_.Report(kUnzSkipped, name, code, code);
  if (error) {
    reporter_.Message(code, name + ": " + why);
  } else {
    reporter_.Note(name + ": " + why);
  }
}

void Extraction::Entry(const ChosenEntry& entry) {
  if (entry.folder && entry.safe) return FolderEntry(entry);
  if (!Screen(entry)) return;
  Target target;
  if (!test_ && !Decide(entry, target)) return;
  // A worker may have the entry's bytes, or its pending file written already. While one
  // streams it, its progress is reported as it comes, and a stop reaches it within a piece.
  Handover handover;
  if (prefetch_) {
    handover = prefetch_->Take(entry.place, [this](std::uint64_t bytes) {
      reporter_.Report(kUnzAdvance, "", 0,
                       static_cast<std::int32_t>(std::min<std::uint64_t>(bytes, 0x7FFFFFFF)));
      return !reporter_.Stopped();
    });
  }
  std::unique_ptr<PendingFile> file = std::move(handover.file);
  if (file) {
    if (OnRootsFileSystem(target.folder)) {
      file->GoesInto(target.folder);
    } else {
      // Its folder is another file system's (one mounted inside the target): the file
      // written ahead cannot move there by name, and the run's thread writes it itself.
      file.reset();
      handover = Handover();
    }
  }
  if (!file) {
    file = std::make_unique<PendingFile>();
    if (!test_ && !file->Create(target.folder)) {
      return Skip(entry.name, kSkipNotWritten, "no file can be written in its folder", true);
    }
  }
  EntrySink sink(&reporter_, test_ ? nullptr : file.get(), entry.stat.size);
  std::string why;
  Outcome outcome = Obtain(entry, handover, sink, why);
  Commit(entry, target, outcome, sink, *file, why);
}

void Extraction::FolderEntry(const ChosenEntry& entry) {
  // A folder entry makes its folder when folders are kept; it counts as no file.
  if (!IsSet(block_.Header.DirNamesFlag) || test_) return;
  std::string why;
  Folder made = OpenFolders(root_, entry.path.folders, true, names_, why);
  if (!made.valid()) Skip(entry.name, kSkipNotWritten, why, true);
}

bool Extraction::Screen(const ChosenEntry& entry) {
  const std::string& name = entry.name;
  reporter_.Report(kUnzEntryStart, name, 0, Clamp32(entry.stat.size));
  if (reporter_.Stopped()) return false;
  if (!entry.safe) {
    Skip(name, kSkipUnsafeName, entry.unsafe + "; it is not extracted", true);
    return false;
  }
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip_, entry.index, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixTypeMask) == kUnixLink) {
    Skip(name, kSkipLink, "a link entry; links are not extracted", true);
    return false;
  }
  if (entry.span == nullptr || !entry.span->sound) {
    Skip(name, kSkipDamaged,
         "its data overlaps another entry or the directory, or its header is missing", true);
    return false;
  }
  bool methodSupported =
      MethodOf(entry.method) != nullptr || zip_compression_method_supported(entry.method, 0) != 0;
  const bool strong = (entry.span->flags & zipformat::kFlagStrongEncryption) != 0;
  if (!methodSupported || strong ||
      (entry.encrypted && !zip_encryption_method_supported(entry.stat.encryption_method, 0))) {
    Skip(name, kSkipUnsupported,
         UnsupportedReason(entry.method, methodSupported, entry.stat.encryption_method, strong),
         true);
    return false;
  }
  if (entry.encrypted && passwords_.cancelled()) {
    Skip(name, kSkipCancelled, "encrypted; passwords were cancelled", false);
    return false;
  }
  return true;
}

bool Extraction::Decide(const ChosenEntry& entry, Target& target) {
  const std::string& name = entry.name;
  std::string why;
  static const std::vector<std::string> kNone;
  const std::vector<std::string>& folders =
      IsSet(block_.Header.DirNamesFlag) ? entry.path.folders : kNone;
  if (!lastFolder_.valid() || folders != lastFolders_) {
    ++folderOpens_;
    lastFolder_ = OpenFolders(root_, folders, true, names_, why);
    lastFolders_ = folders;
  }
  if (!lastFolder_.valid()) {
    Skip(name, kSkipNotWritten, why, true);
    return false;
  }
  target.name = names_.In(lastFolder_, entry.path.file);
  // A name the folder does not hold is no file there: the system need not be asked.
  Existing existing;
  if (names_.Holds(lastFolder_, target.name)) {
    ++lookUps_;
    existing = LookUp(lastFolder_, target.name);
  }
  target.folder = lastFolder_;  // with its identity, asked once
  // What stands there goes only when it was there and the run may replace it.
  target.replace = existing.exists;
  if (existing.folder) {
    Skip(name, kSkipNotWritten, "a folder of that name is in the way", true);
    return false;
  }
  const zip_stat_t& stat = entry.stat;
  bool newer = (stat.valid & ZIP_STAT_MTIME) != 0 && stat.mtime > existing.modified + 1;
  bool freshen = IsSet(block_.Header.FreshenFlag);
  bool update = IsSet(block_.Header.UpdateFlag);
  if (freshen && !existing.exists) {
    Skip(name, kSkipNotThere, "not there to be freshened", false);
    return false;
  }
  if ((freshen || update) && existing.exists && !newer) {
    Skip(name, kSkipNotNewer, "the file there is not older", false);
    return false;
  }
  if (existing.exists && !freshen && !update && !IsSet(block_.Header.OverwriteFlag)) {
    std::int32_t aux = (newer ? 0x10000 : 0) | static_cast<std::int32_t>(entry.index & 0xFFFF);
    UnzipCallbackRecord question = reporter_.Record(kUnzOverwrite, name, aux, 0);
    reporter_.Call(question);
    if (reporter_.Stopped()) return false;
    if ((question.SizeValue & 0xFF) == 0) {
      Skip(name, kSkipExists, "a file of that name is there and is kept", false);
      return false;
    }
  }
  return true;
}

Outcome Extraction::Obtain(const ChosenEntry& entry, Handover& handover, EntrySink& sink,
                           std::string& why) {
  const EntrySpan& span = *entry.span;
  Outcome outcome;
  const Method* method = MethodOf(entry.method);
  if (handover.kind != Handover::Kind::None) {
    outcome = TakeOver(handover, sink, why);
  } else if (entry.encrypted) {
    outcome = passwords_.Read(entry.name, sink, [&](const char* password) {
      // WinZip AES of a method of the library's own: decrypted and checked here, in bulk;
      // held whole where it fits the bound.
      if (span.aesVersion != 0 && method != nullptr) {
        if (SaturatingSum(entry.stat.comp_size, entry.stat.size) > limits_.memoryBound) {
          return ReadAesEntry(archive_, span, *method, entry.stat.size, password, sink, why);
        }
        bool wrong = false;
        Decoded own = DecodeAesInMemory(archive_, span, *method, entry.stat.size, password,
                                        decoders_, packed_, unpacked_, wrong);
        peakBuffered_ = std::max(peakBuffered_, packed_.capacity() + unpacked_.capacity());
        if (wrong) return Outcome::WrongPassword;
        if (!own.ok) return sink.Failed(own.why, why);
        sink.Expect(own.size);
        Outcome put = PutInPieces(sink, own.data, own.size, false, why);
        sink.SetCrc(own.crc);
        return put;
      }
      return ReadThroughLibzip(zip_, *source_, entry.index, span, password, method, sink, why);
    });
  } else if (entry.inMemory != nullptr) {
    outcome = ReadInMemory(entry, sink, why);
  } else if (method != nullptr) {
    outcome = ReadFromArchive(archive_, span, *method, entry.stat.size, sink, why);
  } else {
    outcome = ReadThroughLibzip(zip_, *source_, entry.index, span, nullptr, nullptr, sink, why);
  }
  if (outcome == Outcome::Ok && entry.crcKept && (entry.stat.valid & ZIP_STAT_CRC) != 0 &&
      sink.crc() != entry.stat.crc) {
    outcome = Outcome::CrcMismatch;
  }
  return outcome;
}

Outcome Extraction::TakeOver(const Handover& handover, EntrySink& sink, std::string& why) {
  switch (handover.kind) {
    case Handover::Kind::Damaged: {
      // What a streamed entry gave before its damage is reported as the run's thread would.
      Outcome outcome = PutInSteps(sink, handover.steps, handover.written, handover.reported, why);
      if (outcome != Outcome::Ok) return outcome;
      why = handover.why;
      return Outcome::Damaged;
    }
    case Handover::Kind::Bytes: {
      sink.Expect(handover.size);
      Outcome outcome = PutInPieces(sink, handover.data, handover.size, false, why);
      sink.SetCrc(handover.crc);
      return outcome;
    }
    case Handover::Kind::File: {
      // In the file up to where its write failed, if it did: the run fails there too.
      std::uint64_t whole = std::min<std::uint64_t>(handover.written, handover.size);
      Outcome outcome = PutInSteps(sink, handover.steps, whole, handover.reported, why);
      if (outcome != Outcome::Ok) return outcome;
      if (whole < handover.size) {
        sink.SetWriteFailed();
        return Outcome::NotWritten;
      }
      sink.SetCrc(handover.crc);
      return Outcome::Ok;
    }
    case Handover::Kind::None:
      break;
  }
  return Outcome::Ok;
}

Outcome Extraction::ReadInMemory(const ChosenEntry& entry, EntrySink& sink, std::string& why) {
  // The buffers stay at their largest while both fit the bound together: entries of varying
  // sizes fault no page twice.
  const Method& method = *entry.inMemory;
  std::size_t packedSize = static_cast<std::size_t>(entry.span->dataSize);
  std::size_t unpackedSize = method.stored() ? 0 : static_cast<std::size_t>(entry.stat.size);
  bool keep =
      std::max(packed_.capacity(), packedSize) + std::max(unpacked_.capacity(), unpackedSize) <=
      limits_.memoryBound;
  Decoded own = DecodeInMemory(archive_, *entry.span, method, entry.stat.size, decoders_, packed_,
                               unpacked_, {.keep = keep});
  peakBuffered_ = std::max(peakBuffered_, packed_.capacity() + unpacked_.capacity() +
                                              DecoderStateFor(method, entry.stat.size));
  if (!own.ok) {
    why = own.why;
    return Outcome::Damaged;
  }
  sink.Expect(own.size);
  return PutInPieces(sink, own.data, own.size, true, why);
}

void Extraction::Commit(const ChosenEntry& entry, const Target& target, Outcome outcome,
                        EntrySink& sink, PendingFile& file, const std::string& why) {
  const std::string& name = entry.name;
  switch (outcome) {
    case Outcome::Stopped:
      return;
    case Outcome::WrongPassword:
      if (passwords_.cancelled())
        return Skip(name, kSkipCancelled, "passwords were cancelled", false);
      return Skip(name, kSkipPassword, "encrypted, and no right password was given", true);
    case Outcome::Damaged:
      if (IsMemoryReason(why)) return Skip(name, kSkipNoMemory, why, true);
      return Skip(name, kSkipDamaged, why, true);
    case Outcome::NotWritten:
      return Skip(name, kSkipNotWritten, "the file cannot be written (is the disk full?)", true);
    case Outcome::CrcMismatch: {
      UnzipCallbackRecord question =
          reporter_.Record(kUnzCrcError, name, static_cast<std::int32_t>(sink.crc()),
                           static_cast<std::int32_t>(entry.stat.crc));
      reporter_.Call(question);
      if (reporter_.Stopped()) return;
      if (test_ || question.AuxValue != kUnzCrcKeep) {
        return Skip(name, kSkipCrc, "its data fails the CRC check; it is not kept", true);
      }
      break;
    }
    case Outcome::Ok:
      break;
  }
  sink.Finish();
  if (reporter_.Stopped()) return;
  if (test_) {
    reporter_.Note(name + ": OK");
    ++count_;
    return;
  }
  const zip_stat_t& stat = entry.stat;
  std::time_t modified = (stat.valid & ZIP_STAT_MTIME) != 0 ? stat.mtime : std::time(nullptr);
  PendingFile::Committed committed = file.Commit(target.name, modified, target.replace);
  if (committed == PendingFile::Committed::Appeared) {
    // A file of that name appeared while the entry was written: asked about as one that was
    // there before, and kept unless the answer is to replace it.
    bool overwrite = IsSet(block_.Header.OverwriteFlag);
    if (!overwrite) {
      UnzipCallbackRecord question =
          reporter_.Record(kUnzOverwrite, name, static_cast<std::int32_t>(entry.index & 0xFFFF), 0);
      reporter_.Call(question);
      if (reporter_.Stopped()) return;
      overwrite = (question.SizeValue & 0xFF) != 0;
    }
    if (!overwrite) {
      file.Discard();
      return Skip(name, kSkipExists, "a file of that name is there and is kept", false);
    }
    committed = file.Commit(target.name, modified, true);
  }
  if (committed != PendingFile::Committed::Done) {
    return Skip(name, kSkipNotWritten, "the file cannot be put in place", true);
  }
  names_.Made(target.folder, target.name);
  reporter_.Note(name + ": extracted");
  ++count_;
}

}  // namespace unzlib
