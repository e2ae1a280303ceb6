// Reading the archive's central directory: the end record, where the directory starts, and
// every central header, across the disks of a set.
#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include <zlib.h>

#include "abi/ZipRecords.h"
#include "os/BufferedReader.h"
#include "os/CodePages.h"
#include "os/PathTests.h"
#include "os/Utf8.h"
#include "zip/ZipArch.h"
#include "zip/ZipMessages.h"

namespace zip {
namespace {

using zipformat::kCentralHeaderSize;
using zipformat::kEndRecordSize;
// More disks than a set's numbers (a Zip64 record's 32 bits) would ever be given.
constexpr std::uint32_t kMaxDisks = 0xFFFF;
// The end record with the longest comment it can have.
constexpr std::int64_t kSearchWindow = kEndRecordSize + zipformat::kLongestComment;

using zipformat::Get32;

// Some character after the last backslash or colon.
bool HasFilePart(std::string_view name) {
  // Only the last character decides: a name with a file part does not end in either.
  return !name.empty() && name.back() != '\\' && name.back() != ':';
}

// Whether any byte is 128 or above, looked at eight at a time.
bool HasUpperHalf(const char* text, std::size_t length) {
  std::uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    seen |= word;
  }
  for (; i < length; ++i) seen |= static_cast<unsigned char>(text[i]);
  return (seen & 0x8080808080808080ull) != 0;
}

int LabelNumber(const std::string& volumeName) {
  if (volumeName.compare(0, 8, "PKBACK# ") != 0) return 0;
  std::string digits = volumeName.substr(8, 3);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoi(digits);
}

}  // namespace

bool TZipArchiver::ConvertsTextOf(std::int32_t host, std::int32_t version, CodePageOpts codePage) {
  return (codePage == cpAuto && host == 0) || host == 6 || (host == 11 && version == 50) ||
         codePage == cpOEM;
}

bool TZipArchiver::ConvertsEntryText() const {
  return ConvertsTextOf(EntryHost, EntryVersion, CodePage);
}

std::string TZipArchiver::ConvertEntryText(const std::string& text, bool toOem) const {
  if (!ConvertsEntryText()) return text;
  return toOem ? os::AnsiToOem(text) : os::OemToAnsi(text);
}

bool TZipArchiver::LocateEndRecord(ZipEndRecord& record, bool raiseErrors) {
  EndRecordSearch search = FindEndRecord();
  if (search.record) {
    record = *search.record;
    return true;
  }
  if (raiseErrors) RaiseEndRecordMiss(search);
  if (search.miss == EndRecordMiss::NotOpened) ReportMessage(kMsgArchiveNotOpened, "");
  return false;
}

TZipArchiver::EndRecordSearch TZipArchiver::FindEndRecord() {
  ArchiveComment.clear();
  EndRecordOffset = 0;
  EndRecordSearch search;
  InHandle = os::File(*env_, env_->OpenRead(ReadFileName));
  if (!InHandle.IsOpen()) {
    search.miss = EndRecordMiss::NotOpened;
    return search;
  }
  search.labelNumber = LabelNumber(VolumeName);
  std::uint8_t marker[4];
  if (env_->Read(InHandle.Get(), marker, 4) == 4 && Get32(marker) == kSpanMarkerSignature &&
      env_->Read(InHandle.Get(), marker, 4) == 4 && Get32(marker) == kLocalHeaderSignature) {
    search.spanSignature = true;
    IsSpanned = true;
  }

  // Without a comment the record ends the file.
  if (env_->Seek(InHandle.Get(), -kEndRecordSize, os::SeekOrigin::End) < 0) return search;
  ArchiveSize = RealFileSize = env_->FileSize(InHandle.Get());
  ZipEndRecord record;
  // A record that claims a comment behind it is left to the search, which reads it as the
  // file holds it.
  if (env_->Read(InHandle.Get(), &record, kEndRecordSize) == kEndRecordSize &&
      record.Signature == kEndRecordSignature && record.CommentLength == 0) {
    EndRecordOffset = ArchiveSize - kEndRecordSize;
    search.record = record;
    return search;
  }
  SearchEndRecord(search);
  return search;
}

