// Archives made by the real zip program, read by the component through the ziparch tool and
// compared with what Python's zipfile reads from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>

#include <zlib.h>

#include "Commands.h"
#include "TempFolder.h"
#include "ZipBuilder.h"

namespace {

using testing_support::CommandRun;
using testing_support::RunCommand;
using testing_support::TempFolder;
using testing_support::WriteFile;

// The listing ziparch prints, made from Python's reading of the archive: files only, names
// with backslashes; then the count of the records without a file name, when there are any.
std::string ExpectedListing(const std::filesystem::path& archive) {
  // The format repeats ziparch's own line by line, so tests can compare whole outputs for
  // equality. Two languages unescape the text in turn: the four backslashes in the replace call
  // reach Python as two, which it reads as one backslash.
  std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "files = [i for i in z.infolist() if i.filename and not i.filename.endswith('/')]\n"
      "print('entries: %d' % len(files))\n"
      "for i in files:\n"
      "    print('%s\\t%d\\t%d\\t%08x\\t%d' % (i.filename.replace('/', '\\\\'), i.compress_size,"
      " i.file_size, i.CRC, i.compress_type))\n"
      "if len(z.infolist()) > len(files):\n"
      "    print('without a file name: %d' % (len(z.infolist()) - len(files)))\n";
  // The script lands beside the archive and is overwritten on each call. Both paths go to the
  // shell in single quotes, so a folder path with a quote in it would break the command.
  WriteFile(archive.parent_path() / "list.py", script);
  CommandRun run = RunCommand("python3 '" + (archive.parent_path() / "list.py").string() + "' '" +
                              archive.string() + "'");
  // EXPECT and not ASSERT, because an ASSERT returns without a value and so compiles only in
  // functions that return void.
  EXPECT_EQ(run.status, 0);
  return run.out;
}

// Standard error is merged in, so a comparison with ExpectedListing also fails when the tool
// prints a warning next to a correct listing.
CommandRun Ziparch(const std::filesystem::path& archive) {
  return RunCommand(std::string("'") + ZIPARCH + "' list '" + archive.string() + "' 2>&1");
}

// googletest builds a new fixture for each test, so each one starts with its own folder holding
// the same three files, and archives or renamed parts of one test do not reach another.
class PeerArchives : public ::testing::Test {
 protected:
  // The fixed seed gives the same 204800 bytes of noise on each run, and noise does not deflate.
  // With zip -s 64k (65536 bytes a part) it fills three parts and runs into a fourth: split.z01 to
  // split.z03 and split.zip. Several tests rename exactly these names, so a smaller noise file
  // would break them. gauges.bmp is the opposite case, 50000 equal bytes that shrink to almost
  // nothing.
  PeerArchives() {
    std::filesystem::create_directories(folder.path() / "texture" / "panel");
    std::mt19937 random(7);
    std::string noise(200 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    WriteFile(folder.path() / "texture" / "fuselage.bmp", noise);
    WriteFile(folder.path() / "texture" / "texture.cfg", "[fltsim]\r\nfallback.1=..\\texture\r\n");
    WriteFile(folder.path() / "texture" / "panel" / "gauges.bmp", std::string(50000, 'g'));
  }
  // The trailing redirection binds to the last command of a chain only: in "a && b" the errors of
  // a are not captured. The status is that of the last command run, and in a pipe that of its
  // right end.
  CommandRun Shell(const std::string& command) {
    return RunCommand("cd '" + folder.path().string() + "' && " + command + " 2>&1");
  }

  TempFolder folder;
};

// The four archives differ in what surrounds the same files: -D leaves folder entries out, plain
// -r writes them for texture/ and texture/panel/, -z takes an archive comment from standard input,
// and -0 stores without deflating, which changes the packed size and the method column.
TEST_F(PeerArchives, PlainCommentedAndWithFolders) {
  ASSERT_EQ(Shell("zip -q -r -D plain.zip texture").status, 0);
  ASSERT_EQ(Shell("zip -q -r folders.zip texture").status, 0);
  ASSERT_EQ(Shell("echo 'KV-7 D Veldmark Air Lines' | zip -q -r -z commented.zip texture").status,
            0);
  ASSERT_EQ(Shell("zip -q -r -0 stored.zip texture").status, 0);
  for (const char* name : {"plain.zip", "folders.zip", "commented.zip", "stored.zip"}) {
    std::filesystem::path archive = folder.path() / name;
    CommandRun listed = Ziparch(archive);
    EXPECT_EQ(listed.status, 0) << name;
    EXPECT_EQ(listed.out, ExpectedListing(archive)) << name;
    // A check that does not depend on Python: the name must appear with backslashes and be
    // followed directly by the tab of the next column.
    EXPECT_NE(listed.out.find("texture\\panel\\gauges.bmp\t"), std::string::npos) << name;
  }
}

TEST_F(PeerArchives, ASplitSetRenamedToTheNumberedForm) {
  ASSERT_EQ(Shell("zip -q -r -s 64k split.zip texture").status, 0);
  // Python's zipfile cannot read a split set, so a joined copy supplies the expected listing. It
  // has to be made before the renaming below, since zip finds the parts by their names.
  ASSERT_EQ(Shell("zip -q -s 0 split.zip --out joined.zip").status, 0);
  int parts = 0;
  // The loop ends at the first missing name. The literal "z0" fits parts 1 to 9; for 10 it would
  // look for split.z010 and stop.
  for (int i = 1; std::filesystem::exists(folder.path() / ("split.z0" + std::to_string(i))); ++i) {
    std::filesystem::rename(folder.path() / ("split.z0" + std::to_string(i)),
                            folder.path() / ("split00" + std::to_string(i) + ".zip"));
    parts = i;
  }
  ASSERT_GE(parts, 2);
  // zip leaves the part with the end record under the plain name split.zip, and the numbered form
  // wants it under the highest number: with parts at 3 it becomes split004.zip.
  std::filesystem::path last = folder.path() / ("split00" + std::to_string(parts + 1) + ".zip");
  std::filesystem::rename(folder.path() / "split.zip", last);
  CommandRun listed = Ziparch(last);
  EXPECT_EQ(listed.status, 0) << listed.out;
  EXPECT_EQ(listed.out, ExpectedListing(folder.path() / "joined.zip"));
}

// A set as zip -s names it (and WinZip and WinRAR): split.z01, split.z02 ... split.zip. Listed,
// joined and extracted as it is, as 7-Zip reads it.
TEST_F(PeerArchives, ASplitSetAsZipNamesIt) {
  ASSERT_EQ(Shell("zip -q -r -s 64k split.zip texture").status, 0);
  ASSERT_EQ(Shell("zip -q -s 0 split.zip --out joined.zip").status, 0);
  // Shows that the set has at least two numbered parts before split.zip, so that reading it has to
  // step through a middle part.
  ASSERT_TRUE(std::filesystem::exists(folder.path() / "split.z02"));
  CommandRun listed = Ziparch(folder.path() / "split.zip");
  EXPECT_EQ(listed.status, 0) << listed.out;
  EXPECT_EQ(listed.out, ExpectedListing(folder.path() / "joined.zip"));
  std::filesystem::create_directories(folder.path() / "out");
  CommandRun extracted = RunCommand(std::string("'") + ZIPARCH + "' extract '" +
                                    (folder.path() / "split.zip").string() + "' '" +
                                    (folder.path() / "out").string() + "' --dirnames 2>&1");
  // With --dirnames the stored folders are recreated below out, which is why the file is looked
  // for in out/texture/panel.
  EXPECT_EQ(extracted.status, 0) << extracted.out;
  EXPECT_EQ(testing_support::ReadFile(folder.path() / "out" / "texture" / "panel" / "gauges.bmp"),
            std::string(50000, 'g'));
}

TEST_F(PeerArchives, TheToolPrintsNoControlCharactersOfNames) {
  testing_support::ZipBuilder builder;
  builder.Add("evil\x1b[2J.bmp", "x", 3);
  // U+009B is the one-character form of ESC [; U+00A0 is printable and stays.
  builder.Add(
      "c1\xC2\x9B"
      "2J\xC2\xA0.bmp",
      "x", 3);
  // Flag bit 11 declares the name to be UTF-8, so C2 9B is read as the single character U+009B.
  // The literal above is cut in two because a hex escape takes all hex digits that follow: \x9B
  // and the 2 of "2J" would otherwise become one escape.
  builder.entries[1].flags = 0x800;
  WriteFile(folder.path() / "evil.zip", builder.Build());
  CommandRun listed = Ziparch(folder.path() / "evil.zip");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out.find('\x1b'), std::string::npos);
  // Only the escape byte turns into a question mark; the rest of the sequence stays as harmless
  // text. In the second name the two bytes of U+009B become one question mark, while C2 A0 comes
  // through whole.
  EXPECT_NE(listed.out.find("evil?[2J.bmp\t"), std::string::npos);
  EXPECT_EQ(listed.out.find("\xC2\x9B"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("c1?2J\xC2\xA0.bmp\t"), std::string::npos) << listed.out;

  // Names are looked at eight bytes at a time: a control character is found in every place of
  // a word, and the bytes next to the ones it looks for stay.
  testing_support::ZipBuilder placed;
  // The two ends of the range below the space, the delete character, and the newline, which would
  // split a line of the listing in two.
  const char controls[] = {'\x01', '\x1f', '\x7f', '\x0a'};
  // The control character stands at byte 1 + at of the name, so at offsets 1 to 17. That covers
  // each of the eight places in a word and goes on into a third word.
  for (int at = 0; at < 17; ++at) {
    for (char control : controls) {
      placed.Add("p" + std::string(static_cast<std::size_t>(at), 'a') + control + "z.bmp", "x", 3);
    }
  }
  // The neighbours of the sought bytes: 0x20 follows 0x1F, and 0x7E and 0x80 enclose 0x7F. In code
  // page 437 the bytes 80, C3 and A9 are the three characters expected below.
  placed.Add("keep \x7e\x80\xc3\xa9 twenty and more bytes.bmp", "x", 3);
  WriteFile(folder.path() / "placed.zip", placed.Build());
  CommandRun each = Ziparch(folder.path() / "placed.zip");
  EXPECT_EQ(each.status, 0);
  for (int at = 0; at < 17; ++at) {
    std::string shown = "p" + std::string(static_cast<std::size_t>(at), 'a') + "?z.bmp\t";
    std::size_t count = 0;
    // All four control characters are shown as the same question mark, so each position must give
    // four equal names. The leading p and the closing tab keep lengths apart: "p?z.bmp" is not
    // found within "pa?z.bmp".
    for (std::size_t i = each.out.find(shown); i != std::string::npos;
         i = each.out.find(shown, i + 1)) {
      ++count;
    }
    EXPECT_EQ(count, 4u) << "at " << at << ": " << each.out;
  }
  // Its bytes are no UTF-8 (0x80 stands alone): read in the OEM code page, as its file is
  // named, the tilde kept.
  EXPECT_NE(each.out.find("keep ~\xC3\x87\xE2\x94\x9C\xE2\x8C\x90 twenty and more bytes.bmp\t"),
            std::string::npos)
      << each.out;
}

TEST_F(PeerArchives, TheToolFailsForWhatIsNoArchiveWithAMessageToActOn) {
  WriteFile(folder.path() / "text.zip", "just a text file\n");
  CommandRun listed = Ziparch(folder.path() / "text.zip");
  EXPECT_EQ(listed.status, 1);
  // The whole output is compared, so the message has to be the only thing printed.
  EXPECT_EQ(listed.out,
            "message 11036: This file is not a zip archive, or its end record is damaged.\n");
  CommandRun missing = Ziparch(folder.path() / "none.zip");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("no such file"), std::string::npos);
  CommandRun aFolder = Ziparch(folder.path() / "texture");
  EXPECT_EQ(aFolder.status, 1);
  EXPECT_NE(aFolder.out.find("is a folder, not an archive"), std::string::npos) << aFolder.out;
  // Asking for help is a success. A call without arguments ends with 2, which sets wrong usage
  // apart from the 1 of an archive that could not be read.
  EXPECT_EQ(RunCommand(std::string("'") + ZIPARCH + "' --help").status, 0);
  EXPECT_EQ(RunCommand(std::string("'") + ZIPARCH + "' 2>/dev/null").status, 2);
}

// An entry with no name at all, which extraction refuses by name, and a folder entry: the
// listing counts both, as Python reads them.
TEST_F(PeerArchives, RecordsWithoutAFileNameAreCountedInTheListing) {
  testing_support::ZipBuilder builder;
  // The empty name and "texture/" are the two records counted apart, which leaves a.txt and c.txt
  // as the entries listed.
  builder.Add("a.txt", "alpha").Add("", "nameless").Add("texture/", "").Add("c.txt", "gamma");
  WriteFile(folder.path() / "nameless.zip", builder.Build());
  CommandRun listed = Ziparch(folder.path() / "nameless.zip");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, ExpectedListing(folder.path() / "nameless.zip"));
  EXPECT_NE(listed.out.find("without a file name: 2\n"), std::string::npos) << listed.out;
}

