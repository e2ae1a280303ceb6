// Joining a disk set into one ordinary archive: a first read of the central directory for the
// entries' names and sizes, then one forward pass over the disks that copies every entry, the
// central directory with its offsets rewritten, and the end record.
#include <cstdio>
#include <cstring>
#include <random>

#include "abi/ZipRecords.h"
#include "os/AsciiCase.h"
#include "zip/DiskSetJoin.h"
#include "zip/ZipArch.h"
#include "zip/ZipMessages.h"

namespace zip {
namespace {

using namespace zipformat;

constexpr std::int32_t kBlockSize = 8192;
constexpr std::int32_t kWideBlock = 1 << 20;
constexpr int kTempNameAttempts = 64;

// The three characters in front of the extension read as a number; 0 when they are none.
int PartNumber(const std::string& name) {
  std::size_t fileStart = name.find_last_of('\\');
  fileStart = fileStart == std::string::npos ? 0 : fileStart + 1;
  std::size_t dot = name.rfind('.');
  std::size_t extStart = dot == std::string::npos || dot < fileStart ? name.size() : dot;
  if (extStart < fileStart + 3) return 0;
  int number = 0;
  for (std::size_t i = extStart - 3; i < extStart; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

std::string FoldedName(std::string name) {
  return os::AsciiLowered(std::move(name));
}

// A header's name as the join keys it: up to its first zero byte, however long.
std::string HeaderName(const std::uint8_t* bytes, std::uint16_t length) {
  const char* name = reinterpret_cast<const char*>(bytes);
  return std::string(name, strnlen(name, length));
}

// A place in the joined archive; past what a 32-bit field holds, Zip64 carries it.
std::uint64_t Place(std::int64_t position, std::int32_t id) {
  if (position < 0) throw EZipArchiver::CreateWithDisplay(id, true);
  return static_cast<std::uint64_t>(position);
}

std::uint32_t Field32(std::uint64_t value) {
  return value >= kMax32 ? kMax32 : static_cast<std::uint32_t>(value);
}

constexpr int kZip64DescriptorSize = 24;

}  // namespace

void DiskSetJoin::CreateJoinList(std::int32_t n) {
  records_.clear();
  index_.clear();
  // The list grows as the records are read: a count that lies takes no memory of its own.
  constexpr std::int32_t kFirstRoom = 1 << 12;
  records_.reserve(static_cast<std::size_t>(std::min(n, kFirstRoom)));
}

std::int32_t DiskSetJoin::FindJoinRecord(std::int32_t n, const std::string& name) {
  // The records by name, letters folded, each name's records in list order: the first not
  // yet matched in this pass is the one, found in constant time even when every entry of a
  // large set carries the same name.
  if (index_.empty() && n > 0) {
    for (std::int32_t i = 0; i < n; ++i) {
      index_[FoldedName(records_[static_cast<std::size_t>(i)]->EntryName)].records.push_back(i);
    }
  }
  auto found = index_.find(FoldedName(name));
  if (found != index_.end()) {
    NameRecords& records = found->second;
    while (records.next < records.records.size()) {
      std::int32_t i = records.records[records.next++];
      JoinRecord& record = *records_[static_cast<std::size_t>(i)];
      if (record.Used) continue;
      record.Used = true;
      return i;
    }
  }
  throw EZipArchiver::CreateWithDisplay(kMsgEntryNotInDirectory, true);
}

void DiskSetJoin::StartJoinPass() {
  for (auto& record : records_) record->Used = false;
  for (auto& [name, records] : index_) records.next = 0;
}

std::int32_t DiskSetJoin::FailedStep(std::int32_t fallback) const {
  for (const PendingStep& step : pending_) {
    if (step.end > out_->Taken()) return step.id;
  }
  return fallback;
}

void DiskSetJoin::WriteChecked(const void* bytes, std::int32_t count, std::int32_t id) {
  given_ += count;
  // Steps written out are forgotten; the list stays as short as the buffer is small.
  std::size_t done = 0;
  while (done < pending_.size() && pending_[done].end <= out_->Taken()) ++done;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
  pending_.push_back({given_, id});
  if (!out_->Write(bytes, count)) throw EZipArchiver::CreateWithDisplay(FailedStep(id), true);
  if (z_.OnProgress && writeProgress_) z_.OnProgress(&z_, ptAdvance, "", count);
}

void DiskSetJoin::OpenJoinDisk(std::int32_t n) {
  in_.reset();
  z_.OpenDisk(n);
  in_ = std::make_unique<os::BufferedReader>(z_.Env(), z_.InHandle.Get());
}

void DiskSetJoin::ReadHeader(void* into, std::int32_t count, std::int32_t id,
                             std::int32_t lastDisk) {
  while (in_->Read(into, count) != count) {
    bool beyond = lastDisk >= 0 ? z_.DiskNumber >= lastDisk : !in_->AtEnd();
    if (beyond) throw EZipArchiver::CreateWithDisplay(id, true);
    OpenJoinDisk(z_.DiskNumber + 1);
  }
}

void DiskSetJoin::ReadAcross(std::uint8_t* into, std::int32_t count, std::int32_t id) {
  while (count > 0) {
    std::int32_t got = in_->Read(into, count);
    if (got < 0) throw EZipArchiver::CreateWithDisplay(id, true);
    into += got;
    count -= got;
    if (count > 0) {
      if (!in_->AtEnd()) throw EZipArchiver::CreateWithDisplay(id, true);
      OpenJoinDisk(z_.DiskNumber + 1);
    }
  }
}

void DiskSetJoin::ReadCentralHeader(std::uint8_t* header, std::int32_t lastDisk) {
  ReadHeader(header, kCentralHeaderSize, kMsgHeaderShort, lastDisk);
  if (Get32(header) != kCentralHeaderSignature) {
    throw EZipArchiver::CreateWithDisplay(kMsgHeaderSignature, true);
  }
  std::uint16_t nameLength = Get16(header + kCentralNameLengthOfs);
  if (nameLength > kBlockSize || in_->Read(block_.data(), nameLength) != nameLength) {
    throw EZipArchiver::CreateWithDisplay(kMsgNameShort, true);
  }
}

std::int64_t DiskSetJoin::MoveDirect(std::int64_t count, std::int32_t id) {
  // Inside the system where it can (it knows how to copy pages that the dropped marker
  // shifted), else one large read and write.
  std::int64_t copied = z_.Env().CopyRange(z_.InHandle.Get(), z_.OutHandle.Get(), count);
  if (copied >= 0) return copied;
  if (wide_.empty()) wide_.resize(kWideBlock);
  std::int32_t piece = static_cast<std::int32_t>(std::min<std::int64_t>(count, kWideBlock));
  std::int32_t got = z_.Env().Read(z_.InHandle.Get(), wide_.data(), piece);
  if (got < 0) throw EZipArchiver::CreateWithDisplay(id, true);
  if (got > 0 && z_.Env().Write(z_.OutHandle.Get(), wide_.data(), got) != got) {
    throw EZipArchiver::CreateWithDisplay(id, true);
  }
  return got;
}

void DiskSetJoin::CopyBlocks(std::int64_t count, std::int32_t id) {
  std::uint8_t* block = block_.data();
  while (count > 0) {
    std::int64_t piece = std::min<std::int64_t>(count, kBlockSize);
    // Nobody watches the bytes go by: they move in large pieces, once the buffered ones are
    // out.
    if (!z_.OnProgress) {
      std::size_t buffered = in_->Buffered();
      if (buffered == 0) {
        if (!out_->Flush()) throw EZipArchiver::CreateWithDisplay(FailedStep(id), true);
        std::int64_t got = MoveDirect(count, id);
        if (got == 0) {
          if (!in_->AtEnd()) throw EZipArchiver::CreateWithDisplay(id, true);
          OpenJoinDisk(z_.DiskNumber + 1);
        }
        count -= got;
        continue;
      }
      piece = std::min<std::int64_t>(piece, static_cast<std::int64_t>(buffered));
    }
    std::int32_t wanted = static_cast<std::int32_t>(piece);
    std::int32_t got = in_->Read(block, wanted);
    if (got != wanted) {
      if (!in_->AtEnd()) throw EZipArchiver::CreateWithDisplay(id, true);
      OpenJoinDisk(z_.DiskNumber + 1);
    }
    if (got > 0) {
      WriteChecked(block, got, id);
      count -= got;
    }
  }
}

void DiskSetJoin::Run(std::string& Target) {
  Target = z_.MakeTempArchiveName("", "", &z_.OutHandle);
  if (Target.empty()) throw EZipArchiver::CreateWithDisplay(kMsgNoTempName, true);
  if (!z_.OutHandle.IsOpen()) throw EZipArchiver::CreateWithDisplay(kMsgJoinedNotCreated, true);
  out_ = std::make_unique<os::BufferedWriter>(z_.Env(), z_.OutHandle.Get());
  pending_.clear();
  given_ = 0;
  block_.assign(kBlockSize, 0);

  ZipEndRecord end = ReadLastDisk();
  const std::int32_t n = static_cast<std::int32_t>(figures_.TotalEntries);
  std::int64_t byteTotal = ListEntries(n, static_cast<std::int32_t>(figures_.ThisDisk));
  StartCopy(n, byteTotal);
  CopyEntries(n);
  std::uint64_t centralSize = 0;
  std::uint64_t centralStart = CopyDirectory(n, centralSize);
  WriteEndRecord(end, n, centralStart, centralSize);
}

ZipEndRecord DiskSetJoin::ReadLastDisk() {
  // On a removable drive the last disk is asked for until it is in the drive; a numbered part
  // without an end record is the wrong part.
  ZipEndRecord end{};
  std::uint32_t drive = os::kDriveRemovable;
  for (;;) {
    if (drive == os::kDriveFixed || drive == os::kDriveRemote) {
      int number = PartNumber(z_.ReadFileName);
      if (number == 1) throw EZipArchiver::CreateWithDisplay(kMsgFirstDiskOfSet, true);
      throw EZipArchiver::CreateWithNumber(kMsgLaterDiskOfSet, number);
    }
    drive = z_.PromptForDisk();
    z_.ForceDiskPrompt = true;
    if (z_.LocateEndRecord(end, false)) break;
  }
  date_ = z_.Env().GetFileDate(z_.InHandle.Get());
  figures_ = z_.ReadDirectoryFigures(end);
  recordsGap_ = z_.EndRecordOffset - figures_.RecordsStart;
  // Figures no set can have, and a count its directory cannot hold, are refused before any
  // memory is taken for them.
  if (figures_.ThisDisk > 0xFFFF || figures_.CentralDirDisk > figures_.ThisDisk ||
      figures_.CentralDirOffset > static_cast<std::uint64_t>(INT64_MAX)) {
    throw EZipArchiver::CreateWithDisplay(kMsgSearchNotPositioned, true);
  }
  if (figures_.TotalEntries > figures_.CentralDirSize / kCentralHeaderSize ||
      figures_.TotalEntries > static_cast<std::uint64_t>(INT32_MAX)) {
    throw EZipArchiver::CreateWithDisplay(kMsgHeaderShort, true);
  }
  z_.LastDiskNumber = static_cast<std::int32_t>(figures_.ThisDisk);
  z_.DiskNumber = z_.LastDiskNumber;
  if (figures_.CentralDirDisk != figures_.ThisDisk) {
    z_.OpenDisk(static_cast<std::int32_t>(figures_.CentralDirDisk));
  }
  if (z_.Env().Seek(z_.InHandle.Get(), static_cast<std::int64_t>(figures_.CentralDirOffset),
                    os::SeekOrigin::Begin) < 0) {
    throw EZipArchiver::CreateWithDisplay(kMsgSearchNotPositioned, true);
  }
  in_ = std::make_unique<os::BufferedReader>(z_.Env(), z_.InHandle.Get());
  return end;
}

std::int64_t DiskSetJoin::ListEntries(std::int32_t n, std::int32_t lastDisk) {
  CreateJoinList(n);
  std::int64_t byteTotal = 0;
  std::uint8_t header[kCentralHeaderSize];
  for (std::int32_t i = 0; i < n; ++i) {
    ReadCentralHeader(header, lastDisk);
    std::uint16_t nameLength = Get16(header + kCentralNameLengthOfs);
    std::uint16_t extraLength = Get16(header + kCentralExtraLengthOfs);
    std::uint16_t commentLength = Get16(header + kCentralCommentLengthOfs);
    records_.push_back(std::make_unique<JoinRecord>());
    JoinRecord& record = *records_.back();
    record.EntryName = HeaderName(block_.data(), nameLength);
    record.PackedSize = Get32(header + kCentralPackedSizeOfs);
    extra_.resize(extraLength);
    if (in_->Read(extra_.data(), extraLength) != extraLength || !in_->Skip(commentLength)) {
      throw EZipArchiver::CreateWithDisplay(kMsgSearchNotPositioned, true);
    }
    record.FullPackedSize =
        ReadFullFigures(record.PackedSize, Get32(header + kCentralSizeOfs),
                        Get32(header + kCentralLocalHeaderOfs),
                        Get16(header + kCentralDiskStartOfs), extra_.data(), extraLength)
            .PackedSize;
    // A packed size no disk set holds is the directory's lie.
    if (record.FullPackedSize > static_cast<std::uint64_t>(INT64_MAX / 2)) {
      throw EZipArchiver::CreateWithDisplay(kMsgSearchNotPositioned, true);
    }
    byteTotal += std::int64_t{nameLength} + static_cast<std::int64_t>(record.FullPackedSize) +
                 extraLength + commentLength;
  }
  return byteTotal;
}

void DiskSetJoin::StartCopy(std::int32_t n, std::int64_t byteTotal) {
  OpenJoinDisk(0);
  writeProgress_ = true;
  if (z_.OnProgress) {
    z_.OnProgress(&z_, ptEntryTotal, "", n);
    // A total past 2 GiB is told as the largest the event carries.
    z_.OnProgress(&z_, ptByteTotal, "",
                  static_cast<std::int32_t>(std::min<std::int64_t>(byteTotal, INT32_MAX)));
  }
  std::uint8_t marker[4];
  if (in_->Read(marker, 4) != 4 || Get32(marker) != kSpanMarkerSignature) {
    throw EZipArchiver::CreateWithDisplay(kMsgNoSpanMarker, true);
  }
}

void DiskSetJoin::CopyEntries(std::int32_t n) {
  // In the order their local headers follow one another on the disks.
  StartJoinPass();
  std::uint8_t* block = block_.data();
  std::uint8_t local[kLocalHeaderSize];
  for (std::int32_t i = 0; i < n; ++i) {
    ReadHeader(local, kLocalHeaderSize, kMsgLocalHeaderShort, -1);
    if (Get32(local) != kLocalHeaderSignature) {
      throw EZipArchiver::CreateWithDisplay(kMsgLocalHeaderSignature, true);
    }
    std::uint16_t flags = Get16(local + kLocalFlagsOfs);
    std::uint32_t packedSize = Get32(local + kLocalPackedSizeOfs);
    std::uint16_t nameLength = Get16(local + kLocalNameLengthOfs);
    std::uint16_t extraLength = Get16(local + kLocalExtraLengthOfs);
    if (nameLength > kBlockSize || in_->Read(block, nameLength) != nameLength) {
      throw EZipArchiver::CreateWithDisplay(kMsgLocalNameShort, true);
    }
    std::int32_t k = FindJoinRecord(n, HeaderName(block, nameLength));
    JoinRecord& record = *records_[static_cast<std::size_t>(k)];
    record.FullNewOffset = Place(out_->Position(), kMsgLocalHeaderWrite);
    record.NewOffset = Field32(record.FullNewOffset);
    std::string shown = ToBackslashes(record.EntryName);
    if (z_.OnMessage) z_.OnMessage(&z_, 0, z_.LookupMessage(kMsgCopying, "Copying: ") + shown);
    extra_.resize(extraLength);
    ReadAcross(extra_.data(), extraLength, kMsgLocalExtraCopy);
    bool zip64 = ReadFullFigures(0, 0, 0, 0, extra_.data(), extraLength).HasZip64Field;
    // A header written before its size was known says 0, one past 4 GiB the escape; the
    // directory knows the size.
    std::uint64_t data =
        packedSize != 0 && packedSize != kMax32 ? packedSize : record.FullPackedSize;
    bool descriptor = (flags & kFlagDescriptor) != 0;
    // Behind an entry of Zip64 figures the descriptor's sizes take 8 bytes each.
    std::int32_t descriptorSize = zip64 ? kZip64DescriptorSize : kDescriptorSize;
    if (z_.OnProgress) {
      // The packed size as the local header gives it.
      std::uint64_t told = packedSize == kMax32 ? data : packedSize;
      std::int64_t size = std::int64_t{kLocalHeaderSize} + nameLength + extraLength +
                          static_cast<std::int64_t>(told) + (descriptor ? descriptorSize : 0);
      z_.OnProgress(&z_, ptEntryStart, shown,
                    static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX)));
    }
    WriteChecked(local, kLocalHeaderSize, kMsgLocalHeaderWrite);
    WriteChecked(block, nameLength, kMsgLocalHeaderWrite);
    if (extraLength > 0) WriteChecked(extra_.data(), extraLength, kMsgLocalExtraCopy);
    CopyBlocks(static_cast<std::int64_t>(data), kMsgDataCopy);
    if (descriptor) CopyBlocks(descriptorSize, kMsgDescriptorCopy);
  }
  writeProgress_ = false;
}

std::uint64_t DiskSetJoin::CopyDirectory(std::int32_t n, std::uint64_t& size) {
  // It follows the last entry, with each entry's new place.
  StartJoinPass();
  std::uint8_t* block = block_.data();
  std::uint8_t header[kCentralHeaderSize];
  std::uint64_t centralStart = Place(out_->Position(), kMsgCentralHeaderWrite);
  for (std::int32_t i = 0; i < n; ++i) {
    ReadCentralHeader(header, -1);
    std::uint16_t nameLength = Get16(header + kCentralNameLengthOfs);
    std::uint16_t extraLength = Get16(header + kCentralExtraLengthOfs);
    std::uint16_t commentLength = Get16(header + kCentralCommentLengthOfs);
    if (i == 0) centralStart = Place(out_->Position(), kMsgCentralHeaderWrite);
    std::int32_t k = FindJoinRecord(n, HeaderName(block, nameLength));
    const JoinRecord& record = *records_[static_cast<std::size_t>(k)];
    extra_.resize(extraLength);
    ReadAcross(extra_.data(), extraLength, kMsgCentralExtraCopy);
    std::uint32_t packed = Get32(header + kCentralPackedSizeOfs);
    std::uint32_t unpacked = Get32(header + kCentralSizeOfs);
    FullFigures figures =
        ReadFullFigures(packed, unpacked, Get32(header + kCentralLocalHeaderOfs),
                        Get16(header + kCentralDiskStartOfs), extra_.data(), extraLength);
    bool offsetEscaped = record.FullNewOffset >= kMax32;
    // The Zip64 field is made anew for the entry's new place: the disk is 0 now, the offset
    // in it only where it does not fit.
    if (figures.HasZip64Field || offsetEscaped) {
      figures.LocalHeaderOffset = record.FullNewOffset;
      extra_ = WithZip64Field(extra_.data(), extraLength, figures, unpacked == kMax32,
                              packed == kMax32, offsetEscaped);
      if (extra_.size() > 0xFFFF) throw EZipArchiver::CreateWithDisplay(kMsgCentralExtraCopy, true);
      Put16(header + kCentralExtraLengthOfs, static_cast<std::uint16_t>(extra_.size()));
      if (offsetEscaped) Put16(header + kCentralVersionNeededOfs, kZip64Version);
    }
    Put32(header + kCentralLocalHeaderOfs, record.NewOffset);
    Put16(header + kCentralDiskStartOfs, 0);
    WriteChecked(header, kCentralHeaderSize, kMsgCentralHeaderWrite);
    WriteChecked(block, nameLength, kMsgCentralHeaderWrite);
    if (!extra_.empty()) {
      WriteChecked(extra_.data(), static_cast<std::int32_t>(extra_.size()), kMsgCentralExtraCopy);
    }
    CopyBlocks(commentLength, kMsgCommentShort);
  }
  size = Place(out_->Position(), kMsgCentralHeaderWrite) - centralStart;
  return centralStart;
}

void DiskSetJoin::WriteEndRecord(ZipEndRecord end, std::int32_t n, std::uint64_t centralStart,
                                 std::uint64_t centralSize) {
  // Now of a single disk; its other counts stay as the last disk gave them.
  end.ThisDisk = 0;
  end.CentralDirDisk = 0;
  end.CentralDirOffset = Field32(centralStart);
  if (figures_.Zip64 || centralStart >= kMax32 || centralSize >= kMax32 || n > 0xFFFF) {
    std::uint64_t recordAt = Place(out_->Position(), kMsgEndRecordWrite);
    Zip64End figures;
    figures.entriesOnDisk = static_cast<std::uint64_t>(n);
    figures.entries = static_cast<std::uint64_t>(n);
    figures.directorySize = centralSize;
    figures.directoryOffset = centralStart;
    std::uint8_t record[kZip64EndSize];
    PutZip64End(record, figures);
    WriteChecked(record, kZip64EndSize, kMsgEndRecordWrite);
    std::uint8_t locator[kZip64LocatorSize];
    PutZip64Locator(locator, recordAt);
    WriteChecked(locator, kZip64LocatorSize, kMsgEndRecordWrite);
    std::uint16_t entries = n > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(n);
    end.EntriesOnThisDisk = entries;
    end.TotalEntries = entries;
    end.CentralDirSize = Field32(centralSize);
  }
  WriteChecked(&end, kEndRecordSize, kMsgEndRecordWrite);
  if (!in_->Skip(recordsGap_ + kEndRecordSize)) {
    throw EZipArchiver::CreateWithDisplay(kMsgSearchNotPositioned, true);
  }
  CopyBlocks(end.CommentLength, kMsgArchiveCommentCopy);
  if (!out_->Flush()) {
    throw EZipArchiver::CreateWithDisplay(FailedStep(kMsgEndRecordWrite), true);
  }
}

DiskSetJoin::~DiskSetJoin() {
  in_.reset();
  z_.InHandle.Close();
  if (z_.OutHandle.IsOpen()) {
    if (out_) out_->Flush();
    out_.reset();
    z_.Env().SetFileDate(z_.OutHandle.Get(), date_);
    z_.OutHandle.Close();
  }
}

std::string TZipArchiver::MakeTempArchiveName(const std::string& Prefix,
                                              const std::string& Extension, os::File* made) {
  std::string prefix = (Prefix.empty() ? std::string("zip") : Prefix).substr(0, 3);
  std::string extension = Extension.empty() ? std::string(".zip") : Extension;
  std::string folder;
  if (!TempDir.empty()) {
    TempDir = WithTrailingBackslash(TempDir);
    folder = TempDir;
  } else {
    folder = WithTrailingBackslash(env_->TempFolder());
  }
  // The name is created here and now, never taken over: a file or link planted under the
  // next name is left alone and another number is drawn.
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    char number[16];
    std::snprintf(number, sizeof number, "%X", static_cast<unsigned>(random() & 0xFFFFFFu));
    std::string path = folder + prefix + number + extension;
    os::FileHandle handle = env_->CreateNew(path);
    if (handle != os::kInvalidHandle) {
      os::File file(*env_, handle);
      if (made != nullptr) *made = std::move(file);
      return path;
    }
    if (env_->LastError() != os::kErrorAlreadyExists) break;
  }
  return std::string();
}