void TZipArchiver::SearchEndRecord(EndRecordSearch& search) {
  std::int32_t w = static_cast<std::int32_t>(std::min(kSearchWindow, ArchiveSize));
  std::vector<std::uint8_t> window(static_cast<std::size_t>(w) + 1);
  if (env_->Seek(InHandle.Get(), -w, os::SeekOrigin::End) < 0) {
    search.miss = EndRecordMiss::NotPositioned;
    return;
  }
  if (env_->Read(InHandle.Get(), window.data(), w) != w) {
    search.miss = EndRecordMiss::NotRead;
    return;
  }
  for (std::int32_t i = w - static_cast<std::int32_t>(kEndRecordSize); i >= 0; --i) {
    if (Get32(&window[i]) != kEndRecordSignature) continue;
    EndRecordOffset = ArchiveSize - w + i;
    ZipEndRecord record;
    std::memcpy(&record, &window[i], kEndRecordSize);
    std::int64_t recordEnd = std::int64_t{i} + kEndRecordSize + record.CommentLength;
    std::int64_t beyond = recordEnd - w;
    if (beyond != 0) {
      ArchiveSize += beyond;
      // A file padded with zeros to a whole 512-byte block holds no junk.
      bool padded = RealFileSize >= ArchiveSize && RealFileSize - ArchiveSize < 512 &&
                    RealFileSize % 512 == 0 &&
                    std::all_of(window.begin() + recordEnd, window.begin() + w,
                                [](std::uint8_t byte) { return byte == 0; });
      if (!padded) ReportMessage(kMsgDataAfterEndRecord, "");
    }
    if (record.CommentLength > 0) {
      // Only what the window holds: a comment may claim to run past the file's end.
      std::int32_t start = i + static_cast<std::int32_t>(kEndRecordSize);
      std::int32_t length = std::min<std::int32_t>(record.CommentLength, w - start);
      const char* comment = reinterpret_cast<const char*>(&window[start]);
      ArchiveComment.assign(comment, strnlen(comment, static_cast<std::size_t>(length)));
    }
    search.record = record;
    return;
  }
}

void TZipArchiver::RaiseEndRecordMiss(const EndRecordSearch& search) {
  switch (search.miss) {
    case EndRecordMiss::NotOpened:
      throw EZipArchiver::CreateWithDisplay(kMsgPartNotOpened, true);
    case EndRecordMiss::NotPositioned:
      throw EZipArchiver::CreateWithDisplay(kMsgSearchNotPositioned, true);
    case EndRecordMiss::NotRead:
      throw EZipArchiver::CreateWithDisplay(kMsgSearchNotRead, true);
    case EndRecordMiss::NotFound:
      break;
  }
  // A file without an end record that is a disk of a set says which.
  if (!search.spanSignature && search.labelNumber != 0) {
    throw EZipArchiver::CreateWithNumber(kMsgLaterDiskOfSet, search.labelNumber);
  }
  if (search.spanSignature && search.labelNumber == 1) {
    throw EZipArchiver::CreateWithDisplay(kMsgFirstDiskOfSet, true);
  }
  if (search.spanSignature) throw EZipArchiver::CreateWithDisplay(kMsgSetWithoutLabel, true);
  throw EZipArchiver::CreateWithDisplay(kMsgNoEndRecord, true);
}