// A Unix zipper's name that is not UTF-8 (a byte of the OEM code page, as an old zip tool
// on Linux leaves it): listed as extraction names its file, not as raw bytes.
TEST_F(PeerArchives, AUnixNameIsListedAsItIsExtracted) {
  testing_support::ZipBuilder builder;
  // The byte 82 is é in the OEM code page but is not valid UTF-8 on its own, while C3 A9 in the
  // second name is valid UTF-8 for the same letter. The added s keeps the two files from getting
  // one name.
  builder.Add("caf\x82.txt", "alpha", 3).Add("caf\xC3\xA9s.txt", "beta", 3);
  WriteFile(folder.path() / "unix.zip", builder.Build());
  CommandRun listed = Ziparch(folder.path() / "unix.zip");
  EXPECT_EQ(listed.status, 0);
  std::filesystem::create_directory(folder.path() / "out");
  CommandRun extracted = RunCommand(std::string("'") + ZIPARCH + "' extract '" +
                                    (folder.path() / "unix.zip").string() + "' '" +
                                    (folder.path() / "out").string() + "' 2>&1");
  EXPECT_EQ(extracted.status, 0) << extracted.out;
  // The names are taken from the disk and looked for in the listing, so the two commands are
  // compared with each other. The newline in front and the tab behind make it a match of the whole
  // name.
  for (const auto& file : std::filesystem::directory_iterator(folder.path() / "out")) {
    std::string name = file.path().filename().string();
    EXPECT_NE(listed.out.find("\n" + name + "\t"), std::string::npos)
        << name << " in " << listed.out;
  }
  // Pins the conversion itself, which the loop above would not notice if both commands got it
  // wrong in the same way.
  EXPECT_NE(listed.out.find("\ncaf\xC3\xA9.txt\t"), std::string::npos) << listed.out;
}