std::int32_t TZipArchiver::JoinDiskSet(const std::string& ArchiveName, std::string& Target) {
  std::int32_t result = 0;
  bool wasBusy = Busy;
  Busy = true;
  DiskNumber = -1;
  ForceDiskPrompt = false;
  ReadFileName = ArchiveName;
  InHandle.Close();
  OutHandle.Close();
  {
    BusyCursorScope busy(*this);
    bool created = false;
    {
      DiskSetJoin join(*this);
      try {
        DriveRoot = WithTrailingBackslash(env_->VolumeRootOf(env_->FullPathName(ArchiveName)));
        join.Run(Target);
      } catch (const EZipArchiver& error) {
        ReportException(error);
        result = -7;
      } catch (const std::bad_alloc&) {
        ReportMessage(kMsgOutOfMemory, "");
        result = -8;
      } catch (const std::exception& error) {
        ReportMessage(kMsgJoinFailed, error.what());
        result = -9;
      } catch (...) {
        ReportMessage(kMsgJoinFailed, "");
        result = -9;
      }
      try {
        if (OnProgress) OnProgress(this, ptRunEnd, "", 0);
      } catch (...) {
        // The clean-up goes on whatever the handler does.
      }
      created = OutHandle.IsOpen();
    }
    // The join's state and files are gone; a failed join's archive goes too.
    if (created && result != 0) {
      env_->DeleteFile(Target);
      Target.clear();
    }
    Busy = wasBusy;
  }
  return result;
}

}  // namespace zip
