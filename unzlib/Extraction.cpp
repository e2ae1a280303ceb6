#include "unzlib/Extraction.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "unzlib/Codes.h"
#include "unzlib/Names.h"
#include "unzlib/Processors.h"

namespace unzlib {
namespace {

constexpr std::size_t kReadPiece = 256 * 1024;
// The Unix file type in an entry's external attributes, as zip keeps it on every system.
constexpr zip_uint32_t kUnixTypeMask = 0170000;
constexpr zip_uint32_t kUnixLink = 0120000;

bool IsSet(std::int32_t flag) {
  return flag != 0;
}

std::int32_t Clamp32(std::uint64_t value) {
  return static_cast<std::int32_t>(std::min<std::uint64_t>(value, 0x7FFFFFFF));
}

// a + b, or the largest figure when the sum would wrap.
std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  return b > kLargest - a ? kLargest : a + b;
}

std::string TextOf(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

}  // namespace

// Where an entry's bytes go: the CRC, the size check, the pending file and the progress.
class Extraction::Sink {
 public:
  Sink(Reporter& reporter, PendingFile* file, std::uint64_t declared)
      : reporter_(reporter), file_(file), declared_(declared) {}

  // False when the entry is to stop: it grew past its size, the write failed, or the
  // component asked the run to stop. Bytes whose CRC is known already are not summed again;
  // bytes without data are in the file already.
  bool Put(const void* data, std::size_t count, bool checksum = true) {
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
    return !reporter_.Stopped();
  }
  void Finish() {
    if (unreported_ > 0) Progress();
  }
  bool Restart() {
    crc_ = 0;
    written_ = unreported_ = 0;
    grown_ = writeFailed_ = false;
    return file_ == nullptr || file_->Rewind();
  }

  void SetCrc(std::uint32_t crc) { crc_ = crc; }
  std::uint32_t crc() const { return crc_; }
  std::uint64_t written() const { return written_; }
  bool whole() const { return written_ == declared_; }
  bool grown() const { return grown_; }
  bool writeFailed() const { return writeFailed_; }
  void SetWriteFailed() { writeFailed_ = true; }

 private:
  void Progress() {
    reporter_.Report(kUnzAdvance, "", 0, Clamp32(unreported_));
    unreported_ = 0;
  }

  Reporter& reporter_;
  PendingFile* file_;
  std::uint64_t declared_;
  std::uint32_t crc_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t unreported_ = 0;
  bool grown_ = false;
  bool writeFailed_ = false;
};

Extraction::Extraction(const UnzipParamBlock& block, Limits limits)
    : block_(block),
      limits_(limits),
      reporter_(block.Header.CallbackRoutine, block.Header.Caller,
                IsSet(block.Header.VerboseFlag) || IsSet(block.Header.TraceFlag)),
      test_(IsSet(block.Header.TestFlag)) {
  for (std::int32_t i = 0; i < block.Header.SpecCount && block.SpecRecords != nullptr; ++i) {
    if (block.SpecRecords[i].Spec != nullptr) specs_.emplace_back(block.SpecRecords[i].Spec);
  }
  archiveName_ = TextOf(block.Header.ArchiveName);
}

Extraction::~Extraction() {
  if (zip_ != nullptr) zip_discard(zip_);
  if (inflater_ != nullptr) libdeflate_free_decompressor(inflater_);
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
      if (zip_ == nullptr) zip_source_free(source);
    }
  }
  if (zip_ == nullptr || !layout_.found) {
    reporter_.Message(kNotAnArchive, archiveName_ + ": not a zip archive, or a damaged one (" +
                                         zip_error_strerror(&error) + ")");
    zip_error_fini(&error);
    return false;
  }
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
  inflater_ = libdeflate_alloc_decompressor();
  return inflater_ != nullptr;
}

bool Extraction::SameView() const {
  zip_int64_t count = zip_get_num_entries(zip_, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) != layout_.entries.size()) return false;
  for (std::size_t i = 0; i < layout_.entries.size(); ++i) {
    const EntrySpan& span = layout_.entries[i];
    zip_stat_t stat;
    if (zip_stat_index(zip_, i, ZIP_FL_ENC_RAW, &stat) != 0) return false;
    constexpr zip_uint64_t kFigures = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    if ((stat.valid & kFigures) != kFigures || span.name != stat.name || span.size != stat.size ||
        span.dataSize != stat.comp_size ||
        ((stat.valid & ZIP_STAT_CRC) != 0 && span.crc != stat.crc)) {
      return false;
    }
  }
  return true;
}