TEST_F(PeerArchives, TheNamesOfASetMatchInAnyLetterCase) {
  testing_support::ZipBuilder builder;
  builder.Add("texture\\a.bmp", std::string(3000, 'a'))
      .Add("texture\\b.bmp", std::string(3000, 'b'));
  // WriteSet returns the path of the last part, the one a reader opens first.
  std::filesystem::path last = builder.WriteSet(folder.path(), "set", 2500);
  std::string upper = last.filename().string();
  // toupper is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // If everything had fitted into one part there would be no other part to look for, and the test
  // would show nothing.
  ASSERT_NE(upper, "SET001.ZIP");
  // Only the last part changes case. On a file system that tells cases apart, the tool has to get
  // from an upper-case name to parts that are still in lower case.
  std::filesystem::rename(last, folder.path() / upper);
  CommandRun listed = Ziparch(folder.path() / upper);
  EXPECT_EQ(listed.status, 0) << listed.out;
  EXPECT_NE(listed.out.find("entries: 2\n"), std::string::npos) << listed.out;
}

TEST_F(PeerArchives, TheToolJoinsASetIntoAFolderOrLeavesItEmpty) {
  ASSERT_EQ(Shell("zip -q -r -s 64k split.zip texture").status, 0);
  // The renames count on exactly four parts, as the fixture's noise file gives them. These
  // overloads of rename throw when a name is missing, so a different split fails the test here.
  std::filesystem::rename(folder.path() / "split.z01", folder.path() / "split001.zip");
  std::filesystem::rename(folder.path() / "split.z02", folder.path() / "split002.zip");
  std::filesystem::rename(folder.path() / "split.z03", folder.path() / "split003.zip");
  std::filesystem::rename(folder.path() / "split.zip", folder.path() / "split004.zip");
  std::filesystem::create_directory(folder.path() / "out");
  std::string tool = std::string("'") + ZIPARCH + "' join ";
  // Standard error is dropped because standard output must carry the path of the joined file and
  // nothing else, ready for use in a script.
  CommandRun joined = RunCommand(tool + "'" + (folder.path() / "split004.zip").string() + "' '" +
                                 (folder.path() / "out").string() + "' 2>/dev/null");
  ASSERT_EQ(joined.status, 0);
  ASSERT_EQ(joined.out.back(), '\n');
  // Takes off the line end, which would otherwise become part of the file name.
  std::string path = joined.out.substr(0, joined.out.size() - 1);
  EXPECT_EQ(std::filesystem::path(path).parent_path(), folder.path() / "out");
  EXPECT_EQ(Shell("unzip -tq '" + path + "'").status, 0);
  // The joined file has to go, or the check for an empty folder at the end would find it and not
  // what the failed join left.
  std::filesystem::remove(path);

  // The end record of a set stands in its last part, so a join started from the first part cannot
  // find the directory and must fail without leaving a partial file.
  CommandRun wrong = RunCommand(tool + "'" + (folder.path() / "split001.zip").string() + "' '" +
                                (folder.path() / "out").string() + "' 2>&1");
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.out.find("message 11037: "), std::string::npos) << wrong.out;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "out"));
}

