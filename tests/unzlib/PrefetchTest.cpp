// The workers' hand-over on its own: each entry handed over in the run's order with its bytes
// or its pending file, within the budget, a stop in the middle, and the jobs that fail.
#include "unzlib/Prefetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "TextureBytes.h"
#include "ZipBuilder.h"
#include "unzlib/Layout.h"

namespace {

using testing_support::Crc32Of;
using testing_support::Paint;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;
using testing_support::ZipBuilder;
using unzlib::Handover;
using unzlib::Prefetch;
using unzlib::PrefetchEntry;

namespace fs = std::filesystem;

class PrefetchHandover : public ::testing::Test {
 protected:
  // An archive of these entries, deflated where asked, opened with its layout.
  void Open(const std::vector<std::pair<std::string, bool>>& entries) {
    ZipBuilder builder;
    for (const auto& [data, deflated] : entries) {
      builder.Add("e" + std::to_string(builder.entries.size()) + ".bmp", data);
      builder.entries.back().deflated = deflated;
      data_.push_back(data);
    }
    WriteFile(folder.path() / "a.zip", builder.Build());
    archive_ = unzlib::OpenForReading((folder.path() / "a.zip").string());
    layout_ = unzlib::ReadLayout(archive_);
    ASSERT_TRUE(layout_.found);
  }
  // Every entry decoded ahead as stored or deflated, written ahead into `into` when one
  // is given.
  std::vector<PrefetchEntry> WithMethods(const std::vector<bool>& deflated,
                                         const unzlib::Folder* into = nullptr) const {
    std::vector<PrefetchEntry> entries;
    for (std::size_t i = 0; i < layout_.entries.size(); ++i) {
      const unzlib::EntrySpan& span = layout_.entries[i];
      entries.push_back({&span, unzlib::MethodOf(deflated[i] ? unzlib::kDeflated : unzlib::kStored),
                         span.size, into});
    }
    return entries;
  }

  TempFolder folder;
  std::vector<std::string> data_;
  unzlib::Handle archive_;
  unzlib::ArchiveLayout layout_;
};

TEST_F(PrefetchHandover, HandsEveryEntryOverInTheRunsOrderWithItsBytes) {
  std::vector<std::pair<std::string, bool>> entries;
  std::vector<bool> deflated;
  for (unsigned i = 0; i < 14; ++i) {
    entries.emplace_back(Paint(20'000 + 37'000 * (i % 5), i), i % 2 == 1);
    deflated.push_back(i % 2 == 1);
  }
  Open(entries);
  std::vector<PrefetchEntry> wanted = WithMethods(deflated);
  wanted[3] = {};  // one the run's thread reads itself
  Prefetch prefetch(archive_, wanted, 3, 64 << 20);
  ASSERT_EQ(prefetch.workers(), 3u);
  for (std::size_t place = 0; place < wanted.size(); ++place) {
    Handover handover = prefetch.Take(place);
    if (place == 3) {
      EXPECT_EQ(handover.kind, Handover::Kind::None);
    } else {
      ASSERT_EQ(handover.kind, Handover::Kind::Bytes) << place;
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(handover.data), handover.size),
                data_[place]);
      EXPECT_EQ(handover.crc, Crc32Of(data_[place])) << place;
    }
    prefetch.Done(place);
  }
}