std::int32_t Extraction::Run() {
  if (Open()) {
    zip_int64_t n = zip_get_num_entries(zip_, 0);
    std::vector<zip_uint64_t> chosen;
    std::int32_t files = 0;
    std::uint64_t bytes = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
      if (name == nullptr) continue;
      bool wanted = specs_.empty();
      for (const std::string& spec : specs_) wanted = wanted || MatchesSpec(name, spec);
      if (!wanted) continue;
      chosen.push_back(static_cast<zip_uint64_t>(i));
      zip_stat_t stat;
      if (name[0] != '\0' && name[std::strlen(name) - 1] != '/' &&
          zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &stat) == 0) {
        ++files;
        bytes = SaturatingSum(bytes, stat.size);
      }
    }
    reporter_.Note("UNZLIB: " + archiveName_ + ": " + std::to_string(n) + " entries");
    reporter_.Report(kUnzEntryTotal, "", 0, files);
    reporter_.Report(kUnzByteTotal, "", 0, Clamp32(bytes));
    StartWorkers(chosen);
    for (std::size_t place = 0; place < chosen.size(); ++place) {
      if (reporter_.Stopped()) break;
      Entry(chosen[place], place);
      if (prefetch_) prefetch_->Done(place);
    }
    // A stop leaves the workers with at most the entry in their hands.
    if (prefetch_) prefetchPeak_ = prefetch_->peakBuffered();
    prefetch_.reset();
  }
  reporter_.Report(kUnzRunEnd);
  return count_;
}

bool Extraction::InMemoryEntry(const zip_stat_t& stat, const EntrySpan* span) const {
  return span != nullptr && span->sound && stat.encryption_method == ZIP_EM_NONE &&
         (stat.comp_method == kStored || stat.comp_method == kDeflated) &&
         SaturatingSum(stat.comp_size, stat.size) <= limits_.memoryBound;
}

void Extraction::StartWorkers(const std::vector<zip_uint64_t>& chosen) {
  unsigned threads = limits_.threads;
  if (threads == 0) threads = std::clamp(UsableProcessors(), 1u, kMaxThreads);
  threads = std::min(threads, kMaxThreads);
  if (threads < 2) return;
  std::vector<PrefetchEntry> entries(chosen.size());
  for (std::size_t place = 0; place < chosen.size(); ++place) {
    zip_uint64_t index = chosen[place];
    zip_stat_t stat;
    const char* name = zip_get_name(zip_, index, ZIP_FL_ENC_STRICT);
    if (name == nullptr || name[0] == '\0' || name[std::strlen(name) - 1] == '/' ||
        zip_stat_index(zip_, index, 0, &stat) != 0) {
      continue;
    }
    const EntrySpan* span = index < layout_.entries.size() ? &layout_.entries[index] : nullptr;
    if (!InMemoryEntry(stat, span) || stat.size < kPrefetchFrom) continue;
    // Written ahead where the file goes straight into the target: no folder is made for it.
    EntryPath path;
    std::string why;
    bool flat = !IsSet(block_.Header.DirNamesFlag);
    bool intoRoot = !test_ && SplitEntryName(name, path, why) && (flat || path.folders.empty());
    entries[place] = {true, span, stat.comp_method, stat.size, intoRoot ? &root_ : nullptr};
  }
  // The caller's thread writes while the others inflate.
  prefetch_ =
      std::make_unique<Prefetch>(archive_, std::move(entries), threads - 1, limits_.prefetchBudget);
  workers_ = prefetch_->workers();
  if (workers_ == 0) prefetch_.reset();
}

std::size_t Extraction::peakBuffered() const {
  return peakBuffered_ + prefetchPeak_;
}

void Extraction::Skip(const std::string& name, SkipCode code, const std::string& why, bool error) {
  reporter_.Report(kUnzSkipped, name, code, code);
  if (error) {
    reporter_.Message(code, name + ": " + why);
  } else {
    reporter_.Note(name + ": " + why);
  }
}