// With standard input from /dev/null the tool has no terminal there to ask for a password, so a
// run on an encrypted archive ends and does not wait.
CommandRun Extract(const std::string& arguments) {
  return RunCommand(std::string("'") + ZIPARCH + "' extract " + arguments + " 2>&1 </dev/null");
}

TEST_F(PeerArchives, TheToolExtractsWhatUnzipExtracts) {
  // echo ends the password file with a newline. The extraction below succeeds, so that newline is
  // not taken as part of the password.
  ASSERT_EQ(Shell("zip -q -r -P secret locked.zip texture && echo secret > password").status, 0);
  std::filesystem::create_directory(folder.path() / "out");
  std::string archive = "'" + (folder.path() / "locked.zip").string() + "' '" +
                        (folder.path() / "out").string() + "'";
  CommandRun extracted = Extract(archive + " --dirnames --password-file '" +
                                 (folder.path() / "password").string() + "'");
  EXPECT_EQ(extracted.status, 0) << extracted.out;
  EXPECT_EQ(extracted.out, "extracted: 3\n");
  // diff -r compares both the folder trees and the contents, and ends with a status other than 0
  // at the first kind of difference.
  EXPECT_EQ(Shell("unzip -q -P secret -d peer locked.zip && diff -r out peer").status, 0);
  // Without a password and without a terminal the entries are reported and skipped.
  CommandRun locked = Extract(archive + " --overwrite");
  // The first run already wrote these files. Without --overwrite they would be kept because they
  // exist, and the result would not show what a missing password does.
  EXPECT_EQ(locked.status, 1);
  EXPECT_NE(locked.out.find("extracted: 0"), std::string::npos) << locked.out;
  EXPECT_NE(locked.out.find("message 10502: "), std::string::npos) << locked.out;
}