void TZipArchiver::ReadCentralHeaders(const DirectoryFigures& figures) {
  std::optional<os::BufferedReader> reader(std::in_place, *env_, InHandle.Get());
  auto readExactly = [&](void* into, std::uint32_t count) {
    return reader->Read(into, static_cast<std::int32_t>(count)) == static_cast<std::int32_t>(count);
  };
  // A count may lie: no more records than the directory's size holds, and no more room for
  // their texts and fields than its bytes besides the headers.
  std::uint64_t records =
      std::min<std::uint64_t>(figures.TotalEntries, figures.CentralDirSize / kCentralHeaderSize);
  Entries.Reserve(static_cast<std::size_t>(records),
                  static_cast<std::size_t>(std::min<std::uint64_t>(
                      figures.CentralDirSize - records * kCentralHeaderSize, SIZE_MAX)));
  for (std::uint64_t k = 0; k < figures.TotalEntries; ++k) {
    std::uint8_t header[kCentralHeaderSize];
    while (!readExactly(header, kCentralHeaderSize)) {
      // The directory goes on at the start of the next disk.
      if (static_cast<std::uint32_t>(DiskNumber) >= figures.ThisDisk) {
        throw EZipArchiver::CreateWithDisplay(kMsgHeaderShort, true);
      }
      OpenDisk(DiskNumber + 1);
      reader.emplace(*env_, InHandle.Get());
    }
    if (Get32(header) != kCentralHeaderSignature) {
      throw EZipArchiver::CreateWithDisplay(kMsgHeaderSignature, true);
    }
    ZipDirEntry entry;
    std::memcpy(static_cast<ZipDirHeader*>(&entry), header + zipformat::kCentralVersionMadeByOfs,
                sizeof(ZipDirHeader));

    // The name is read into the list's own store and converted there, once the extra field
    // has told whether it gives the name in UTF-8.
    char* name = Entries.Keep(entry.NameLength);
    if (!readExactly(name, entry.NameLength)) {
      throw EZipArchiver::CreateWithDisplay(kMsgNameShort, true);
    }
    EntryVersion = header[zipformat::kCentralVersionMadeByOfs];
    EntryHost = header[zipformat::kCentralHostOfs];
    entry.IsEncrypted = (entry.GeneralFlags & 1) != 0;
    if (entry.ExtraLength > 0) {
      auto* extra = reinterpret_cast<std::uint8_t*>(Entries.Keep(entry.ExtraLength + 1u));
      if (!readExactly(extra, entry.ExtraLength)) {
        throw EZipArchiver::CreateWithDisplay(kMsgDirectoryNotReached, true);
      }
      extra[entry.ExtraLength] = 0;
      entry.ExtraField = extra;
    }
    TakeName(entry, name);
    entryUtf8_ = (entry.GeneralFlags & zipformat::kFlagUtf8) != 0;
    if (entry.CommentLength > 0) {
      char* comment = Entries.Keep(entry.CommentLength);
      if (!readExactly(comment, entry.CommentLength)) {
        throw EZipArchiver::CreateWithDisplay(kMsgCommentShort, true);
      }
      entry.Comment = KeptEntryText(comment, entry.CommentLength, false);
    }
    TakeFullFigures(entry);
    std::uint64_t offset = entry.FullLocalHeaderOffset;

    if (UseDirOnlyEntries || HasFilePart(entry.Name)) {
      Entries.push_back(entry);
      if (OnNewName) {
        OnNewName(this, static_cast<std::int32_t>(std::min<std::uint64_t>(k + 1, INT32_MAX)),
                  Entries.back());
      }
    } else {
      ++DirOnlyCount;
    }
    if (offset < static_cast<std::uint64_t>(ArchiveStart)) {
      ArchiveStart = static_cast<std::int64_t>(offset);
    }
  }
  // A count that is low would leave entries out without a word.
  std::uint8_t next[4];
  if (readExactly(next, 4) && Get32(next) == kCentralHeaderSignature) {
    throw EZipArchiver::CreateWithDisplay(kMsgMoreEntriesThanCounted, true);
  }
}

void TZipArchiver::TakeName(ZipDirEntry& entry, char* stored) {
  std::optional<std::string_view> unicode = zipformat::UnicodePathName(
      entry.ExtraField, entry.ExtraField != nullptr ? entry.ExtraLength : 0,
      std::string_view(stored, entry.NameLength), [](const char* bytes, std::size_t count) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(count)));
      });
  entry.Utf8Name =
      zipformat::NameIsUtf8(entry.GeneralFlags, static_cast<std::uint8_t>(EntryHost),
                            unicode.has_value(), std::string_view(stored, entry.NameLength),
                            [](std::string_view name) { return os::IsUtf8(name); });
  entryUtf8_ = entry.Utf8Name;
  if (!unicode) {
    entry.Name = KeptEntryText(stored, entry.NameLength);
    return;
  }
  char* kept = Entries.Keep(unicode->size());
  std::memcpy(kept, unicode->data(), unicode->size());
  entry.Name = KeptEntryText(kept, unicode->size());
}