TEST_F(PrefetchHandover, HoldsNoMoreThanItsBudgetWhileTheRunIsSlow) {
  std::vector<std::pair<std::string, bool>> entries;
  for (unsigned i = 0; i < 12; ++i) entries.emplace_back(Paint(300'000, i), false);
  Open(entries);
  const std::size_t budget = 1'000'000;  // three entries and their spare room
  Prefetch prefetch(archive_, WithMethods(std::vector<bool>(12, false)), 4, budget);
  for (std::size_t place = 0; place < entries.size(); ++place) {
    // The run is slower than the workers: they wait for the budget, not for the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Handover handover = prefetch.Take(place);
    ASSERT_EQ(handover.kind, Handover::Kind::Bytes);
    prefetch.Done(place);
  }
  EXPECT_LE(prefetch.peakBuffered(), budget + budget / 16);
  EXPECT_GE(prefetch.peakBuffered(), 2 * 300'000u) << "the workers never held two entries";
}

TEST_F(PrefetchHandover, AnEntryLargerThanTheBudgetGoesAlone) {
  Open({{Paint(50'000, 1), false}, {Paint(900'000, 2), true}, {Paint(50'000, 3), false}});
  Prefetch prefetch(archive_, WithMethods({false, true, false}), 2, 100'000);
  for (std::size_t place = 0; place < 3; ++place) {
    Handover handover = prefetch.Take(place);
    ASSERT_EQ(handover.kind, Handover::Kind::Bytes) << place;
    EXPECT_EQ(handover.size, data_[place].size());
    prefetch.Done(place);
  }
}

TEST_F(PrefetchHandover, WritesAheadIntoPendingFilesThatTheRunTakesOrDrops) {
  std::vector<std::pair<std::string, bool>> entries;
  for (unsigned i = 0; i < 8; ++i) entries.emplace_back(Paint(2'500'000 + i * 1000, i), i % 2);
  Open(entries);
  fs::path target = folder.path() / "target";
  fs::create_directory(target);
  unzlib::Folder root = unzlib::OpenRoot(target.string());
  std::vector<bool> deflated;
  for (unsigned i = 0; i < 8; ++i) deflated.push_back(i % 2);
  Prefetch prefetch(archive_, WithMethods(deflated, &root), 3, 64 << 20);
  for (std::size_t place = 0; place < 8; ++place) {
    Handover handover = prefetch.Take(place);
    ASSERT_EQ(handover.kind, Handover::Kind::File) << place;
    EXPECT_EQ(handover.written, data_[place].size());
    EXPECT_EQ(handover.crc, Crc32Of(data_[place]));
    // Every other one the run keeps; the rest it drops, as for a kept file.
    if (place % 2 == 0) {
      ASSERT_EQ(handover.file->Commit("f" + std::to_string(place), 0),
                unzlib::PendingFile::Committed::Done);
    }
    prefetch.Done(place);
  }
  std::vector<std::string> names;
  for (auto& item : fs::directory_iterator(target))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"f0", "f2", "f4", "f6"}));
  EXPECT_EQ(ReadFile(target / "f4"), data_[4]);
}

// Entries larger than the whole budget are streamed by the workers side by side, each holding
// only its pieces; the run is told the progress steps it would have reported itself.
TEST_F(PrefetchHandover, StreamsEntriesLargerThanTheBudgetInPieces) {
  std::vector<std::pair<std::string, bool>> entries;
  for (unsigned i = 0; i < 6; ++i) entries.emplace_back(Paint(3'000'000 + i * 333, i), i % 2);
  Open(entries);
  fs::path target = folder.path() / "target";
  fs::create_directory(target);
  unzlib::Folder root = unzlib::OpenRoot(target.string());
  std::vector<PrefetchEntry> wanted = WithMethods({false, true, false, true, false, true}, &root);
  for (PrefetchEntry& entry : wanted) entry.streamed = true;
  wanted[4].folder = nullptr;  // checked only, as when the run tests
  const std::size_t budget = 2 << 20;
  Prefetch prefetch(archive_, wanted, 3, budget);
  for (std::size_t place = 0; place < wanted.size(); ++place) {
    Handover handover = prefetch.Take(place);
    ASSERT_EQ(handover.kind, Handover::Kind::File) << place;
    EXPECT_EQ(handover.written, data_[place].size());
    EXPECT_EQ(handover.crc, Crc32Of(data_[place]));
    std::uint64_t stepped = 0;
    for (std::uint64_t step : handover.steps) {
      EXPECT_GE(step, unzlib::kReportEvery);
      stepped += step;
    }
    EXPECT_LT(handover.written - stepped, unzlib::kReportEvery) << place;
    EXPECT_EQ(handover.file != nullptr, place != 4);
    if (handover.file) {
      ASSERT_EQ(handover.file->Commit("f" + std::to_string(place), 0),
                unzlib::PendingFile::Committed::Done);
    }
    prefetch.Done(place);
  }
  EXPECT_EQ(ReadFile(target / "f3"), data_[3]);
  EXPECT_FALSE(fs::exists(target / "f4"));
  EXPECT_LE(prefetch.peakBuffered(), budget);
  EXPECT_GE(prefetch.peakBuffered(), 2 * unzlib::StreamCost(*unzlib::MethodOf(unzlib::kStored)))
      << "the workers never streamed two entries at once";
}

// The pending files being written in the folder: unnamed ones (Linux) are seen among the
// process's open files, named ones in the folder itself.
std::size_t PendingFilesIn(const fs::path& folder) {
  std::size_t count = 0;
#if defined(_WIN32)
  for (auto& item : fs::directory_iterator(folder)) count += item.is_regular_file() ? 1 : 0;
#else
  std::error_code error;
  for (auto& item : fs::directory_iterator("/proc/self/fd", error)) {
    fs::path opened = fs::read_symlink(item.path(), error);
    count += !error && opened.parent_path() == folder ? 1 : 0;
  }
#endif
  return count;
}

// A worker streaming an entry stops between its pieces once the run has passed the entry or
// ended: it does not stream the rest of a large texture that nobody takes.
TEST_F(PrefetchHandover, AStreamedEntryThatTheRunPassesStopsBeingStreamed) {
  constexpr std::size_t kSize = 16 << 20;
  // Deflated fast: the test's time is the workers', not its own.
  ZipBuilder builder;
  for (int i = 0; i < 2; ++i) {
    builder.Add("e" + std::to_string(i) + ".bmp", Paint(kSize, i));
    builder.entries.back().method = unzlib::kDeflated;
    builder.entries.back().packed = testing_support::RawDeflate(builder.entries.back().data, 1);
  }
  WriteFile(folder.path() / "a.zip", builder.Build());
  archive_ = unzlib::OpenForReading((folder.path() / "a.zip").string());
  layout_ = unzlib::ReadLayout(archive_);
  ASSERT_TRUE(layout_.found);
  fs::path target = fs::canonical(folder.path()) / "target";
  fs::create_directory(target);
  unzlib::Folder root = unzlib::OpenRoot(target.string());
  std::vector<PrefetchEntry> wanted = WithMethods({true, true}, &root);
  for (PrefetchEntry& entry : wanted) entry.streamed = true;
  Prefetch prefetch(archive_, wanted, 2, 4 << 20);
  // Both workers at work, each on its entry.
  for (int wait = 0; wait < 20'000 && PendingFilesIn(target) < 2; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(PendingFilesIn(target), 2u);
  prefetch.Done(0);  // kept as it is, say: the run passes it
  prefetch.Stop();   // and ends before the second
  EXPECT_LT(prefetch.streamed(), kSize) << "an entry nobody takes was streamed whole";
  EXPECT_EQ(PendingFilesIn(target), 0u) << "a pending file stayed";
}

TEST_F(PrefetchHandover, AStopInTheMiddleLeavesNothingBehind) {
  std::vector<std::pair<std::string, bool>> entries;
  for (unsigned i = 0; i < 24; ++i) entries.emplace_back(Paint(200'000, i), true);
  Open(entries);
  fs::path target = folder.path() / "target";
  fs::create_directory(target);
  unzlib::Folder root = unzlib::OpenRoot(target.string());
  {
    Prefetch prefetch(archive_, WithMethods(std::vector<bool>(24, true), &root), 4, 2 << 20);
    for (std::size_t place = 0; place < 3; ++place) {
      Handover handover = prefetch.Take(place);
      ASSERT_EQ(handover.kind, Handover::Kind::File);
      prefetch.Done(place);
    }
    // The run stops here: the workers end with what they hold.
  }
  EXPECT_TRUE(fs::is_empty(target)) << "a pending file written ahead stayed";
}

TEST_F(PrefetchHandover, AFailedJobIsHandedOverAsWhatBecameOfIt) {
  Open({{Paint(40'000, 1), true}, {Paint(40'000, 2), true}, {Paint(40'000, 3), false}});
  std::string archive = ReadFile(folder.path() / "a.zip");
  // The first entry's deflate stream spoiled where it begins (the file closed meanwhile:
  // Windows shares an open archive for reading only).
  std::size_t at = layout_.entries[0].dataStart;
  archive[at] = static_cast<char>(0xFF);
  archive[at + 1] = static_cast<char>(0xFF);
  archive_ = unzlib::Handle();
  WriteFile(folder.path() / "a.zip", archive);
  archive_ = unzlib::OpenForReading((folder.path() / "a.zip").string());
  std::vector<PrefetchEntry> wanted = WithMethods({true, true, false});
  // The second declares more than any memory holds: no worker can decode it.
  wanted[1].size = std::uint64_t{1} << 62;
  Prefetch prefetch(archive_, wanted, 2, 64 << 20);
  Handover damaged = prefetch.Take(0);
  EXPECT_EQ(damaged.kind, Handover::Kind::Damaged);
  EXPECT_EQ(damaged.why, "its compressed data is damaged");
  prefetch.Done(0);
  EXPECT_EQ(prefetch.Take(1).kind, Handover::Kind::None);
  prefetch.Done(1);
  Handover sound = prefetch.Take(2);
  ASSERT_EQ(sound.kind, Handover::Kind::Bytes);
  EXPECT_EQ(sound.crc, Crc32Of(data_[2]));
  prefetch.Done(2);
}

}  // namespace
