// Worker threads inflate ahead, and nothing the run shows changes: on a table of archives a
// run with workers gives the same result, the same callbacks in the same order with the same
// answers, and the same files with the same times as a run on the caller's thread alone.
#include <gtest/gtest.h>
#include <cstring>

#if !defined(_WIN32)
#include <sys/resource.h>

#include <csignal>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Commands.h"
#include "LibraryRun.h"
#include "PeakMemory.h"
#include "TempFolder.h"
#include "TextureBytes.h"
#include "ZipBuilder.h"
#include "unzlib/Processors.h"

// A build with the memory or thread checker, whose own memory is resident too.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV7_CHECKED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KV7_CHECKED_BUILD 1
#endif
#endif

namespace {

using testing_support::LibraryCall;
using testing_support::LibraryRun;
using testing_support::Noise;
using testing_support::Paint;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempFolder;
using testing_support::Utf8;
using testing_support::WriteFile;
using testing_support::ZipBuilder;

namespace fs = std::filesystem;

// A file may grow again as far as the system lets it, after a case that filled the disk.
void RoomForAnyFile() {
#if !defined(_WIN32)
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &limit);
#endif
}

// The files below a folder: their size, a digest of their bytes, their time.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    std::string name = Utf8(fs::relative(entry.path(), root));
    if (entry.is_directory()) {
      files[name] = "<folder>";
    } else {
      std::string bytes = ReadFile(entry.path());
      files[name] = std::to_string(bytes.size()) + " bytes, digest " +
                    std::to_string(std::hash<std::string>()(bytes)) + ", time " +
                    std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
    }
  }
  return files;
}

// One byte of an entry's data turned over: its local header holds its name, the data follows.
void Spoil(std::string& archive, const std::string& name, std::size_t into) {
  std::size_t at = archive.find(name) + name.size() + into;
  archive[at] = static_cast<char>(archive[at] ^ 0x5A);
}

struct Outcome {
  std::int32_t result;
  std::vector<LibraryCall> calls;
  std::map<std::string, std::string> files;
  unsigned workers;
};

class ThreadedRun : public ::testing::Test {
 protected:
  // The archive extracted into a fresh folder with this many threads; `prepare` sets up the
  // run (flags, answers) and `before` the folder (files that are there already).
  Outcome Extract(const std::string& archive, unsigned threads, std::uint64_t memoryBound,
                  const std::function<void(LibraryRun&)>& prepare,
                  const std::function<void(const fs::path&)>& before) {
    fs::path target = folder.path() / ("target-" + std::to_string(threads));
    fs::remove_all(target);
    fs::create_directory(target);
    if (before) before(target);
    LibraryRun run(archive, target.string());
    if (prepare) prepare(run);
    unzlib::Limits limits;
    limits.threads = threads;
    limits.memoryBound = memoryBound;
    LibraryRun::Shape shape = run.ExecWith(limits);
    RoomForAnyFile();
    return {shape.result, run.calls, Files(target), shape.workers};
  }
  void CompareWithTheCallersThreadAlone(std::uint64_t bound);
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFile(folder.path() / name, bytes);
    return (folder.path() / name).string();
  }

  TempFolder folder;
};