std::string_view TZipArchiver::KeptEntryText(char* text, std::size_t length, bool name) {
  std::string_view kept(text, length);
  // Below 128 the OEM code page is ASCII: only a text with a byte above it changes.
  // A text the writer marked as UTF-8 (general purpose flag bit 11) is one already.
  if (ConvertsEntryText() && !entryUtf8_ && HasUpperHalf(text, length)) {
    std::string converted = ConvertEntryText(std::string(kept), false);
    text = Entries.Keep(converted.size());
    std::memcpy(text, converted.data(), converted.size());
    kept = {text, converted.size()};
  }
  if (name) {
    char* const end = text + kept.size();
    for (char* at = text; (at = static_cast<char*>(std::memchr(at, '/', end - at)));) *at++ = '\\';
  }
  return kept;
}

std::int64_t TZipArchiver::SeekDirectory(const DirectoryFigures& figures) {
  // Figures no disk set or file can have are refused before they are used.
  if (figures.ThisDisk > kMaxDisks || figures.CentralDirDisk > figures.ThisDisk ||
      figures.CentralDirSize > static_cast<std::uint64_t>(INT64_MAX) ||
      figures.CentralDirOffset > static_cast<std::uint64_t>(INT64_MAX)) {
    throw EZipArchiver::CreateWithDisplay(kMsgDirectoryNotReached, true);
  }
  LastDiskNumber = static_cast<std::int32_t>(figures.ThisDisk);
  if (LastDiskNumber > 0) IsSpanned = true;

  std::int64_t size = static_cast<std::int64_t>(figures.CentralDirSize);
  std::int64_t offset = static_cast<std::int64_t>(figures.CentralDirOffset);
  std::int64_t start = 0;
  if (figures.CentralDirDisk != figures.ThisDisk) {
    OpenDisk(static_cast<std::int32_t>(figures.CentralDirDisk));
    ArchiveSize = env_->FileSize(InHandle.Get());
    start = offset;
  } else {
    DiskNumber = LastDiskNumber;
    // Where the directory must start when it lies right in front of the records behind it;
    // data in front of the archive moves it away from the stored offset.
    start = figures.RecordsStart - size;
  }
  CentralDirStart = start;
  ArchiveStart = ArchiveSize == kEndRecordSize ? 0 : ArchiveSize;
  if (offset != start) ReportMessage(kMsgDirectoryMoved, "");
  if (start < 0 || env_->Seek(InHandle.Get(), start, os::SeekOrigin::Begin) < 0) {
    throw EZipArchiver::CreateWithDisplay(kMsgDirectoryNotReached, true);
  }
  return start;
}

void TZipArchiver::ReadArchiveDirectory() {
  if (Designing()) return;
  ClearEntries();
  RealFileSize = 0;
  CentralDirStart = 0;
  ArchiveStart = 0;
  ArchiveComment.clear();
  IsSpanned = false;
  DirOnlyCount = 0;
  if (!os::IsExistingFile(*env_, zipFileName_)) {
    if (OnDirUpdate) OnDirUpdate(this);
    return;
  }

  bool failed = false;
  std::exception_ptr passOn;
  ZipEndRecord end{};
  DirectoryFigures figures;
  std::int64_t start = 0;
  {
    BusyCursorScope busy(*this);
    try {
      ReadFileName = zipFileName_;
      DriveRoot = WithTrailingBackslash(env_->VolumeRootOf(env_->FullPathName(ReadFileName)));
      if (!CheckDrive()) throw EZipArchiver::CreateWithText(kMsgDriveMissing, DriveRoot);
      LocateEndRecord(end, true);
      figures = ReadDirectoryFigures(end);
      start = SeekDirectory(figures);
      ReadCentralHeaders(figures);
    } catch (const EZipArchiver& error) {
      ReportException(error);
      failed = true;
    } catch (const std::bad_alloc&) {
      ReportMessage(kMsgOutOfMemory, "");
      failed = true;
    } catch (const std::exception& error) {
      ReportMessage(kMsgDirectoryReadFailed, error.what());
      failed = true;
    } catch (...) {
      failed = true;
      passOn = std::current_exception();
    }
  }
  InHandle.Close();
  if (failed) {
    zipFileName_.clear();
    ArchiveStart = 0;
  } else {
    ArchiveStart += start - static_cast<std::int64_t>(figures.CentralDirOffset);
  }
  if (OnDirUpdate) OnDirUpdate(this);
  if (passOn) std::rethrow_exception(passOn);
}

}  // namespace zip