// An archive of one entry of size zeros, deflated without deflating them all: the same
// self-contained block for every MiB.
std::string ArchiveOfZeros(const std::string& name, std::uint32_t mebibytes) {
  // One MiB is deflated once and its result repeated, so a large entry costs little time and
  // memory to make.
  std::string zeros(1 << 20, '\0');
  auto deflated = [&](const std::string& in, int flush) {
    z_stream stream{};
    // Negative window bits give raw deflate data without the zlib header and trailer, which is the
    // form a zip entry holds.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The 16 spare bytes leave room for the marker that a flush adds. The string is cut back to
    // the bytes really written further down.
    std::string out(deflateBound(&stream, in.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
  };
  // A full flush ends on a byte boundary and resets the dictionary, so the block refers to nothing
  // before it and copies can be put one after another. It does not mark the end of the stream; the
  // empty Z_FINISH piece appended after the loop does.
  std::string block = deflated(zeros, Z_FULL_FLUSH);
  std::string data;
  uLong crc = crc32(0L, Z_NULL, 0);
  uLong blockCrc = crc32(0L, reinterpret_cast<const Bytef*>(zeros.data()), 1u << 20);
  for (std::uint32_t i = 0; i < mebibytes; ++i) {
    data += block;
    // Combines the two checksums from their values and the length of the second part, without
    // running through the zeros again.
    crc = crc32_combine(crc, blockCrc, 1 << 20);
  }
  data += deflated("", Z_FINISH);
  // The shift is done in 32 bits, so mebibytes must stay below 4096: 1024 gives 1073741824, while
  // 4096 would give 0.
  std::uint32_t size = mebibytes << 20;
  // Writes either header, since the two share their middle fields. The central one has one more
  // version field near the front and 14 more bytes before the name, so it takes 46 bytes plus the
  // name against 30 plus the name. It reads crc, data and size by reference and must be called
  // after they are final.
  auto header = [&](std::uint32_t signature, bool central) {
    std::string out;
    testing_support::Put32(out, signature);
    if (central) testing_support::Put16(out, 20);
    testing_support::Put16(out, 20);
    testing_support::Put16(out, 0);
    testing_support::Put16(out, 8);
    testing_support::Put32(out, 0x5A216000);
    testing_support::Put32(out, static_cast<std::uint32_t>(crc));
    testing_support::Put32(out, static_cast<std::uint32_t>(data.size()));
    testing_support::Put32(out, size);
    testing_support::Put16(out, static_cast<std::uint32_t>(name.size()));
    testing_support::Put16(out, 0);
    if (central) {
      // Comment length, disk number and internal attributes. The external attributes follow, and
      // then the offset of the local header, 0 because that header opens the archive.
      for (int i = 0; i < 3; ++i) testing_support::Put16(out, 0);
      testing_support::Put32(out, 0);
      testing_support::Put32(out, 0);
    }
    return out + name;
  };
  std::string archive = header(0x04034b50, false) + data;
  std::string central = header(0x02014b50, true);
  // This builder serves only for its end record; its one empty entry is there for the count and is
  // not written itself.
  testing_support::ZipBuilder one;
  one.entries.resize(1);
  return archive + central +
         one.EndRecord(0, 0, static_cast<std::uint32_t>(central.size()),
                       static_cast<std::uint32_t>(archive.size()));
}

// Ctrl-C or a request to terminate while a large entry is written: the run stops at once,
// fails, and leaves neither the file nor its pending copy.
TEST_F(PeerArchives, AnInterruptedExtractionLeavesNoPendingFile) {
  // One GiB once extracted, though only about a thousandth of that on disk, so the tool is still
  // writing when the signal comes.
  WriteFile(folder.path() / "big.zip", ArchiveOfZeros("big.bmp", 1024));
  for (const char* signal : {"INT", "TERM"}) {
    // A new folder for each signal, so that what is found in it afterwards comes from this run.
    std::filesystem::remove_all(folder.path() / "out");
    std::filesystem::create_directory(folder.path() / "out");
    // Signalled while it writes the file: once it holds a file open in the folder, whether one
    // without a name or a named pending one.
    CommandRun run = Shell("('" + std::string(ZIPARCH) +
                           "' extract big.zip out </dev/null >log 2>&1 & pid=$!; " +
                           "for i in $(seq 1000); do ls -l /proc/$pid/fd 2>/dev/null | "
                           "grep -q \"$PWD/out/\" && break; sleep 0.01; done; kill -" +
                           signal + " $pid; wait $pid; echo status $?; cat log; ls -A out)");
    // The shell polls for up to about ten seconds before it signals. A process killed by the
    // signal would be reported as 130 for INT or 143 for TERM, so status 1 shows that the tool
    // caught it and ended by itself. A shell without job control starts background commands with
    // INT ignored, so the tool must also set its own handler for it.
    EXPECT_NE(run.out.find("status 1\n"), std::string::npos) << signal << ": " << run.out;
    EXPECT_NE(run.out.find("ziparch: interrupted"), std::string::npos) << signal << run.out;
    EXPECT_NE(run.out.find("extracted: 0\n"), std::string::npos) << signal << run.out;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "out")) << signal << run.out;
  }
}