void Extraction::Entry(zip_uint64_t index, std::size_t place) {
  const char* raw = zip_get_name(zip_, index, ZIP_FL_ENC_STRICT);
  zip_stat_t stat;
  if (raw == nullptr || zip_stat_index(zip_, index, 0, &stat) != 0) return;
  std::string name = raw;
  bool folderEntry = !name.empty() && name.back() == '/';
  EntryPath path;
  std::string why;
  bool safe = SplitEntryName(name, path, why);
  if (folderEntry && safe) {
    // A folder entry makes its folder when folders are kept; it counts as no file.
    if (IsSet(block_.Header.DirNamesFlag) && !test_) {
      Folder made = OpenFolders(root_, path.folders, true, names_, why);
      if (!made.valid()) Skip(name, kSkipNotWritten, why, true);
    }
    return;
  }
  reporter_.Report(kUnzEntryStart, name, 0, Clamp32(stat.size));
  if (reporter_.Stopped()) return;
  if (!safe) return Skip(name, kSkipUnsafeName, why + "; it is not extracted", true);

  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip_, index, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixTypeMask) == kUnixLink) {
    return Skip(name, kSkipLink, "a link entry; links are not extracted", true);
  }
  const EntrySpan* span = index < layout_.entries.size() ? &layout_.entries[index] : nullptr;
  if (span == nullptr || !span->sound) {
    return Skip(name, kSkipDamaged,
                "its data overlaps another entry or the directory, or its header is missing", true);
  }
  bool encrypted = stat.encryption_method != ZIP_EM_NONE;
  if (!zip_compression_method_supported(stat.comp_method, 0) ||
      (encrypted && !zip_encryption_method_supported(stat.encryption_method, 0))) {
    return Skip(name, kSkipUnsupported, "its compression or encryption is not supported", true);
  }
  if (encrypted && cancelAllPasswords_) {
    return Skip(name, kSkipCancelled, "encrypted; passwords were cancelled", false);
  }

  Folder folder;
  std::string target;
  bool exists = false;
  if (!test_) {
    std::vector<std::string> none;
    folder = OpenFolders(root_, IsSet(block_.Header.DirNamesFlag) ? path.folders : none, true,
                         names_, why);
    if (!folder.valid()) return Skip(name, kSkipNotWritten, why, true);
    target = names_.In(folder, path.file);
    Existing existing = LookUp(folder, target);
    exists = existing.exists;
    if (existing.folder) {
      return Skip(name, kSkipNotWritten, "a folder of that name is in the way", true);
    }
    bool newer = (stat.valid & ZIP_STAT_MTIME) != 0 && stat.mtime > existing.modified + 1;
    bool freshen = IsSet(block_.Header.FreshenFlag);
    bool update = IsSet(block_.Header.UpdateFlag);
    if (freshen && !exists) return Skip(name, kSkipNotThere, "not there to be freshened", false);
    if ((freshen || update) && exists && !newer) {
      return Skip(name, kSkipNotNewer, "the file there is not older", false);
    }
    if (exists && !freshen && !update && !IsSet(block_.Header.OverwriteFlag)) {
      std::int32_t aux = (newer ? 0x10000 : 0) | static_cast<std::int32_t>(index & 0xFFFF);
      UnzipCallbackRecord question = reporter_.Record(kUnzOverwrite, name, aux, 0);
      reporter_.Call(question);
      if (reporter_.Stopped()) return;
      if ((question.SizeValue & 0xFF) == 0) {
        return Skip(name, kSkipExists, "a file of that name is there and is kept", false);
      }
    }
  }

  // A worker may have the entry's bytes, or its pending file written already.
  Ahead* ahead = nullptr;
  if (prefetch_ && InMemoryEntry(stat, span) && prefetch_->Has(place)) {
    ahead = prefetch_->Wait(place);
  }
  std::unique_ptr<PendingFile> pending = ahead != nullptr ? prefetch_->TakeFile(place) : nullptr;
  if (!pending) {
    pending = std::make_unique<PendingFile>();
    if (ahead != nullptr) ahead->written = 0;  // nothing of it is in a file
    if (!test_ && !pending->Create(folder)) {
      return Skip(name, kSkipNotWritten, "no file can be written in its folder", true);
    }
  }
  Sink sink(reporter_, test_ ? nullptr : pending.get(), stat.size);
  Outcome outcome;
  if (encrypted) {
    outcome = WithPasswords(index, name, sink, why);
  } else if (InMemoryEntry(stat, span)) {
    outcome = InMemory(index, ahead, stat, sink, why);
  } else if (stat.comp_method == kStored || stat.comp_method == kDeflated) {
    outcome = Inflating(stat, *span, sink, why);
  } else {
    outcome = Library(index, nullptr, sink, why);
  }
  if (outcome == Outcome::Ok && (stat.valid & ZIP_STAT_CRC) != 0 && sink.crc() != stat.crc) {
    outcome = Outcome::CrcMismatch;
  }

  switch (outcome) {
    case Outcome::Stopped:
      return;
    case Outcome::WrongPassword:
      if (cancelAllPasswords_) return Skip(name, kSkipCancelled, "passwords were cancelled", false);
      return Skip(name, kSkipPassword, "encrypted, and no right password was given", true);
    case Outcome::Damaged:
      return Skip(name, kSkipDamaged, why, true);
    case Outcome::NotWritten:
      return Skip(name, kSkipNotWritten, "the file cannot be written (is the disk full?)", true);
    case Outcome::CrcMismatch: {
      UnzipCallbackRecord question =
          reporter_.Record(kUnzCrcError, name, static_cast<std::int32_t>(sink.crc()),
                           static_cast<std::int32_t>(stat.crc));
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
  std::time_t modified = (stat.valid & ZIP_STAT_MTIME) != 0 ? stat.mtime : std::time(nullptr);
  if (!pending->Commit(target, modified)) {
    return Skip(name, kSkipNotWritten, "the file cannot be put in place", true);
  }
  names_.Made(folder, target);
  reporter_.Note(name + ": extracted");
  ++count_;
}

Extraction::Outcome Extraction::InMemory(zip_uint64_t index, const Ahead* ahead,
                                         const zip_stat_t& stat, Sink& sink, std::string& why) {
  // A worker's bytes when one decoded the entry ahead, else the run's own.
  Decoded own;
  if (ahead == nullptr) {
    own = DecodeInMemory(archive_, layout_.entries[index], stat.comp_method, stat.size, inflater_,
                         packed_, unpacked_, false, false);
    peakBuffered_ = std::max(peakBuffered_, packed_.capacity() + unpacked_.capacity());
  }
  const Decoded& decoded = ahead != nullptr ? ahead->decoded : own;
  if (!decoded.ok) {
    why = decoded.why;
    return Outcome::Damaged;
  }
  // Written ahead, the bytes are in the pending file up to where its write failed, if it did.
  bool writtenAhead = decoded.data == nullptr && decoded.size > 0;
  for (std::size_t at = 0; at < decoded.size; at += kReportEvery) {
    std::size_t piece = std::min(kReportEvery, decoded.size - at);
    if (writtenAhead && at + piece > ahead->written) {
      sink.SetWriteFailed();
      return Outcome::NotWritten;
    }
    if (!sink.Put(writtenAhead ? nullptr : decoded.data + at, piece, ahead == nullptr)) {
      return sink.writeFailed() ? Outcome::NotWritten : Outcome::Stopped;
    }
  }
  if (ahead != nullptr) sink.SetCrc(decoded.crc);
  return Outcome::Ok;
}

Extraction::Outcome Extraction::Inflating(const zip_stat_t& stat, const EntrySpan& span, Sink& sink,
                                          std::string& why) {
  std::vector<std::uint8_t> in(kReadPiece);
  std::vector<std::uint8_t> out(kStreamPiece);
  std::uint64_t left = span.dataSize;
  std::uint64_t at = span.dataStart;
  auto fail = [&](const char* reason) {
    if (sink.grown()) reason = "its data grows past its size";
    if (sink.writeFailed()) return Outcome::NotWritten;
    if (reporter_.Stopped() && !sink.grown()) return Outcome::Stopped;
    why = reason;
    return Outcome::Damaged;
  };
  if (stat.comp_method == kStored) {
    if (span.dataSize != stat.size) return fail("its stored data is not the size it says");
    while (left > 0) {
      std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadPiece));
      if (!ReadAt(archive_, at, in.data(), piece)) return fail("its data is cut short");
      if (!sink.Put(in.data(), piece)) return fail("");
      at += piece;
      left -= piece;
    }
    return Outcome::Ok;
  }
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return fail("it cannot be decompressed");
  struct End {
    z_stream& s;
    ~End() { inflateEnd(&s); }
  } end{stream};
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      if (left == 0) return fail("its compressed data is cut short");
      std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadPiece));
      if (!ReadAt(archive_, at, in.data(), piece)) return fail("its data is cut short");
      at += piece;
      left -= piece;
      stream.next_in = in.data();
      stream.avail_in = static_cast<uInt>(piece);
    }
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) return fail("its compressed data is damaged");
    std::size_t produced = out.size() - stream.avail_out;
    if (produced > 0 && !sink.Put(out.data(), produced)) return fail("");
  }
  if (sink.written() != stat.size) return fail("its data is shorter than it says");
  return Outcome::Ok;
}

