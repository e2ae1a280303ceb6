// Entries of every method the repaint authors' tools write, made by those tools, come out as
// they went in: read whole by the workers, and streamed by the run's own thread.
#include <gtest/gtest.h>
#include <zstd.h>

#include <cstring>
#include <map>
#include <optional>

#include "Commands.h"
#include "LibraryRun.h"
#include "OldMethods.h"
#include "TempFolder.h"
#include "TextureBytes.h"
#include "ZipBuilder.h"

namespace {

using testing_support::LibraryCall;
using testing_support::LibraryRun;
using testing_support::Paint;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempFolder;
using testing_support::WriteFile;
using testing_support::ZipBuilder;

namespace fs = std::filesystem;

// The files every archive here holds: a texture large enough for a worker, a small text, an
// empty file.
const std::map<std::string, std::string>& Originals() {
  static const std::map<std::string, std::string> files = {
      {"kv7_fuselage_t.bmp", Paint(1024 * 1024 + 17, 7)},
      {"texture.cfg", "[fltsim]\nfallback.1=..\\texture\n"},
      {"empty.txt", ""},
  };
  return files;
}

std::string Zstd(const std::string& data) {
  std::string out(ZSTD_compressBound(data.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3));
  return out;
}

class Methods : public ::testing::Test {
 protected:
  Methods() {
    for (const auto& [name, data] : Originals()) WriteFile(folder.path() / name, data);
  }
  testing_support::CommandRun Shell(const std::string& command) {
    return RunCommand("cd " + Quoted(folder.path().string()) + " && " + command + " 2>&1");
  }
  // The archive's files as the library extracts them with these limits.
  std::map<std::string, std::string> Extract(const std::string& archive, unzlib::Limits limits,
                                             const char* password = nullptr,
                                             std::vector<LibraryCall>* skipped = nullptr) {
    fs::path target = folder.path() / "target";
    fs::remove_all(target);
    fs::create_directory(target);
    LibraryRun run((folder.path() / archive).string(), target.string());
    if (password != nullptr) run.password = password;
    run.ExecWith(limits);
    if (skipped != nullptr) *skipped = run.Of(kUnzSkipped);
    std::map<std::string, std::string> files;
    for (auto& entry : fs::directory_iterator(target)) {
      files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  // The tool's archive comes out as the files went in, read whole and streamed.
  void ExpectAsWritten(const struct Written& written);

  TempFolder folder;
};

constexpr const char* kFiles = "kv7_fuselage_t.bmp texture.cfg empty.txt";

// An archive a tool writes, by the command that writes out.zip, and its password if any.
struct Written {
  const char* writer;
  std::string command;
  const char* password;
};

std::string SevenZip(const std::string& options) {
  return "7zz a -tzip -mx=1 " + options + " out.zip " + kFiles;
}

std::string Python(const std::string& method) {
  return "python3 -c \"import sys, zipfile; z = zipfile.ZipFile('out.zip', 'w', zipfile." + method +
         "); [z.write(f) for f in sys.argv[1:]]\" " + kFiles;
}

void Methods::ExpectAsWritten(const Written& c) {
  SCOPED_TRACE(c.writer);
  fs::remove(folder.path() / "out.zip");
  ASSERT_EQ(Shell(c.command + " >/dev/null").status, 0);
  EXPECT_EQ(Extract("out.zip", {.threads = 4}, c.password), Originals()) << "read whole";
  EXPECT_EQ(Extract("out.zip", {.memoryBound = 0, .threads = 1}, c.password), Originals())
      << "streamed";
  if (c.password != nullptr) {
    EXPECT_TRUE(Extract("out.zip", {}, "wrong").empty());
  }
}

TEST_F(Methods, EachToolsArchiveComesOutAsItWentIn) {
  const Written cases[] = {
      {"7-Zip LZMA", SevenZip("-mm=LZMA"), nullptr},
      {"7-Zip BZip2", SevenZip("-mm=BZip2"), nullptr},
      {"7-Zip xz", SevenZip("-mm=xz"), nullptr},
      {"7-Zip Deflate64", SevenZip("-mm=Deflate64"), nullptr},
      {"7-Zip PPMd", SevenZip("-mm=PPMd"), nullptr},
      // Ultra: a model of the memory that the file's size asks, up to the format's 256 MiB.
      {"7-Zip PPMd, Ultra", SevenZip("-mm=PPMd -mx=9"), nullptr},
      {"Python LZMA", Python("ZIP_LZMA"), nullptr},
      {"Python bzip2", Python("ZIP_BZIP2"), nullptr},
  };
  for (const Written& c : cases) ExpectAsWritten(c);
}

// libzip only decrypts: each method's own decoder reads what it gives.
TEST_F(Methods, EachMethodUnderAesOpensWithItsPassword) {
  const Written cases[] = {
      {"7-Zip Deflate64, AES-256", SevenZip("-mm=Deflate64 -mem=AES256 -psecret"), "secret"},
      {"7-Zip LZMA, AES-256", SevenZip("-mm=LZMA -mem=AES256 -psecret"), "secret"},
      {"7-Zip stored, AES-256", SevenZip("-mm=Copy -mem=AES256 -psecret"), "secret"},
      {"7-Zip BZip2, AES-128", SevenZip("-mm=BZip2 -mem=AES128 -psecret"), "secret"},
      {"7-Zip PPMd, AES-256", SevenZip("-mm=PPMd -mem=AES256 -psecret"), "secret"},
  };
  for (const Written& c : cases) ExpectAsWritten(c);
}

// Bits of an AES entry's data flipped, one at a time, all through it (its salt, check value,
// data and authentication code), whatever the method: the file is refused, or comes out as it
// went in. The entry spans several of the pieces libzip is read in: a decoder that stops at the
// end of its stream leaves the code unread unless the rest is read too.
TEST_F(Methods, AChangedBitOfAnAesEntryIsNeverExtracted) {
  WriteFile(folder.path() / "paint.bmp", Paint(700'000, 3));
  for (const char* method : {"Deflate", "LZMA", "Copy"}) {
    SCOPED_TRACE(method);
    fs::remove(folder.path() / "out.zip");
    ASSERT_EQ(Shell(std::string("7zz a -tzip -mx=1 -mem=AES256 -psecret -mm=") + method +
                    " out.zip paint.bmp >/dev/null")
                  .status,
              0);
    const std::string archive = ReadFile(folder.path() / "out.zip");
    auto word = [&archive](std::size_t at, int bytes) {
      std::uint32_t value = 0;
      for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(archive[at + i]);
      }
      return value;
    };
    const std::size_t data = 30 + word(26, 2) + word(28, 2);
    const std::size_t packed = word(18, 4);
    ASSERT_GT(packed, 300'000u);  // more than one piece
    const std::map<std::string, std::string> original = {
        {"paint.bmp", ReadFile(folder.path() / "paint.bmp")}};
    int refused = 0;
    int flips = 0;
    for (std::size_t offset = 0; offset < packed; offset += offset + 24 < packed ? 14983 : 1) {
      std::string changed = archive;
      changed[data + offset] = static_cast<char>(changed[data + offset] ^ (1 << (offset % 8)));
      WriteFile(folder.path() / "changed.zip", changed);
      // Held whole, and streamed in pieces.
      for (std::uint64_t bound : {unzlib::kMemoryBound, std::uint64_t{0}}) {
        std::map<std::string, std::string> out =
            Extract("changed.zip", {.memoryBound = bound, .threads = 1}, "secret");
        ++flips;
        if (out.empty()) {
          ++refused;
        } else {
          EXPECT_EQ(out, original) << "byte " << offset << " of " << packed << ", bound " << bound;
        }
      }
    }
    EXPECT_GT(refused, flips / 2);
  }
}

// Zstandard as WinZip writes it (method 93), in one frame or in several one after another.
TEST_F(Methods, ZstandardEntriesOfOneFrameOrSeveral) {
  ZipBuilder builder;
  for (const auto& [name, data] : Originals()) {
    builder.Add(name, data);
    builder.entries.back().method = 93;
    std::size_t half = data.size() / 2;
    builder.entries.back().packed =
        name == "texture.cfg" ? Zstd(data) : Zstd(data.substr(0, half)) + Zstd(data.substr(half));
  }
  WriteFile(folder.path() / "zstd.zip", builder.Build());
  EXPECT_EQ(Extract("zstd.zip", {.threads = 4}), Originals());
  EXPECT_EQ(Extract("zstd.zip", {.memoryBound = 0, .threads = 1}), Originals());

  // A frame that ends exactly where a piece of the decoder's output ends (256 KiB and its
  // multiples), as the zstd tool writes it, with and without its content size.
  for (std::size_t size : {std::size_t{256} << 10, std::size_t{1} << 20}) {
    SCOPED_TRACE(size);
    const std::string data = Paint(size, 5);
    WriteFile(folder.path() / "exact.bin", data);
    ZipBuilder exact;
    exact.Add("exact.bin", data);
    exact.entries[0].method = 93;
    exact.entries[0].packed = Zstd(data);
    ASSERT_EQ(Shell("zstd -q -f --no-content-size exact.bin -o exact.zst").status, 0);
    exact.Add("streamed.bin", data);
    exact.entries[1].method = 93;
    exact.entries[1].packed = ReadFile(folder.path() / "exact.zst");
    WriteFile(folder.path() / "exact.zip", exact.Build());
    const std::map<std::string, std::string> both = {{"exact.bin", data}, {"streamed.bin", data}};
    EXPECT_EQ(Extract("exact.zip", {.threads = 4}), both);
    EXPECT_EQ(Extract("exact.zip", {.memoryBound = 0, .threads = 1}), both);
  }
}

// A Deflate64 entry of no packed bytes at all, which says it holds some: damaged, no file.
TEST_F(Methods, ADeflate64EntryOfNoPackedBytesIsDamaged) {
  ZipBuilder builder;
  builder.Add("kv7_t.bmp", "paint").Add("texture.cfg", "[fltsim]\n");
  builder.entries[0].method = 9;
  builder.entries[0].packed = "";
  WriteFile(folder.path() / "empty64.zip", builder.Build());
  std::vector<LibraryCall> skipped;
  EXPECT_EQ(Extract("empty64.zip", {.threads = 1}, nullptr, &skipped),
            (std::map<std::string, std::string>{{"texture.cfg", "[fltsim]\n"}}));
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].aux, 7);
}

// Damaged data of each method, or data that ends before its stream does, writes no file and
// is told as damaged; the other files come out.
TEST_F(Methods, DamagedOrCutDataOfEachMethodWritesNoFile) {
  const std::string texture = Originals().at("kv7_fuselage_t.bmp");
  const std::string zstd = Zstd(texture);
  struct Case {
    const char* method;
    std::string command;
  } cases[] = {
      {"LZMA", "7zz a -tzip -mx=1 -mm=LZMA out.zip kv7_fuselage_t.bmp texture.cfg"},
      {"BZip2", "7zz a -tzip -mx=1 -mm=BZip2 out.zip kv7_fuselage_t.bmp texture.cfg"},
      {"xz", "7zz a -tzip -mx=1 -mm=xz out.zip kv7_fuselage_t.bmp texture.cfg"},
      {"Deflate64", "7zz a -tzip -mx=1 -mm=Deflate64 out.zip kv7_fuselage_t.bmp texture.cfg"},
      {"PPMd", "7zz a -tzip -mx=1 -mm=PPMd out.zip kv7_fuselage_t.bmp texture.cfg"},
      {"Zstandard", ""},
  };
  for (const Case& c : cases) {
    for (bool cut : {false, true}) {
      SCOPED_TRACE(std::string(c.method) + (cut ? ", cut short" : ", a byte changed"));
      fs::remove(folder.path() / "out.zip");
      if (c.command.empty()) {
        ZipBuilder builder;
        builder.Add("kv7_fuselage_t.bmp", texture).Add("texture.cfg", "[fltsim]\n");
        builder.entries[0].method = 93;
        builder.entries[0].packed = zstd;
        WriteFile(folder.path() / "out.zip", builder.Build());
      } else {
        ASSERT_EQ(Shell(c.command + " >/dev/null").status, 0);
      }
      std::string bytes = ReadFile(folder.path() / "out.zip");
      // The texture is the first entry: its data begins behind its local header and name.
      std::size_t data = 30 + 18 + (bytes[28] & 0xFF);
      std::size_t packed = bytes.find("PK\x03\x04", data) - data;
      if (cut) {
        // Half its compressed size in both headers: the data ends before its stream does.
        std::uint32_t half = static_cast<std::uint32_t>(packed / 2);
        std::size_t central = bytes.find("PK\x01\x02");
        for (std::size_t at : {std::size_t{18}, central + 20}) std::memcpy(&bytes[at], &half, 4);
      } else {
        bytes[data + packed / 3] = static_cast<char>(bytes[data + packed / 3] ^ 0x5A);
      }
      WriteFile(folder.path() / "out.zip", bytes);
      for (unzlib::Limits limits :
           {unzlib::Limits{.threads = 4}, unzlib::Limits{.memoryBound = 0, .threads = 1}}) {
        std::vector<LibraryCall> skipped;
        std::map<std::string, std::string> files = Extract("out.zip", limits, nullptr, &skipped);
        EXPECT_EQ(files.count("kv7_fuselage_t.bmp"), 0u);
        EXPECT_EQ(files.count("texture.cfg"), 1u);
        ASSERT_EQ(skipped.size(), 1u);
        // Damaged (7), or its CRC does not match (8) where the change still decodes.
        EXPECT_TRUE(skipped[0].size == 7 || skipped[0].size == 8) << skipped[0];
      }
    }
  }
}

// A header that asks more memory than one file is given (an LZMA dictionary of 3 GiB, a
// Zstandard window of 1 GiB or xz's dictionary of 4 GiB): refused by name with the skip code
// of memory, not as damaged, and nothing of that size is taken; the other files come out.
TEST_F(Methods, AHeaderThatAsksTooMuchMemoryIsRefusedByName) {
  auto le32 = [](std::uint32_t value) {
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8),
                       static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  };
  const std::string paint = "the paint, not much of it";
  // LZMA: the SDK's version, the properties' size, lc/lp/pb and a dictionary of 4 GiB - 1,
  // which the entry's declared 3 GiB does not cap below the limit.
  std::string lzma = std::string("\x09\x14\x05\x00\x5D", 5) + le32(0xFFFFFFFF) + "garbage";
  // Zstandard: a frame of a 1 GiB window (no content size) holding one raw block.
  std::string zstd = std::string("\x28\xB5\x2F\xFD\x00\xA0", 6);
  std::uint32_t block = 1 | static_cast<std::uint32_t>(paint.size()) << 3;
  zstd += std::string{static_cast<char>(block), static_cast<char>(block >> 8),
                      static_cast<char>(block >> 16)} +
          paint;
  // xz: a stream whose one block's LZMA2 filter asks a dictionary of 4 GiB - 1.
  auto crc = [](const std::string& bytes) {
    std::uint32_t value = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
      value ^= byte;
      for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (0xEDB88320 & (0 - (value & 1)));
    }
    return ~value;
  };
  std::string flags("\x00\x01", 2);
  std::string header = std::string("\x02\x00\x21\x01\x28\x00\x00\x00", 8);
  std::string xz = std::string("\xFD\x37\x7A\x58\x5A\x00", 6) + flags + le32(crc(flags)) + header +
                   le32(crc(header)) + "garbage";
  struct Case {
    const char* name;
    std::uint16_t method;
    std::string packed;
    std::optional<std::uint32_t> declared;
    const char* needs;
  } cases[] = {
      {"LZMA", 14, lzma, 0xC0000000u, "it needs 3 GiB of memory"},
      {"Zstandard", 93, zstd, std::nullopt, "it needs 1 GiB of memory"},
      {"xz", 95, xz, std::nullopt, " GiB of memory to unpack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZipBuilder builder;
    builder.Add("kv7_t.bmp", paint).Add("texture.cfg", "[fltsim]\n");
    builder.entries[0].method = c.method;
    builder.entries[0].packed = c.packed;
    builder.entries[0].declaredSize = c.declared;
    WriteFile(folder.path() / "greedy.zip", builder.Build());
    for (unzlib::Limits limits :
         {unzlib::Limits{.threads = 4}, unzlib::Limits{.memoryBound = 0, .threads = 1}}) {
      std::vector<LibraryCall> skipped;
      EXPECT_EQ(Extract("greedy.zip", limits, nullptr, &skipped),
                (std::map<std::string, std::string>{{"texture.cfg", "[fltsim]\n"}}));
      ASSERT_EQ(skipped.size(), 1u);
      EXPECT_EQ(skipped[0].size, 12) << skipped[0];
    }
    fs::path target = folder.path() / "target";
    LibraryRun run((folder.path() / "greedy.zip").string(), target.string());
    run.Exec();
    bool named = false;
    for (const LibraryCall& message : run.calls) {
      named = named || message.text.find(c.needs) != std::string::npos;
    }
    std::string said;
    for (const LibraryCall& message : run.calls) said += message.text + "|";
    EXPECT_TRUE(named) << "the reason names the memory asked for: " << said;
  }
}

// PKZIP 1.x's Shrink and Implode, as the format writes them: each entry byte for byte, read
// whole and streamed; Implode's window (flag bit 1) told by the entry's flags.
TEST_F(Methods, ShrinkAndImplodeEntriesComeOutByteForByte) {
  const std::string texture = Paint(200'000, 3);
  const std::string words = "Veldmark Air Lines, KV-7 D; ";
  const std::string twice = words + words;
  ZipBuilder builder;
  builder.Add("shrunk.bmp", texture).Add("small.cfg", twice);
  builder.entries[0].method = 1;
  builder.entries[0].packed = testing_support::ShrinkBytes(texture);
  builder.entries[1].method = 1;
  builder.entries[1].packed = testing_support::ShrinkBytes(twice);
  for (bool big : {false, true}) {
    builder.Add(big ? "imploded8k.cfg" : "imploded4k.cfg", twice);
    builder.entries.back().method = 6;
    builder.entries.back().flags = big ? 2 : 0;
    builder.entries.back().packed =
        testing_support::ImplodeBytes(twice, words.size(), words.size(), big);
  }
  WriteFile(folder.path() / "pkzip1.zip", builder.Build());
  const std::map<std::string, std::string> files = {{"shrunk.bmp", texture},
                                                    {"small.cfg", twice},
                                                    {"imploded4k.cfg", twice},
                                                    {"imploded8k.cfg", twice}};
  EXPECT_EQ(Extract("pkzip1.zip", {.threads = 4}), files);
  EXPECT_EQ(Extract("pkzip1.zip", {.memoryBound = 0, .threads = 1}), files);
}

// Data that makes more than its compressed size can (an Implode entry that declares 4 GiB and
// whose data has run out makes zeros without end): stopped there as damaged, no file written.
TEST_F(Methods, OutputPastWhatTheDataCanMakeIsDamaged) {
  const std::string words = "Veldmark Air Lines, KV-7 D; ";
  ZipBuilder builder;
  builder.Add("bomb.cfg", words).Add("texture.cfg", "[fltsim]\n");
  builder.entries[0].method = 6;
  builder.entries[0].packed = testing_support::ImplodeBytes(words, words.size(), 0, false);
  builder.entries[0].declaredSize = 0xFFFFFFF0u;
  WriteFile(folder.path() / "bomb.zip", builder.Build());
  std::vector<LibraryCall> skipped;
  EXPECT_EQ(Extract("bomb.zip", {.memoryBound = 0, .threads = 1}, nullptr, &skipped),
            (std::map<std::string, std::string>{{"texture.cfg", "[fltsim]\n"}}));
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].aux, 7);
  fs::path target = folder.path() / "target";
  LibraryRun run((folder.path() / "bomb.zip").string(), target.string());
  run.Exec();
  std::string said;
  for (const LibraryCall& message : run.calls) said += message.text + "|";
  EXPECT_NE(said.find("bomb.cfg: its data grows past what its compressed data can make"),
            std::string::npos)
      << said;
}

}  // namespace