ZipBuilder Mixed() {
  ZipBuilder builder;
  const std::size_t sizes[] = {0, 1, 700, 65'536, 1'200'000, 300'000, 90'000, 1'100'000};
  for (int i = 0; i < 16; ++i) {
    builder.Add("paint/f" + std::to_string(i) + ".bmp", Paint(sizes[i % 8], i), 3);
    builder.entries.back().deflated = i % 3 != 0;
  }
  builder.Add("paint/noise.bmp", Noise(400'000, 1), 3);
  builder.entries.back().deflated = true;
  builder.Add("paint/", "", 3);
  return builder;
}

// A table of archives and answers, each run on the caller's thread alone and with workers,
// entries up to `bound` held whole and the larger ones streamed: the same result, callbacks
// and files.
void ThreadedRun::CompareWithTheCallersThreadAlone(std::uint64_t bound) {
  std::string mixed = Write("mixed.zip", Mixed().Build());

  ZipBuilder damaged = Mixed();
  damaged.entries[4].declaredSize = 1'000'000;  // grows past its size
  damaged.entries[7].declaredSize = 2'200'000;  // shorter than it says
  std::string spoiled = damaged.Build();
  Spoil(spoiled, "paint/f5.bmp", 5000);    // deflated: damaged or a CRC failure
  Spoil(spoiled, "paint/f6.bmp", 100);     // stored: a CRC failure
  Spoil(spoiled, "paint/f13.bmp", 20000);  // deflated
  std::string broken = Write("damaged.zip", spoiled);

  for (int i = 0; i < 6; ++i) {
    WriteFile(folder.path() / ("e" + std::to_string(i)), Paint(200'000 * i, i));
  }
  ASSERT_EQ(RunCommand("cd " + Quoted(folder.path().string()) +
                       " && zip -q -P secret enc.zip e0 e1 e2 && zip -q enc.zip e3 e4 e5" +
                       " && 7zz a -tzip -mx=1 -mem=AES256 -psecret aes.zip e1 e5 >/dev/null" +
                       " && 7zz a -tzip -mx=1 -mem=AES256 -pother aes.zip e2 >/dev/null" +
                       " && 7zz a -tzip -mx=1 aes.zip e3 e4 >/dev/null")
                .status,
            0);
  std::string encrypted = (folder.path() / "enc.zip").string();
  std::string aes = (folder.path() / "aes.zip").string();

  int entryStarts = 0;
  struct Case {
    const char* name;
    std::string archive;
    std::function<void(LibraryRun&)> prepare;
    std::function<void(const fs::path&)> before;
    // A message the run must give, where the case is about one.
    const char* says = nullptr;
  } cases[] = {
    {"stored and deflated, flat", mixed, nullptr, nullptr},
    {"stored and deflated, with folders", mixed,
     [](LibraryRun& run) { run.block.Header.DirNamesFlag = kUnzTrue; }, nullptr},
    {"tested only", mixed, [](LibraryRun& run) { run.block.Header.TestFlag = kUnzTrue; }, nullptr},
    {"damaged, CRC failures kept and dropped by turns", broken,
     [](LibraryRun& run) {
       run.answer = [](UnzipCallbackRecord& record) {
         if (record.ActionCode == kUnzCrcError) record.AuxValue = record.SizeValue % 2 ? 1 : 2;
         return 0;
       };
     },
     nullptr},
    {"encrypted among plain", encrypted, [](LibraryRun& run) { run.password = "secret"; }, nullptr},
    {"AES-256, one entry of another password", aes,
     [](LibraryRun& run) {
       run.password = "secret";
       run.answer = [](UnzipCallbackRecord& record) {
         if (record.ActionCode == kUnzPassword) {
           std::strcpy(record.TextBuffer, "other");
           record.AuxValue = 1;
         }
         return 0;
       };
     },
     nullptr},
    {"files there, replaced by turns", mixed,
     [](LibraryRun& run) {
       run.answer = [](UnzipCallbackRecord& record) {
         if (record.ActionCode == kUnzOverwrite) record.SizeValue = record.AuxValue % 2;
         return 0;
       };
     },
     [](const fs::path& target) {
       for (int i = 0; i < 16; i += 2) {
         WriteFile(target / ("f" + std::to_string(i) + ".bmp"), "mine");
         testing_support::SetModified(target / ("f" + std::to_string(i) + ".bmp"), 1'600'000'000);
       }
     }},
#if !defined(_WIN32)
    {"the disk full past 700,000 bytes of a file", mixed,
     [](LibraryRun&) {
       signal(SIGXFSZ, SIG_IGN);
       struct rlimit limit {};
       getrlimit(RLIMIT_FSIZE, &limit);
       limit.rlim_cur = 700'000;
       setrlimit(RLIMIT_FSIZE, &limit);
     },
     nullptr, "the file cannot be written (is the disk full?)"},
#endif
    {"a stop in the middle", mixed,
     [&entryStarts](LibraryRun& run) {
       entryStarts = 0;
       run.answer = [&entryStarts](UnzipCallbackRecord& record) {
         // In the middle of the fifth file, after its first MiB.
         if (record.ActionCode == kUnzEntryStart) ++entryStarts;
         return record.ActionCode == kUnzAdvance && entryStarts == 5 ? -1 : 0;
       };
     },
     nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome alone = Extract(c.archive, 1, bound, c.prepare, c.before);
    Outcome threaded = Extract(c.archive, 4, bound, c.prepare, c.before);
    // Workers stream the large entries too, those of folders the run's thread makes as well.
    EXPECT_GT(threaded.workers, 0u);
    EXPECT_EQ(threaded.result, alone.result);
    EXPECT_EQ(threaded.calls, alone.calls);
    EXPECT_EQ(threaded.files, alone.files);
    if (c.says != nullptr) {
      EXPECT_TRUE(std::any_of(
          alone.calls.begin(), alone.calls.end(),
          [&c](const LibraryCall& call) { return call.text.find(c.says) != std::string::npos; }))
          << c.says;
    }
    for (const auto& [name, bytes] : alone.files) {
      EXPECT_EQ(name.find(".part"), std::string::npos) << "a pending file stayed: " << name;
    }
  }
}

TEST_F(ThreadedRun, GivesWhatTheCallersThreadAloneGives) {
  CompareWithTheCallersThreadAlone(unzlib::kMemoryBound);
}

// The larger entries past a bound of 100,000 bytes: streamed by the workers.
TEST_F(ThreadedRun, GivesWhatTheCallersThreadAloneGivesWhenLargeEntriesStream) {
  CompareWithTheCallersThreadAlone(100'000);
}

// WinZip AES entries with the caller's password: the workers open them ahead of the run, with
// folders kept; an entry of another password is left to the run's thread, which asks for it.
TEST_F(ThreadedRun, WorkersOpenAesEntriesWithTheCallersPassword) {
  fs::create_directories(folder.path() / "paint" / "texture");
  std::string names;
  for (int i = 0; i < 8; ++i) {
    WriteFile(folder.path() / "paint" / "texture" / ("t" + std::to_string(i) + ".bmp"),
              Paint(300'000 + i * 1000, i));
  }
  // Noise, which 7-Zip keeps stored: AE-2 keeps no CRC of it, so its bytes are compared.
  WriteFile(folder.path() / "paint" / "texture" / "noise.bmp", Noise(250'000, 3));
  WriteFile(folder.path() / "paint" / "other.bmp", Paint(200'000, 9));
  ASSERT_EQ(RunCommand("cd " + Quoted((folder.path() / "paint").string()) +
                       " && 7zz a -tzip -mx=1 -mem=AES256 -psecret ../aes.zip texture >/dev/null"
                       " && 7zz a -tzip -mx=1 -mem=AES256 -pother ../aes.zip other.bmp >/dev/null")
                .status,
            0);
  fs::create_directory(folder.path() / "target");
  LibraryRun run((folder.path() / "aes.zip").string(), (folder.path() / "target").string());
  run.block.Header.DirNamesFlag = kUnzTrue;
  run.password = "secret";
  int asked = 0;
  run.answer = [&asked](UnzipCallbackRecord& record) {
    if (record.ActionCode == kUnzPassword) {
      ++asked;
      std::strcpy(record.TextBuffer, "other");
      record.AuxValue = 1;
    }
    return 0;
  };
  LibraryRun::Shape shape = run.ExecWith({.threads = 4});
  EXPECT_EQ(shape.result, 10);
  EXPECT_GE(shape.decodedAhead, 6u) << "the workers opened the entries of the caller's password";
  EXPECT_EQ(asked, 1) << "the other password is asked once, by the run's thread";
  EXPECT_EQ(ReadFile(folder.path() / "target" / "texture" / "t7.bmp"), Paint(307'000, 7));
  EXPECT_EQ(ReadFile(folder.path() / "target" / "other.bmp"), Paint(200'000, 9));
  EXPECT_EQ(ReadFile(folder.path() / "target" / "texture" / "noise.bmp"), Noise(250'000, 3));
}

// While a worker streams an entry too large to be held whole, the run's thread reports its
// progress as it comes, and a stop reaches the worker within a piece: it does not stream the
// rest of the entry first (counted by the bytes streamed, not by time). BZip2, which a worker
// decodes at tens of MB a second, leaves the stop a margin of a hundred times the wait.
TEST_F(ThreadedRun, AStreamedEntryIsReportedAsItComesAndStopsWithinAPiece) {
  const std::size_t large = 16 << 20;
  WriteFile(folder.path() / "kv7_t.bmp", Paint(large, 3));
  std::string names = "kv7_t.bmp";
  for (int i = 0; i < 3; ++i) {
    WriteFile(folder.path() / ("kv7_" + std::to_string(i) + "_t.bmp"), Paint(1 << 20, i));
    names += " kv7_" + std::to_string(i) + "_t.bmp";
  }
  ASSERT_EQ(RunCommand("cd " + Quoted(folder.path().string()) +
                       " && 7zz a -tzip -mx=1 -mm=BZip2 large.zip " + names + " >/dev/null")
                .status,
            0);
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped at its first report" : "to its end");
    fs::remove_all(folder.path() / "target");
    fs::create_directory(folder.path() / "target");
    LibraryRun run((folder.path() / "large.zip").string(), (folder.path() / "target").string());
    std::uint64_t reported = 0;
    bool started = false;
    run.answer = [&](UnzipCallbackRecord& record) {
      if (record.ActionCode == kUnzEntryStart) {
        started = std::string(record.TextBuffer) == "kv7_t.bmp";
      }
      if (record.ActionCode != kUnzAdvance || !started) return 0;
      reported += static_cast<std::uint64_t>(record.SizeValue);
      return stop ? -1 : 0;
    };
    unzlib::Limits limits;
    limits.threads = 4;
    limits.memoryBound = 2 << 20;  // the large entry is streamed, not held whole
    limits.prefetchBudget = 4 << 20;
    LibraryRun::Shape shape = run.ExecWith(limits);
    ASSERT_GT(shape.workers, 0u);
    if (stop) {
      EXPECT_LT(shape.streamed, large / 2) << "the worker streamed on after the stop";
      EXPECT_FALSE(fs::exists(folder.path() / "target" / "kv7_t.bmp"));
    } else {
      EXPECT_EQ(shape.streamed, large);
      EXPECT_EQ(reported, large) << "each byte reported once";
      EXPECT_EQ(ReadFile(folder.path() / "target" / "kv7_t.bmp").size(), large);
    }
  }
}

// Textures of 0.2 MiB and more in a shuffled order, as they come, zipped into paint.zip by
// `zipper` (a command run in the folder), extracted with their folders by four threads within a
// budget of 24 MiB: the run's shape, and the KiB the process held at its peak over before.
struct ResidentRun {
  LibraryRun::Shape shape;
  long kib;
};
ResidentRun RunForResidentMemory(const fs::path& folder, int count, std::uint32_t state,
                                 std::size_t spread, const std::string& zipper) {
  fs::create_directory(folder / "paint");
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    std::size_t size = 200'000 + (state >> 8) % spread;
    WriteFile(folder / "paint" / ("t" + std::to_string(i) + ".bmp"), Paint(size, i));
  }
  EXPECT_EQ(RunCommand("cd " + Quoted(folder.string()) + " && " + zipper).status, 0);
  fs::create_directory(folder / "target");
  LibraryRun run((folder / "paint.zip").string(), (folder / "target").string());
  run.block.Header.DirNamesFlag = kUnzTrue;
  unzlib::Limits limits;
  limits.threads = 4;
  limits.prefetchBudget = 24 << 20;
  testing_support::ForgetPeakResident();
  long before = testing_support::ResidentKiB();
  LibraryRun::Shape shape = run.ExecWith(limits);
  return {shape, testing_support::PeakResidentKiB() - before};
}

// The workers' buffers come from the system and go back to it: what the process holds stays
// within the budget as the system counts it (resident pages), not only in the run's own
// count. Buffers of the C library's heap would stay in the workers' arenas once freed.
TEST_F(ThreadedRun, HoldsNoMoreMemoryThanItsBudgetAsTheSystemCountsIt) {
#if defined(KV7_CHECKED_BUILD)
  GTEST_SKIP() << "the checkers' own memory is resident too";
#endif
  // Stored entries of 0.2 to 6 MiB.
  ResidentRun run =
      RunForResidentMemory(folder.path(), 36, 12345, 6'000'000, "zip -q -0 -r paint.zip paint");
  ASSERT_EQ(run.shape.result, 36);
  ASSERT_EQ(run.shape.workers, 3u);
  // The budget with its sixteenth of spare room, and 2 MiB of the run's own (libzip, the
  // threads' stacks). Buffers of the heap come to 35 MiB and more here.
  EXPECT_LE(run.kib, (24 + 24 / 16 + 2) * 1024) << "KiB more than before the run";
}

// LZMA entries, whose decoders' dictionaries the workers fill besides their buffers (7-Zip
// asks 32 MiB here; each is filled up to its entry's size): the budget holds them too.
TEST_F(ThreadedRun, HoldsItsDecodersDictionariesInItsBudgetAsTheSystemCountsIt) {
#if defined(KV7_CHECKED_BUILD)
  GTEST_SKIP() << "the checkers' own memory is resident too";
#endif
  ResidentRun run =
      RunForResidentMemory(folder.path(), 24, 54321, 5'000'000,
                           "7zz a -tzip -mm=LZMA -mx=1 -md=32m paint.zip paint >/dev/null");
  ASSERT_EQ(run.shape.result, 24);
  ASSERT_EQ(run.shape.workers, 3u);
  LibraryRun::Shape& shape = run.shape;
  // What the run counts (the workers' budget, the run's own buffers within its bound, each
  // with what its decoders fill) is what the system counts, and 6 MiB of the run's own
  // (libzip, the threads' stacks, the decoders' small tables and pieces, more of them at once
  // on a loaded machine). Dictionaries outside the count came to 10 MiB and more here.
  EXPECT_LE(shape.peakBuffered, std::size_t{24 + 24 / 16 + 64} << 20);
  EXPECT_LE(run.kib, static_cast<long>(shape.peakBuffered / 1024) + 6 * 1024)
      << "KiB more than before the run";
}

}  // namespace

// Left to itself a run starts one worker per processor it may use (at most kMaxThreads): the
// caller's thread only hands their work on. On one processor it starts none.
TEST(ThreadedRunShape, OneWorkerPerUsableProcessor) {
  TempFolder folder;
  ZipBuilder builder;
  for (int i = 0; i < 40; ++i) builder.Add("t" + std::to_string(i) + ".bmp", Paint(40'000, i), 3);
  WriteFile(folder.path() / "many.zip", builder.Build());
  fs::create_directory(folder.path() / "target");
  LibraryRun run((folder.path() / "many.zip").string(), (folder.path() / "target").string());
  run.block.Header.TestFlag = kUnzTrue;
  LibraryRun::Shape shape = run.ExecWith({});
  unsigned processors = std::min(unzlib::UsableProcessors(), unzlib::kMaxThreads);
  EXPECT_EQ(shape.result, 40);
  EXPECT_EQ(shape.workers, processors < 2 ? 0u : processors);
}