Extraction::Outcome Extraction::Library(zip_uint64_t index, const char* password, Sink& sink,
                                        std::string& why) {
  // libzip reads this entry where the library placed it, and nothing else.
  const EntrySpan& span = layout_.entries[index];
  struct Confined {
    ArchiveSource& source;
    ~Confined() { source.Release(); }
  } confined{*source_};
  source_->Confine(span.header, span.dataStart + span.dataSize);
  zip_file_t* file = zip_fopen_index_encrypted(zip_, index, 0, password);
  if (file == nullptr && source_->strayed()) {
    zip_error_clear(zip_);
    why = "libzip would read it elsewhere than its directory entry says";
    return Outcome::Damaged;
  }
  if (file == nullptr) {
    int code = zip_error_code_zip(zip_get_error(zip_));
    zip_error_clear(zip_);
    if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD) return Outcome::WrongPassword;
    why = "it cannot be read";
    return Outcome::Damaged;
  }
  std::vector<std::uint8_t> out(kStreamPiece);
  Outcome outcome = Outcome::Ok;
  for (;;) {
    zip_int64_t got = zip_fread(file, out.data(), out.size());
    if (got == 0) break;
    if (got < 0) {
      int code = zip_error_code_zip(zip_file_get_error(file));
      // A password that passed the header check can still be wrong: its data makes no sense.
      if (password != nullptr) {
        outcome = Outcome::WrongPassword;
      } else if (code == ZIP_ER_CRC) {
        outcome = Outcome::CrcMismatch;
      } else {
        why = "its data is damaged";
        outcome = Outcome::Damaged;
      }
      break;
    }
    if (!sink.Put(out.data(), static_cast<std::size_t>(got))) {
      if (sink.writeFailed()) {
        outcome = Outcome::NotWritten;
      } else if (sink.grown()) {
        why = "its data grows past its size";
        outcome = Outcome::Damaged;
      } else {
        outcome = Outcome::Stopped;
      }
      break;
    }
  }
  zip_fclose(file);
  // libzip checks the CRC, not the size: data that ends early is damaged as on every path.
  if (outcome == Outcome::Ok && !sink.whole()) {
    why = "its data is shorter than it says";
    outcome = Outcome::Damaged;
  }
  return outcome;
}