// What the tool says of a run: the missing password once, and only where an entry is
// encrypted; files kept because they are there, in one line; a join of no set.
TEST_F(PeerArchives, TheToolSaysWhatHappenedOnceAndPlainly) {
  ASSERT_EQ(Shell("zip -q -r plain.zip texture && zip -q -r -P secret locked.zip texture").status,
            0);
  std::filesystem::create_directory(folder.path() / "out");
  auto extract = [&](const std::string& archive, const std::string& options = "") {
    return Extract("'" + (folder.path() / archive).string() + "' '" +
                   (folder.path() / "out").string() + "' " + options);
  };
  // Counts the occurrences of part, moving on by one character each time, so overlapping ones
  // count too. An exact count is needed to tell a message given once from one repeated for each
  // entry.
  auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++n;
    }
    return n;
  };
  CommandRun plain = extract("plain.zip");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "extracted: 3\n");
  // The same command again: keeping files that exist counts as success, with status 0 and none
  // extracted.
  CommandRun again = extract("plain.zip");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out,
            "ziparch: 3 files exist and were kept; --overwrite replaces them\nextracted: 0\n");
  CommandRun locked = extract("locked.zip", "--overwrite");
  EXPECT_EQ(locked.status, 1);
  // The archive has three encrypted files, yet the missing password is reported a single time.
  EXPECT_EQ(count(locked.out, "message 10502: "), 1u) << locked.out;
  CommandRun join =
      RunCommand(std::string("'") + ZIPARCH + "' join '" + (folder.path() / "plain.zip").string() +
                 "' '" + (folder.path() / "out").string() + "' 2>&1");
  EXPECT_EQ(join.status, 1);
  EXPECT_NE(join.out.find("not a disk set"), std::string::npos) << join.out;
  EXPECT_EQ(join.out.find("message 11001"), std::string::npos) << join.out;
}

