#include <gtest/gtest.h>

#include "ExtractRunFixture.h"

namespace {

using testing_support::Backslashed;
using testing_support::DeepFolder;
using testing_support::ExtractRun;
using testing_support::FakeFolder;
using testing_support::Loaded;
using testing_support::ModalRecorder;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RealExtract;
using testing_support::TempFolder;
using testing_support::WriteFile;
using zip::TZipArchiver;

namespace fs = std::filesystem;

TEST_F(ExtractRun, TheLibraryComesFromItsFolderOrTheSystemsSearch) {
  // The folder is given with a trailing backslash, yet the path asked for below has a single one
  // before UNZLIB.DLL: the component must not double it.
  z.SetDLLDirectory(FakeFolder("v160") + "\\");
  z.Trace = true;
  // The caller's own error mode is given back, not the system's default.
  std::uint32_t callers = loader.SetErrorMode(1);
  // The call just above went through the same recorder. Without this clear the expected list would
  // start with its 1 instead of the 3 that the load sets.
  loader.errorModes.clear();
  z.LoadUnzipLibrary();
  ASSERT_NE(z.DllHandle, nullptr);
  EXPECT_EQ(loader.loads.back(), FakeFolder("v160") + "\\UNZLIB.DLL");
  EXPECT_EQ(loader.errorModes, (std::vector<std::uint32_t>{3, 1}));
  loader.SetErrorMode(callers);
  // 10701 reports a successful load and comes because Trace is on. The tests that leave Trace off
  // expect no message from a load that succeeds.
  EXPECT_EQ(messages, std::vector<std::int32_t>{10701});
  EXPECT_NE(z.UnzExec, nullptr);
  EXPECT_EQ(z.UnzipLibraryVersion(), 160);
  // Called again it loads again, over the handle it had.
  os::LibraryHandle first = z.DllHandle;
  z.LoadUnzipLibrary();
  EXPECT_EQ(loader.loads.size(), 2u);
  z.UnloadUnzipLibrary();
  EXPECT_EQ(z.DllHandle, nullptr);
  // Two loads took two references, and the component gave back only the one in its current handle.
  // This frees the other; otherwise the library would stay in the process and the bare name tried
  // below could find it.
  loader.FreeLibrary(first);

  z.Trace = false;
  // An empty folder setting and a folder without the library must end alike: the last attempt uses
  // the bare name, the handle stays null and 10704 is reported.
  for (const std::string& folderWithout : {std::string(), Backslashed(folder.path())}) {
    messages.clear();
    z.SetDLLDirectory(folderWithout);
    z.LoadUnzipLibrary();
    EXPECT_EQ(loader.loads.back(), "UNZLIB.DLL");  // the bare name, for the system's search
    EXPECT_EQ(z.DllHandle, nullptr);
    EXPECT_EQ(messages, std::vector<std::int32_t>{10704});
    EXPECT_FALSE(z.LoaderError.empty());
    EXPECT_EQ(z.UnzipLibraryVersion(), 0);
  }
}

TEST_F(ExtractRun, AMissingEntryPointIsReportedAndNeverCalled) {
  z.SetDLLDirectory(FakeFolder("noexec"));
  z.LoadUnzipLibrary();
  EXPECT_EQ(messages, std::vector<std::int32_t>{10702});
  EXPECT_NE(z.DllHandle, nullptr);  // it stays loaded
  // The library is given back so that the run below has to load it by itself and reports 10702
  // once more.
  z.UnloadUnzipLibrary();

  messages.clear();
  Prepare(FakeFolder("noexec"));
  z.RunExtract();
  // The load reports the missing routine with 10702, then the run gives up with 10501 because
  // there is nothing to call.
  EXPECT_EQ(messages, (std::vector<std::int32_t>{10702, 10501}));
  EXPECT_EQ(z.SuccessCount, 0);
  // Once the library is loaded, the run uses up the specifications even when it can't call it.
  // After a failed load they stay, as the unattended test shows.
  EXPECT_TRUE(z.FSpecArgs().empty());

  // Without a version the library counts as 0 and gets the older block.
  messages.clear();
  const RecordedCall& call = RunRecorded(FakeFolder("noversion"));
  EXPECT_EQ(messages, (std::vector<std::int32_t>{10703}));
  EXPECT_TRUE(call.legacy);
  EXPECT_EQ(call.checkValue, 7);
  EXPECT_EQ(z.SuccessCount, 12);
}

TEST_F(ExtractRun, TheVersionChoosesTheBlock) {
  struct Case {
    const char* library;
    bool legacy;
    std::int32_t requests;
  } cases[] = {{"v151", true, 0},  {"v152", false, 0}, {"v159", false, 0},
               {"v160", false, 3}, {"v0", true, 0},    {"vminus1", true, 0}};
  // The cases sit on both sides of two limits: 151 gets the legacy block and 152 the current one,
  // while 159 is sent 0 password requests and 160 the 3 that are set. Versions 0 and -1 count as
  // old.
  for (const Case& c : cases) {
    z.SetPasswordReqCount(3);
    // The reference points into the loaded library's own memory, so everything read from it must
    // come before the unload at the end of the loop.
    const RecordedCall& call = RunRecorded(FakeFolder(c.library));
    EXPECT_EQ(call.calls, 1) << c.library;
    EXPECT_EQ(call.checkValue, 7) << c.library;
    EXPECT_EQ(call.passwordRequests, c.requests) << c.library;
    EXPECT_EQ(call.rootFolderGiven, !c.legacy) << c.library;
    if (c.legacy) {
      EXPECT_TRUE(call.specTailZero) << c.library;
    } else {
      EXPECT_EQ(std::string(call.rootFolder), z.ExtrBaseDir) << c.library;
      EXPECT_TRUE(call.specRecordsGiven) << c.library;
    }
    EXPECT_EQ(call.header.SpecCount, 1) << c.library;
    EXPECT_EQ(std::string(call.specs[0]), "*.*") << c.library;
    // This is the component's own version, the same 160 whichever version the library reports.
    EXPECT_EQ(call.header.CallerVersion, 160);
    EXPECT_EQ(call.header.Caller, &z);
    EXPECT_EQ(call.header.Reserved40, -1);
    EXPECT_TRUE(call.reservedZero) << c.library;
    EXPECT_EQ(std::string(call.archiveName), z.ZipFileName());
    EXPECT_EQ(call.callbackResult, 0) << "the callback answers the running component";
    EXPECT_EQ(z.SuccessCount, 12);
    EXPECT_TRUE(z.FSpecArgs().empty());
    EXPECT_FALSE(z.Busy);
    z.UnloadUnzipLibrary();
  }
}

TEST_F(ExtractRun, FlagsAndTextsOfTheBlock) {
  struct Case {
    const char* name;
    zip::ExtrOpts options;
    bool trace, verbose, unattended;
    std::int32_t dirNames, overwrite, freshen, update, test, traceFlag, verboseFlag;
  } cases[] = {
      {"none", {}, false, false, false, 0, 0, 0, 0, 0, 0, 0},
      {"all",
       {zip::ExtrDirNames, zip::ExtrOverWrite, zip::ExtrFreshen, zip::ExtrUpdate, zip::ExtrTest},
       false,
       true,
       true,
       -1,
       -1,
       0,
       -1,
       -1,
       0,
       -1},
      {"freshen", {zip::ExtrFreshen}, true, false, false, 0, 0, -1, 0, 0, -1, -1},
  };
  // A set option travels as -1 and a cleared one as 0, with two exceptions: "all" asks for both
  // freshen and update but only update is sent, and "freshen" sets Trace without Verbose yet both
  // flags arrive as -1.
  for (const Case& c : cases) {
    z.ExtrOptions = c.options;
    z.Trace = c.trace;
    z.Verbose = c.verbose;
    z.Unattended = c.unattended;
    z.Password = "open sesame";
    const RecordedCall& call = RunRecorded(FakeFolder("v160"));
    EXPECT_EQ(call.header.DirNamesFlag, c.dirNames) << c.name;
    EXPECT_EQ(call.header.OverwriteFlag, c.overwrite) << c.name;
    EXPECT_EQ(call.header.FreshenFlag, c.freshen) << c.name;
    EXPECT_EQ(call.header.UpdateFlag, c.update) << c.name;
    EXPECT_EQ(call.header.TestFlag, c.test) << c.name;
    EXPECT_EQ(call.header.TraceFlag, c.traceFlag) << c.name;
    EXPECT_EQ(call.header.VerboseFlag, c.verboseFlag) << c.name;
    // An unattended run passes no owner window, so the library has none to put a dialog in front
    // of.
    EXPECT_EQ(call.header.WindowHandle, c.unattended ? nullptr : z.OwnerWindow) << c.name;
    EXPECT_EQ(std::string(call.password), "open sesame") << c.name;
    z.UnloadUnzipLibrary();
  }
}

TEST_F(ExtractRun, TheTargetFolderIsTheBaseFolderWhenItIsOneElseTheCurrentFolder) {
  WriteFile(folder.path() / "a-file", "");
  // This path is longer than 260 characters and has a separator at the 261st, so a cut at that
  // length would still give a plausible folder, and only comparing the whole text shows the
  // difference.
  fs::path deep = DeepFolder(folder.path());
  fs::create_directories(deep);
  struct Case {
    std::string base;
    std::string root;
  } cases[] = {
      {"", loader.CurrentFolder()},
      {Backslashed(folder.path() / "a-file"), loader.CurrentFolder()},
      {Backslashed(folder.path() / "missing"), loader.CurrentFolder()},
      {Backslashed(deep), Backslashed(deep)},
  };
  for (const Case& c : cases) {
    Prepare(FakeFolder("v160"));
    // Prepare has just set the base folder to target, so the case's own value must be assigned
    // after it.
    z.ExtrBaseDir = c.base;
    z.LoadUnzipLibrary();
    z.RunExtract();
    auto recorded =
        reinterpret_cast<RecordedCallRoutine>(z.Env().GetProcAddress(z.DllHandle, "Recorded"));
    EXPECT_EQ(std::string(recorded()->rootFolder), c.root) << c.base;
    z.UnloadUnzipLibrary();
  }
}

TEST_F(ExtractRun, TheUnattendedCaseAsksNobodyAndGetsItsCountBack) {
  z.Unattended = true;
  z.SetPasswordReqCount(3);
  z.AddOptions.Include(zip::AddEncrypt);
  // 159 gets the filler password; 160 an empty one and no requests.
  const RecordedCall& older = RunRecorded(FakeFolder("v159"));
  EXPECT_EQ(std::string(older.password), std::string(80, z.FillerPasswordChar));
  EXPECT_EQ(messages, std::vector<std::int32_t>{10502});
  EXPECT_EQ(z.PasswordReqCount(), 3u);
  // older refers to memory of the 159 library and must not be read past this point.
  z.UnloadUnzipLibrary();
  const RecordedCall& current = RunRecorded(FakeFolder("v160"));
  EXPECT_EQ(std::string(current.password), "");
  EXPECT_EQ(current.passwordRequests, 0);
  // The library was told 0 requests, but the component's own count reads 3 again, so a later
  // attended run still has its setting.
  EXPECT_EQ(z.PasswordReqCount(), 3u);
  z.UnloadUnzipLibrary();
  // A failed load gives the count back too; the specifications stay for the next run.
  messages.clear();
  Prepare(Backslashed(folder.path()));
  z.RunExtract();
  // 10502 comes before 10704: the missing password is dealt with before the load is tried.
  EXPECT_EQ(messages, (std::vector<std::int32_t>{10502, 10704}));
  EXPECT_EQ(z.PasswordReqCount(), 3u);
  EXPECT_EQ(z.FSpecArgs(), std::vector<std::string>{"*.*"});
  EXPECT_FALSE(z.Busy);
}

TEST_F(ExtractRun, ALibraryIsFreedOnlyByTheRunThatLoadedIt) {
  std::string v160 = FakeFolder("v160");
  Prepare(v160);
  // No library is loaded beforehand here, so the run loads one and must free it again; the handle
  // and the process are both checked.
  z.RunExtract();
  EXPECT_EQ(z.SuccessCount, 12);
  EXPECT_EQ(z.DllHandle, nullptr);
  EXPECT_FALSE(Loaded(v160));
  // Here the library is loaded before the run, which therefore must leave it in place for its
  // owner to unload.
  RunRecorded(v160);
  EXPECT_NE(z.DllHandle, nullptr);
  EXPECT_TRUE(Loaded(v160));
  z.UnloadUnzipLibrary();
}

TEST_F(ExtractRun, EarlyExitsAndAFailingHandler) {
  // No archive: 10102, and the specifications stay.
  z.SetDLLDirectory(FakeFolder("v160"));
  z.FSpecArgs().push_back("*.*");
  z.RunExtract();
  EXPECT_EQ(messages, std::vector<std::int32_t>{10102});
  EXPECT_EQ(z.FSpecArgs(), std::vector<std::string>{"*.*"});
  // Busy: nothing at all.
  messages.clear();
  Prepare(FakeFolder("v160"));
  z.Busy = true;
  z.RunExtract();
  EXPECT_TRUE(messages.empty());
  // The list of loads was not cleared since the start of the test, so this also shows that the run
  // without an archive stopped before it reached the loader.
  EXPECT_TRUE(loader.loads.empty());
  z.Busy = false;
  // A handler that throws inside the callback ends the run with 10501 once the library is back.
  z.OnProgress = [](ui::TObject*, zip::ProgressType, const std::string&, std::int32_t) {
    throw std::runtime_error("handler failed");
  };
  const RecordedCall& call = RunRecorded(FakeFolder("v160"));
  // The exception must not pass through the library's C code, so the callback catches it and
  // answers -1.
  EXPECT_EQ(call.callbackResult, -1);
  EXPECT_EQ(messages, std::vector<std::int32_t>{10501});
  EXPECT_EQ(z.SuccessCount, 12);
  // Both flags are down again after the failure, so that it can't stop the next run.
  EXPECT_FALSE(z.CallbackError);
  EXPECT_FALSE(z.CancelRequested);
  z.UnloadUnzipLibrary();
}

// The real library on archives made by zip.

TEST_F(RealExtract, StoredDeflatedWithAndWithoutFolders) {
  // The empty option lets zip deflate as usual, and -0 makes it store the data unpacked.
  for (const char* method : {"", "-0"}) {
    ZipFiles("texture/fuselage.bmp texture/panel/panel.cfg texture/empty.cfg", method);
    fs::remove_all(folder.path() / "target");
    fs::create_directory(folder.path() / "target");
    Extract();
    EXPECT_EQ(z.SuccessCount, 3) << method;
    EXPECT_TRUE(SameAsUnzip()) << method;
    // The target is emptied because the flat extraction would otherwise be compared together with
    // the folders of the one before.
    fs::remove_all(folder.path() / "target");
    fs::create_directory(folder.path() / "target");
    // An explicit {} means no options at all, while leaving the argument out means ExtrDirNames.
    // Without folder names the result has to match unzip -j.
    Extract({});
    EXPECT_EQ(z.SuccessCount, 3) << method;
    EXPECT_TRUE(SameAsUnzip("-j")) << method;
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(boxes.requests.empty());
}

// Past 260 characters the target is handed over whole: cut there, at a separator, it would
// name a folder above the target.
TEST_F(RealExtract, ALongTargetPathIsNeverCut) {
  ZipFiles("texture/fuselage.bmp texture/empty.cfg");
  fs::path deep = DeepFolder(folder.path() / "target");
  fs::create_directories(deep);
  Prepare(UNZLIB_FOLDER);
  z.ExtrBaseDir = Backslashed(deep);
  z.RunExtract();
  EXPECT_EQ(z.SuccessCount, 2);
  EXPECT_TRUE(fs::exists(deep / "fuselage.bmp"));
  // Counting over the whole target, not just the deep folder, shows that no file landed in a
  // folder above it.
  EXPECT_EQ(Shell("find target -type f | wc -l").out, "2\n");
}

TEST_F(RealExtract, OverwriteFreshenUpdateAndTest) {
  ZipFiles("texture/panel/panel.cfg texture/empty.cfg");
  WriteFile(folder.path() / "target" / "panel.cfg", "mine");
  // Without an overwrite option the existing panel.cfg is skipped and keeps its text, so the count
  // of 1 is empty.cfg alone.
  Extract({});
  EXPECT_EQ(z.SuccessCount, 1);
  EXPECT_EQ(ReadFile(folder.path() / "target" / "panel.cfg"), "mine");
  Extract({zip::ExtrOverWrite});
  EXPECT_EQ(z.SuccessCount, 2);
  EXPECT_EQ(ReadFile(folder.path() / "target" / "panel.cfg"), "[Window00]\r\n");
  fs::remove(folder.path() / "target" / "empty.cfg");
  Extract({zip::ExtrFreshen});  // the files there are newer than the entries
  EXPECT_EQ(z.SuccessCount, 0);
  EXPECT_FALSE(fs::exists(folder.path() / "target" / "empty.cfg"));
  // Update also writes entries that have no file yet, which freshen does not, so the removed
  // empty.cfg comes back and makes the count 1.
  Extract({zip::ExtrUpdate});
  EXPECT_EQ(z.SuccessCount, 1);
  EXPECT_TRUE(fs::exists(folder.path() / "target" / "empty.cfg"));
  fs::remove_all(folder.path() / "target");
  fs::create_directory(folder.path() / "target");
  // Testing counts both entries as successes but writes nothing, not even the folders.
  Extract({zip::ExtrTest, zip::ExtrDirNames});
  EXPECT_EQ(z.SuccessCount, 2);
  EXPECT_TRUE(fs::is_empty(folder.path() / "target"));
}

TEST_F(RealExtract, ASplitSetIsJoinedExtractedAndLeavesNothingInTheTemporaryFolder) {
  fs::create_directory(folder.path() / "temp");
  // The noise carries five random bits a byte, so its 200,000 bytes need about 125,000 even when
  // packed, more than one 64k part can hold.
  ASSERT_EQ(Shell("zip -q -r -s 64k split.zip texture").status, 0);
  int parts = 1;
  // The loop ends with parts at the first number not found, which the closing part then takes:
  // split.z01 and split.z02 become files001.zip and files002.zip, and split.zip becomes
  // files003.zip.
  for (; fs::exists(folder.path() / ("split.z0" + std::to_string(parts))); ++parts) {
    fs::rename(folder.path() / ("split.z0" + std::to_string(parts)),
               folder.path() / ("files00" + std::to_string(parts) + ".zip"));
  }
  ASSERT_GE(parts, 3);
  fs::path last = folder.path() / ("files00" + std::to_string(parts) + ".zip");
  fs::rename(folder.path() / "split.zip", last);
  // An empty folder of its own makes it visible if the joined archive is left behind.
  z.TempDir = Backslashed(folder.path() / "temp");
  z.SetZipFileName(Backslashed(last));
  ASSERT_NE(z.LastDiskNumber, 0);
  z.SetDLLDirectory(UNZLIB_FOLDER);
  z.FSpecArgs().push_back("*.*");
  z.ExtrBaseDir = Backslashed(folder.path() / "target");
  z.ExtrOptions = {zip::ExtrDirNames};
  z.RunExtract();
  EXPECT_EQ(z.SuccessCount, 3);
  EXPECT_TRUE(fs::is_empty(folder.path() / "temp"));
  EXPECT_EQ(ReadFile(folder.path() / "target" / "texture" / "fuselage.bmp"),
            ReadFile(folder.path() / "texture" / "fuselage.bmp"));
  // Only the join's notes of what it copies, no failure.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), 0), std::ssize(messages));
  // With no messages at all the comparison above would hold as 0 against 0, so this makes sure the
  // join did report.
  EXPECT_FALSE(messages.empty());
}

}  // namespace