Extraction::Outcome Extraction::WithPasswords(zip_uint64_t index, const std::string& name,
                                              Sink& sink, std::string& why) {
  std::vector<std::string> tried;
  auto attempt = [&](const std::string& password) {
    tried.push_back(password);
    if (!sink.Restart()) return Outcome::NotWritten;
    Outcome outcome = Library(index, password.c_str(), sink, why);
    if (outcome == Outcome::CrcMismatch) outcome = Outcome::WrongPassword;
    if (outcome == Outcome::Ok) goodPassword_ = password;
    return outcome;
  };
  auto untried = [&](const std::string& password) {
    return !password.empty() && std::find(tried.begin(), tried.end(), password) == tried.end();
  };
  // The password that opened the last entry, then the caller's, then the user's answers.
  for (const std::string& known : {goodPassword_, TextOf(block_.Header.PasswordText)}) {
    if (!untried(known)) continue;
    Outcome outcome = attempt(known);
    if (outcome != Outcome::WrongPassword) return outcome;
  }
  std::int32_t requests = std::max<std::int32_t>(block_.PasswordRequests, 0);
  for (std::int32_t r = 0; r < requests && !cancelAllPasswords_; ++r) {
    UnzipCallbackRecord request = reporter_.Record(kUnzPassword, name, 0, requests - r);
    reporter_.Call(request);
    if (reporter_.Stopped()) return Outcome::Stopped;
    if (request.ActionCode == 0) {
      cancelAllPasswords_ = true;
      break;
    }
    if (request.AuxValue != 1) break;
    std::string answer(request.TextBuffer, strnlen(request.TextBuffer, sizeof request.TextBuffer));
    Outcome outcome = attempt(answer);
    if (outcome != Outcome::WrongPassword) return outcome;
  }
  return Outcome::WrongPassword;
}

}  // namespace unzlib