// Every file extracted ends with 0; with a warning besides (data in front of the archive, a
// link left out) with 3; a failure with 1, as for the hostile archive below.
TEST_F(PeerArchives, TheToolsExitCodeTellsAWarningFromAFailure) {
  // The eight bytes JUNKJUNK move the archive back, so each offset stored in it is 8 too small.
  // With -y zip stores the link itself and not the file it points to.
  ASSERT_EQ(Shell("printf paint > a.bmp && zip -q plain.zip a.bmp && "
                  "(printf JUNKJUNK; cat plain.zip) > front.zip && "
                  "ln -s a.bmp link.bmp && zip -q -y linked.zip a.bmp link.bmp")
                .status,
            0);
  struct Case {
    const char* archive;
    int status;
    const char* said;
  } cases[] = {
      {"plain.zip", 0, ""},
      {"front.zip", 3, "message 10203: "},
      {"linked.zip", 3, "message 9: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    // Each archive gets its own folder. In a shared one the a.bmp of the first case would be kept
    // in the next, and the count would be 0.
    std::filesystem::path out = folder.path() / (std::string("out-") + c.archive);
    std::filesystem::create_directory(out);
    CommandRun run =
        Extract("'" + (folder.path() / c.archive).string() + "' '" + out.string() + "'");
    EXPECT_EQ(run.status, c.status) << run.out;
    // In linked.zip too the count is 1: the link is left out and a.bmp is still written, which is
    // what makes it a warning and not a failure.
    EXPECT_NE(run.out.find("extracted: 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    EXPECT_EQ(testing_support::ReadFile(out / "a.bmp"), "paint");
  }
}

TEST_F(PeerArchives, TheToolWritesNothingOutsideItsFolderFromAHostileArchive) {
  testing_support::ZipBuilder builder;
  // Seen from deep/out, both names resolve to deep/evil.cfg: the first goes up once, the second
  // enters texture and goes up twice. The extra level deep keeps even an escaped file inside the
  // temporary folder, where the checks can find it.
  builder.Add("../evil.cfg", "evil", 3).Add("texture/../../evil.cfg", "evil", 3);
  builder.Add("good.cfg", "good", 3);
  WriteFile(folder.path() / "hostile.zip", builder.Build());
  std::filesystem::create_directories(folder.path() / "deep" / "out");
  CommandRun extracted = Extract("'" + (folder.path() / "hostile.zip").string() + "' '" +
                                 (folder.path() / "deep" / "out").string() + "' --dirnames");
  EXPECT_EQ(extracted.status, 1) << extracted.out;
  // The refused names make the run fail but do not stop it: good.cfg, which comes after them, is
  // still extracted.
  EXPECT_NE(extracted.out.find("extracted: 1"), std::string::npos) << extracted.out;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "deep" / "evil.cfg"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "evil.cfg"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "deep" / "out" / "good.cfg"));
}

TEST_F(PeerArchives, OnATerminalTheToolShowsOneProgressLineAndClearsIt) {
  ASSERT_EQ(Shell("zip -q -r -s 64k split.zip texture").status, 0);
  for (int i = 1; i <= 3; ++i) {
    std::filesystem::rename(folder.path() / ("split.z0" + std::to_string(i)),
                            folder.path() / ("split00" + std::to_string(i) + ".zip"));
  }
  std::filesystem::rename(folder.path() / "split.zip", folder.path() / "split004.zip");
  // One call makes both targets: out takes the joined file, out/files the extracted ones.
  std::filesystem::create_directories(folder.path() / "out" / "files");
  // script gives the tool a terminal; what the terminal got comes back on standard output.
  CommandRun joined =
      Shell("script -qec \"'" + std::string(ZIPARCH) + "' join split004.zip out\" /dev/null");
  // The option -e makes script pass on the exit status of the tool, -q leaves out its own start
  // and end lines, and the typescript file goes to /dev/null.
  ASSERT_EQ(joined.status, 0) << joined.out;
  EXPECT_NE(joined.out.find("%  "), std::string::npos) << joined.out;
  EXPECT_NE(joined.out.find("MiB/s"), std::string::npos) << joined.out;
  // A carriage return and the erase sequence must come directly before the result, so that the
  // path stands on a cleaned line and not behind the remains of the progress line.
  EXPECT_NE(joined.out.find("\r\033[Kout/zip"), std::string::npos) << joined.out;
  EXPECT_EQ(joined.out.find("Copying"), std::string::npos) << joined.out;
  CommandRun extracted = Shell("script -qec \"'" + std::string(ZIPARCH) +
                               "' extract split004.zip out/files\" /dev/null");
  EXPECT_EQ(extracted.status, 0) << extracted.out;
  EXPECT_NE(extracted.out.find("\r\033[Kextracted: 3"), std::string::npos) << extracted.out;
  // The join under the extraction copies each entry without a word either.
  EXPECT_EQ(extracted.out.find("Copying"), std::string::npos) << extracted.out;
}

}  // namespace

// Zip64 as its writers use it: zip's forced records, and a writer that streams (Zip64 extra
// fields in the local headers, data descriptors). Each lists as Python reads it and extracts
// as unzip does.
TEST_F(PeerArchives, Zip64ArchivesListAndExtractAsPeersReadThem) {
  // The pipe through cat matters: zipfile cannot seek back in a pipe to fill in sizes and
  // checksums, so it writes data descriptors. force_zip64 adds the Zip64 fields although the files
  // are small. The script walks a relative path and has to run in the test folder.
  WriteFile(folder.path() / "streamed.py",
            "import os, sys, zipfile\n"
            "z = zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED)\n"
            "for root, _, files in sorted(os.walk('texture')):\n"
            "    for f in sorted(files):\n"
            "        path = os.path.join(root, f)\n"
            "        with z.open(path, 'w', force_zip64=True) as out:\n"
            "            out.write(open(path, 'rb').read())\n"
            "z.close()\n");
  ASSERT_EQ(
      Shell("zip -q -r -fz forced.zip texture && python3 streamed.py | cat > streamed.zip").status,
      0);
  for (const char* name : {"forced.zip", "streamed.zip"}) {
    SCOPED_TRACE(name);
    std::filesystem::path archive = folder.path() / name;
    CommandRun listed = Ziparch(archive);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, ExpectedListing(archive));
    std::string out = std::string("out-") + name;
    std::filesystem::create_directory(folder.path() / out);
    CommandRun run =
        Extract("'" + archive.string() + "' '" + (folder.path() / out).string() + "' --dirnames");
    EXPECT_EQ(run.status, 0) << run.out;
    // unzip fills a second folder from the same archive, and diff -r then requires both trees to
    // be equal.
    EXPECT_EQ(Shell("unzip -q -d peer-" + std::string(name) + " " + name + " && diff -r " + out +
                    " peer-" + name)
                  .status,
              0);
  }
}

// Past 4 GiB every figure goes through Zip64: an entry of 4 GiB and more (a hole in a sparse
// file), the entry behind it and the directory past 4 GiB. The tool lists it as Python does
// and extracts the entry behind the large one.
TEST_F(PeerArchives, AnArchivePastFourGibibytesListsAndExtracts) {
  using testing_support::Put64;
  using testing_support::ZipBuilder;
  // 4294967312 bytes. Cut to 32 bits this would be 16, so a reader that loses the upper half shows
  // a plainly wrong size.
  constexpr std::uint64_t kBig = (std::uint64_t{1} << 32) + 16;
  std::string zeros(1 << 20, '\0');
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths of 32 bits, so the checksum is built in pieces: 4096 of one MiB and a last
  // one of 16 bytes.
  for (std::uint64_t left = kBig; left > 0;) {
    uInt piece = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), piece);
    left -= piece;
  }
  // Overwrites four bytes in place, lowest byte first, as zip stores its numbers. The position
  // must already exist in the string.
  auto put32At = [](std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  };
  testing_support::ZipEntrySpec big;
  big.name = "big.bmp";
  big.zip64Size = kBig;
  big.zip64Packed = kBig;
  std::string front = ZipBuilder::LocalHeader(big);  // its data follows as a hole
  // In a local header the checksum is at offset 14, the packed size at 18, the full size at 22 and
  // the length of the extra field at 28. Both sizes are set to all ones, which sends the reader to
  // the Zip64 extra field.
  put32At(front, 14, static_cast<std::uint32_t>(crc));
  put32At(front, 18, 0xFFFFFFFF);
  put32At(front, 22, 0xFFFFFFFF);
  front[28] = 20;  // the local Zip64 extra field: both sizes
  std::string extra;
  // Field id 1 and a length of 16 for two sizes of 8 bytes. With these 4 bytes in front the field
  // takes 20, the number set at offset 28 above.
  testing_support::Put16(extra, 1);
  testing_support::Put16(extra, 16);
  Put64(extra, kBig);
  Put64(extra, kBig);
  front += extra;
  testing_support::ZipEntrySpec after;
  after.name = "after.cfg";
  after.data = "after";
  // The local header of big.bmp takes 30 + 7 + 20 = 57 bytes, so the second entry starts at 57 +
  // 4294967312 = 4294967369, an offset that fits only a Zip64 field.
  std::uint64_t second = front.size() + kBig;
  after.zip64Offset = second;
  std::string back = ZipBuilder::LocalHeader(after);
  std::uint64_t central = second + back.size();
  std::string bigCentral = ZipBuilder::CentralHeader(big, {0, 0});
  // In a central header the checksum is at offset 16, two further than in the local one because of
  // the additional version field.
  put32At(bigCentral, 16, static_cast<std::uint32_t>(crc));
  std::string directory = bigCentral + ZipBuilder::CentralHeader(after, {0, 0});
  ZipBuilder two;
  two.entries = {big, after};
  // The order is fixed by the offsets: the directory starts at central, the Zip64 end record
  // follows it, and the locator after that holds the position of that record, central plus the
  // size of the directory.
  back += directory + ZipBuilder::Zip64EndRecord(2, directory.size(), central) +
          ZipBuilder::Zip64Locator(central + directory.size());
  // The count, size and offset in the classic end record are all ones, the sign that the true
  // values are in the Zip64 end record.
  two.totalEntries = 0xFFFF;
  back += two.EndRecord(0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
  std::filesystem::path archive = folder.path() / "big.zip";
  {
    // The inner block closes the stream, so all bytes are written out before the other programs
    // read the file.
    std::ofstream out(archive, std::ios::binary);
    out.write(front.data(), static_cast<std::streamsize>(front.size()));
    // Seeking past the end and writing there leaves a gap that reads as zeros, the very data the
    // checksum was made for, and takes hardly any disk space where sparse files are supported.
    out.seekp(static_cast<std::streamoff>(second));
    out.write(back.data(), static_cast<std::streamsize>(back.size()));
  }
  CommandRun listed = Ziparch(archive);
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, ExpectedListing(archive));
  EXPECT_NE(listed.out.find("big.bmp\t4294967312\t4294967312\t"), std::string::npos) << listed.out;
  std::filesystem::create_directory(folder.path() / "out");
  // The name after the folder limits the run to this one entry, so the 4 GiB of zeros are not
  // written out.
  CommandRun run =
      Extract("'" + archive.string() + "' '" + (folder.path() / "out").string() + "' after.cfg");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(testing_support::ReadFile(folder.path() / "out" / "after.cfg"), "after");
  std::filesystem::remove(archive);
}
