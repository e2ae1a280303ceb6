// Installs, overwrites and removals one after another in a real aircraft folder, as simmers do
// them: Aircraft.cfg comes back byte for byte, and no other repaint's folder is written into.
#include <cstdlib>
#include <set>

#include "Commands.h"
#include "Later.h"
#include "ModalRecorder.h"
#include "RepaintRun.h"
#include "WindowFixture.h"
#include "ZipBuilder.h"
#include "app/install/MainForm.h"
#include "app/record/InstallRecord.h"
#include "app/remove/Remover.h"
#include "os/EnvWrapper.h"
#include "zip/PasswordDlg.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

using testing_support::AircraftFolder;
using testing_support::ModalRecorder;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TestApplication;
using testing_support::WriteFile;
using testing_support::ZipBuilder;

namespace fs = std::filesystem;

constexpr char kRecordSuffix[] = ".kv7-VAL-install.txt";

using testing_support::Utf16;

std::string Lf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

class InstallHistory : public ::testing::Test {
 public:
  InstallHistory() {
    fs::copy_file(fs::path(UNZLIB_FOLDER) / "UNZLIB.DLL", Data() / "UNZLIB.DLL");
    MakeArchive(ZipBuilder()
                    .Add("kv7_t.bmp", std::string(40'000, 'k'))
                    .Add("kv7_wing_t.bmp", std::string(20'000, 'w'))
                    .Add("texture.cfg", "[fltsim]\r\nfallback.1=..\\texture\r\n"));
  }
  fs::path Data() const { return aircraft.path() / "kv7-VAL-data"; }
  void MakeArchive(const ZipBuilder& archive) {
    WriteFile(Data() / "kv7-VAL_files.zip", archive.Build());
  }
  // One run of the installer: the overwrite question and the take-back offer answered so; the
  // boxes' texts.
  std::vector<std::string> Install(ui::TModalResult overwrite = ui::mrYes,
                                   ui::TModalResult takeBack = ui::mrYes,
                                   os::Env* env = os::Env::Default()) {
    ModalRecorder boxes([&](const ui::ModalRequest& request) {
      if (request.kind == ui::ModalKind::Window && answerWindow) return answerWindow(request);
      if (request.kind != ui::ModalKind::Confirmation) return ui::mrOk;
      return request.text.rfind("The install did not complete", 0) == 0 ? takeBack : overwrite;
    });
    {
      TestApplication application;
      app::Form1 = new app::TForm1(&application, env);
      application.CreateForm(app::Form2);
      slot = app::Form1->State.SlotNumber;
      if (app::Form1->Button1->Enabled()) app::Form1->Button1->Click();
      status = app::Form1->Label2->Caption();
      gauge = app::Form1->Gauge1->Progress();
      delete app::Form2;
      delete app::Form1;
    }
    return Texts(boxes);
  }
  std::vector<std::string> Remove() {
    ModalRecorder boxes([](const ui::ModalRequest& request) {
      return request.kind == ui::ModalKind::Confirmation ? ui::mrYes : ui::mrOk;
    });
    app::RunRemover();
    return Texts(boxes);
  }
  static std::vector<std::string> Texts(const ModalRecorder& boxes) {
    std::vector<std::string> texts;
    for (const ui::ModalRequest& request : boxes.requests) texts.push_back(request.text);
    return texts;
  }
  std::string Cfg() const { return ReadFile(aircraft.path() / "Aircraft.cfg"); }
  void SetCfg(const std::string& text) const { WriteFile(aircraft.path() / "Aircraft.cfg", text); }
  // Everything beside Aircraft.cfg but the data folder.
  std::set<std::string> Folder() const {
    std::set<std::string> names;
    for (auto& entry : fs::recursive_directory_iterator(aircraft.path())) {
      std::string name = testing_support::Utf8(fs::relative(entry.path(), aircraft.path()));
      if (name.rfind("kv7-VAL-data", 0) != 0 && name != "Aircraft.cfg") names.insert(name);
    }
    return names;
  }
  static std::set<std::string> Repaint(const std::string& folder) {
    return {folder, folder + "/kv7_t.bmp", folder + "/kv7_wing_t.bmp", folder + "/texture.cfg",
            folder + kRecordSuffix};
  }

  AircraftFolder aircraft{nullptr};
  int slot = 0;
  std::string status;  // the main window's status line and gauge after the run
  int gauge = -1;
  std::function<ui::TModalResult(const ui::ModalRequest&)> answerWindow;
};

constexpr char kBase[] =
    "[fltsim.0]\r\ntitle=Kestrow KV-7 D House\r\nsim=kv7mx\r\ntexture=\r\n\r\n"
    "[fltsim.1]\r\ntitle=Kestrow KV-7 D Northline\r\nsim=kv7mx\r\ntexture=1\r\n";

// The shapes real Aircraft.cfg files come in, each a test of its own.
struct Shape {
  const char* name;  // the test's name
  std::string cfg;
};

std::vector<Shape> Shapes() {
  const std::string general = "[General]\r\natc_type=KESTROW\r\n\r\n";
  const std::string base = kBase;
  return {
      {"CrLf", base},
      {"Lf", Lf(base)},
      {"Utf8ByteOrderMark", "\xEF\xBB\xBF" + base},
      {"Utf16Le", Utf16(base)},
      {"Utf16LeLf", Utf16(Lf(base))},
      {"NoLineEndAfterTheLastLine", base.substr(0, base.size() - 2)},
      {"ABlankLineAtTheEnd", base + "\r\n"},
      {"BlankLinesAndBlanksAtTheEnd", base + "\r\n  \r\n\t"},
      {"UpperCaseSectionNames", general + "[FLTSIM.0]\r\nsim=kv7mx\r\n[FLTSIM.1]\r\ntitle=a\r\n"},
      {"CommentedKeysUnderALoneSectionLine",
       base + "\r\n[fltsim.2]\r\n;title=switched off\r\n;texture=9\r\n\r\n\r\n" + general},
      {"ALoneSectionLineWithoutALineEnd", base + "\r\n[fltsim.2]"},
      // The sections behind the gap were not seen before, and are not after.
      {"AGapFilled",
       base + "\r\n[fltsim.3]\r\ntitle=c\r\ntexture=3\r\n\r\n[fltsim.4]\r\ntitle=d\r\n"},
      {"CommentsAndTabs", "; made by hand\r\n" + base + "\t// the end\r\n"},
  };
}

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.name;
}

class InstallHistoryOfAShape : public InstallHistory,
                               public ::testing::WithParamInterface<Shape> {};

// Installed (and overwritten) and removed, the file comes back byte for byte, with nothing of
// the repaint left beside it.
TEST_P(InstallHistoryOfAShape, InstalledOverwrittenAndRemovedTheFileIsAsBefore) {
  const std::string& cfg = GetParam().cfg;
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwritten" : "installed");
    SetCfg(cfg);
    std::vector<std::string> texts = Install();
    ASSERT_EQ(slot, 2);
    ASSERT_EQ(texts.size(), 1u) << texts.back();
    EXPECT_EQ(Folder(), Repaint("texture.2"));
    if (overwrite) {
      texts = Install(ui::mrYes);
      ASSERT_EQ(slot, 2);
      EXPECT_EQ(Folder(), Repaint("texture.2"));
    }
    texts = Remove();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].find("not trusted"), std::string::npos) << texts[1];
    EXPECT_EQ(Cfg(), cfg);
    EXPECT_EQ(Folder(), std::set<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, InstallHistoryOfAShape, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::string(info.param.name);
                         });

// Another repaint's folder is never written into: not one another section names from the
// start, and not one that became another's when the sections moved up after a removal.
TEST_F(InstallHistory, AnotherRepaintsFolderIsNeverWrittenInto) {
  SetCfg(kBase);
  Install();
  ASSERT_EQ(slot, 2);
  // Another repaint is added after ours, with its own folder.
  std::string theirs = "\r\n[fltsim.3]\r\ntitle=Other Air\r\ntexture=3\r\n";
  SetCfg(Cfg() + theirs);
  fs::create_directory(aircraft.path() / "texture.3");
  WriteFile(aircraft.path() / "texture.3" / "kv7_t.bmp", "theirs");
  WriteFile(aircraft.path() / "texture.3" / "texture.cfg", "their fallback");
  // Ours goes: theirs moves up to fltsim.2 and keeps its folder.
  Remove();
  std::string movedUp = std::string(kBase) + "\r\n[fltsim.2]\r\ntitle=Other Air\r\ntexture=3\r\n";
  EXPECT_EQ(Cfg(), movedUp);
  // Installed again: slot 3, whose folder texture.3 is theirs; the lowest free one is taken.
  std::vector<std::string> texts = Install();
  ASSERT_EQ(slot, 3);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("The repaint's files are in texture.2"), std::string::npos) << texts[0];
  EXPECT_NE(Cfg().find("[fltsim.3]\r\ntitle=Kestrow KV-7 D Veldmark Air Lines\r\nsim=kv7mx\r\n"
                       "model=\r\npanel=\r\nsound=\r\ntexture=2\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(aircraft.path() / "texture.3" / "kv7_t.bmp"), "theirs");
  EXPECT_EQ(ReadFile(aircraft.path() / "texture.3" / "texture.cfg"), "their fallback");
  EXPECT_TRUE(ReadFile(aircraft.path() / "texture.2" / "kv7_t.bmp") == std::string(40'000, 'k'));
  // Overwritten, the copy stays in its own folder.
  Install(ui::mrYes);
  EXPECT_EQ(ReadFile(aircraft.path() / "texture.3" / "kv7_t.bmp"), "theirs");
  Remove();
  EXPECT_EQ(Cfg(), movedUp);
  std::set<std::string> left = {"texture.3", "texture.3/kv7_t.bmp", "texture.3/texture.cfg"};
  EXPECT_EQ(Folder(), left);
}

// A copy another tool renumbered keeps the folder its texture= value names; one that shares its
// folder with another section gets a folder of its own.
TEST_F(InstallHistory, AnOverwriteKeepsTheCopysOwnFolderUnlessAnotherSectionSharesIt) {
  struct Case {
    const char* name;
    const char* texture;
    const char* others;
    const char* folder;
    const char* after;  // behind kBase
  } cases[] = {
      {"renumbered", "5", "", "texture.5", ""},
      {"shared with another section in other letters", "VAL", "[fltsim.3]\r\ntexture=val\r\n",
       "texture.2", "\r\n[fltsim.2]\r\ntexture=val\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string cfg = std::string(kBase) +
                      "\r\n[fltsim.2]\r\ntitle=old\r\nui_variation=KV-7 D Veldmark Air Lines\r\n"
                      "texture=" +
                      c.texture + "\r\n" + c.others;
    SetCfg(cfg);
    fs::create_directory(aircraft.path() / (std::string("texture.") + c.texture));
    WriteFile(aircraft.path() / (std::string("texture.") + c.texture) / "mine.bmp", "mine");
    Install(ui::mrYes);
    ASSERT_EQ(slot, 2);
    EXPECT_TRUE(ReadFile(aircraft.path() / c.folder / "kv7_t.bmp") == std::string(40'000, 'k'));
    EXPECT_EQ(ReadFile(aircraft.path() / (std::string("texture.") + c.texture) / "mine.bmp"),
              "mine");
    Remove();
    EXPECT_EQ(Cfg(), std::string(kBase) + c.after);
    EXPECT_EQ(ReadFile(aircraft.path() / (std::string("texture.") + c.texture) / "mine.bmp"),
              "mine");
    fs::remove_all(aircraft.path() / (std::string("texture.") + c.texture));
    EXPECT_EQ(Folder(), std::set<std::string>{});
  }
}

// The install record: trusted, it undoes exactly what the install did; missing or damaged, the
// remover works as without one and says why; a file the simmer changed since stays.
TEST_F(InstallHistory, TheRemoverUsesTheRecordOnlyWhenItCanTrustIt) {
  const std::string cfg = kBase + std::string("\r\n");  // a blank last line only the record keeps
  const fs::path record = aircraft.path() / (std::string("texture.2") + kRecordSuffix);
  struct Case {
    const char* name;
    std::function<void(InstallHistory&)> change;
    std::string said;
    std::string after;
    std::set<std::string> left;
  } cases[] = {
      {"present",
       [](InstallHistory&) {},
       "3 of the repaint's files were removed from texture.2, and the emptied folder too.",
       cfg,
       {}},
      {"missing",
       [&](InstallHistory&) { fs::remove(record); },
       "3 of the repaint's files were removed from texture.2, and the emptied folder too.",
       kBase,
       {}},
      {"damaged",
       [&](InstallHistory&) {
         std::string text = ReadFile(record);
         text[text.find("file=40000")] = 'F';
         WriteFile(record, text);
       },
       "The install record of texture.2 is damaged or belongs to another section: it was not "
       "trusted",
       kBase,
       {}},
      {"of another section",
       [&](InstallHistory&) {
         std::optional<app::InstallRecord> moved = app::ParseInstallRecord(ReadFile(record));
         ASSERT_TRUE(moved);
         moved->slot = 7;
         WriteFile(record, app::FormatInstallRecord(*moved));
       },
       "it was not trusted",
       kBase,
       {}},
      {"a file changed by the simmer",
       [](InstallHistory& run) {
         WriteFile(run.aircraft.path() / "texture.2" / "kv7_t.bmp", "painted over");
       },
       "2 of the repaint's files were removed from texture.2; kv7_t.bmp was changed since the "
       "install and stays; the folder stays with the files that are not the repaint's.",
       cfg,
       {"texture.2", "texture.2/kv7_t.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCfg(cfg);
    Install();
    ASSERT_TRUE(fs::exists(record));
    c.change(*this);
    std::vector<std::string> texts = Remove();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(c.said), std::string::npos) << texts[1];
    EXPECT_EQ(Cfg(), c.after);
    EXPECT_EQ(Folder(), c.left);
    fs::remove_all(aircraft.path() / "texture.2");
  }
}

// A run that stops after the keys offers to take the install back: "Yes" leaves the aircraft
// folder as it was, "No" keeps what was written and says so, and the remover takes that out
// exactly later.
TEST_F(InstallHistory, AnInstallThatDidNotCompleteIsTakenBackOrKept) {
  const std::string cfg = kBase + std::string("\r\n");
  // It names the files written, what Yes and No leave, and has no Cancel.
  const std::string question =
      "The install did not complete: %s.\n\nIt wrote [fltsim.2] into Aircraft.cfg and 2 files "
      "into texture.2: kv7_wing_t.bmp and texture.cfg.\n\nYes takes it back: [fltsim.2] goes "
      "from Aircraft.cfg again and the files written go from texture.2, so that the simulator "
      "shows no variation without its textures.\nNo keeps what was written: [fltsim.2] in "
      "Aircraft.cfg and the files in texture.2.";
  auto asked = [&question](const std::string& why) {
    std::string text = question;
    return text.replace(text.find("%s"), 2, why);
  };
  struct Case {
    const char* name;
    std::function<void(InstallHistory&)> prepare;
    std::string why;
    std::set<std::string> kept;  // when the answer is No
    bool posixOnly;
  } cases[] = {
      {"the disk full",
       [](InstallHistory&) {
#ifndef _WIN32
         // No file grows past 30,000 bytes: the main texture cannot be written.
         signal(SIGXFSZ, SIG_IGN);
         struct rlimit limit {};
         getrlimit(RLIMIT_FSIZE, &limit);
         limit.rlim_cur = 30'000;
         setrlimit(RLIMIT_FSIZE, &limit);
#endif
       },
       "1 of the repaint's 3 files was not installed",
       {"texture.2", "texture.2/kv7_wing_t.bmp", "texture.2/texture.cfg",
        std::string("texture.2") + kRecordSuffix},
       true},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    if (c.posixOnly) continue;
#endif
    for (ui::TModalResult answer : {ui::mrYes, ui::mrNo}) {
      SCOPED_TRACE(std::string(c.name) + (answer == ui::mrYes ? ", taken back" : ", kept"));
      SetCfg(cfg);
      c.prepare(*this);
      std::vector<std::string> texts = Install(ui::mrYes, answer);
#ifndef _WIN32
      struct rlimit limit {};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = limit.rlim_max;
      setrlimit(RLIMIT_FSIZE, &limit);
#endif
      answerWindow = nullptr;
      ASSERT_GE(texts.size(), 2u);
      EXPECT_EQ(texts[texts.size() - 2], asked(c.why));
      if (answer == ui::mrYes) {
        EXPECT_EQ(texts.back().rfind("1 of the repaint's 3 files was not installed", 0), 0u)
            << "no finish count for a run taken back: " << texts.back();
        EXPECT_NE(texts.back().find("The install was taken back. Aircraft.cfg is as it was before "
                                    "the install."),
                  std::string::npos)
            << texts.back();
        EXPECT_EQ(status, "Install taken back: the aircraft is as it was.");
        EXPECT_EQ(gauge, 0);
        EXPECT_EQ(Cfg(), cfg);
        EXPECT_EQ(Folder(), std::set<std::string>{});
        continue;
      }
      EXPECT_NE(texts.back().find("The install did not complete; what was written stays: "
                                  "[fltsim.2] in Aircraft.cfg and texture.2."),
                std::string::npos)
          << texts.back();
      EXPECT_NE(Cfg().find("ui_variation=KV-7 D Veldmark Air Lines"), std::string::npos);
      EXPECT_EQ(Folder(), c.kept);
      Remove();
      EXPECT_EQ(Cfg(), cfg);
      EXPECT_EQ(Folder(), std::set<std::string>{});
    }
    MakeArchive(ZipBuilder()
                    .Add("kv7_t.bmp", std::string(40'000, 'k'))
                    .Add("kv7_wing_t.bmp", std::string(20'000, 'w'))
                    .Add("texture.cfg", "[fltsim]\r\nfallback.1=..\\texture\r\n"));
  }
}

// Aircraft.cfg is written once per install, the sixteen keys in one replacement.
TEST_F(InstallHistory, AnInstallWritesAircraftCfgOnce) {
  class WritesCounted : public os::EnvWrapper {
   public:
    int writes = 0;
    bool ReplaceFileContents(const std::string& path, const std::string& contents) override {
      if (path == ".\\Aircraft.cfg") ++writes;
      return EnvWrapper::ReplaceFileContents(path, contents);
    }
  } env;
  SetCfg(kBase);
  Install(ui::mrYes, ui::mrYes, &env);
  EXPECT_EQ(env.writes, 1);
  EXPECT_NE(Cfg().find("atc_flight_number=718"), std::string::npos);
  Install(ui::mrYes, ui::mrYes, &env);
  EXPECT_EQ(env.writes, 2);
}

// The remover deletes what the install wrote and nothing else: not the simmer's files of the
// names of entries the library never writes (a link, a name that climbs out), and a name in the
// OEM code page under the name it was written as. With the record and without it.
TEST_F(InstallHistory, OnlyTheFilesTheInstallWroteAreRemoved) {
  ZipBuilder archive;
  archive.Add("kv7_t.bmp", std::string(3000, 'k'), 3);
  archive.Add("notes.txt", "kv7_t.bmp", 3).entries.back().externalAttributes = 0120777u << 16;
  archive.Add("x/../readme.txt", "climbs out", 3);
  archive.Add(
      "\x9A"
      "ber-cp437.bmp",
      "oem", 3);
  MakeArchive(archive);
  const std::string oemName =
      "texture.2/\xC3\x9C"
      "ber-cp437.bmp";
  for (bool record : {true, false}) {
    SCOPED_TRACE(record ? "with the record" : "without it");
    SetCfg(kBase);
    std::vector<std::string> texts = Install();
    ASSERT_EQ(texts.size(), 1u) << texts.back();
    EXPECT_EQ(Folder(), (std::set<std::string>{"texture.2", "texture.2/kv7_t.bmp", oemName,
                                               std::string("texture.2") + kRecordSuffix}));
    WriteFile(aircraft.path() / "texture.2" / "notes.txt", "my notes");
    WriteFile(aircraft.path() / "texture.2" / "readme.txt", "my readme");
    if (!record) fs::remove(aircraft.path() / (std::string("texture.2") + kRecordSuffix));
    texts = Remove();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("2 of the repaint's files were removed from texture.2"),
              std::string::npos)
        << texts[1];
    EXPECT_EQ(Cfg(), kBase);
    EXPECT_EQ(Folder(),
              (std::set<std::string>{"texture.2", "texture.2/notes.txt", "texture.2/readme.txt"}));
    fs::remove_all(aircraft.path() / "texture.2");
  }
}

// Real Aircraft.cfg files of public aircraft, as they are and in UTF-16 LE: installed,
// overwritten and removed, each holds every byte it had.
TEST_F(InstallHistory, RealAircraftCfgFilesComeBackByteForByte) {
  for (const char* name : {"b777-300er.cfg", "bae146-200.cfg", "c208b.cfg"}) {
    std::string original = ReadFile(std::string(AIRCRAFT_CFG_FIXTURES) + "/" + name);
    // The base aircraft's model, in the file's own spelling of the section.
    std::size_t section = original.find("[fltsim.0]");
    if (section == std::string::npos) section = original.find("[FLTSIM.0]");
    ASSERT_NE(section, std::string::npos) << name;
    std::size_t lineEnd = original.find('\n', section);
    original.insert(lineEnd + 1,
                    "sim=kv7mx" + std::string(original[lineEnd - 1] == '\r' ? "\r\n" : "\n"));
    std::string latin1AsUtf16 = "\xFF\xFE";
    bool ascii = true;
    for (char c : original) {
      ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      latin1AsUtf16 += c;
      latin1AsUtf16 += '\0';
    }
    std::vector<std::string> forms = {original};
    if (ascii) forms.push_back(latin1AsUtf16);
    for (const std::string& cfg : forms) {
      SCOPED_TRACE(std::string(name) + (cfg == original ? "" : ", UTF-16 LE"));
      SetCfg(cfg);
      std::vector<std::string> texts = Install();
      ASSERT_EQ(texts.size(), 1u) << texts.front();
      int first = slot;
      ASSERT_EQ(Install(ui::mrYes).size(), 2u);  // the question and the report
      EXPECT_EQ(slot, first);
      Remove();
      EXPECT_TRUE(Cfg() == cfg);
      EXPECT_EQ(Folder(), std::set<std::string>{});
    }
  }
}

// The program closed during a run that did not complete: no box can be answered any more, and a
// half install must not stay behind it.
TEST_F(InstallHistory, AProgramClosedDuringARunThatDidNotCompleteTakesItBack) {
  ZipBuilder archive;
  archive.Add("kv7_t.bmp", std::string(40'000, 'k'));
  archive.Add("kv7_wing_t.bmp", std::string(20'000, 'w')).entries.back().declaredSize = 10;
  MakeArchive(archive);
  SetCfg(kBase);
  bool pressedDuringRun = false;
  ModalRecorder boxes([](const ui::ModalRequest&) { return ui::mrYes; });
  {
    TestApplication application;
    application.CreateForm(app::Form1);
    application.CreateForm(app::Form2);
    boxes.requests.clear();
    testing_support::RunLater(0, [&] {
      pressedDuringRun = app::Form1->ZipArchiver1->Busy;
      app::Form1->Button2->Click();
    });
    app::Form1->Button1->Click();
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(app::Form1->Label2->Caption(), "Install taken back: the aircraft is as it was.");
    delete app::Form2;
    delete app::Form1;
  }
  EXPECT_TRUE(pressedDuringRun);
  for (const ui::ModalRequest& request : boxes.requests) {
    EXPECT_NE(request.kind, ui::ModalKind::Confirmation) << request.text;
  }
  EXPECT_EQ(Cfg(), kBase);
  EXPECT_EQ(Folder(), std::set<std::string>{});
}

// The finish report keeps its count and tells what did not go well: the files not installed
// with their reasons, and the entries the installer never writes. The status line says it short.
TEST_F(InstallHistory, TheFinishReportNamesWhatWasNotInstalled) {
  struct Case {
    const char* name;
    ZipBuilder archive;
    std::vector<std::string> texts;  // the take-back answered No
    std::string status;
  } cases[] = {
      {"a damaged entry",
       [] {
         ZipBuilder archive;
         archive.Add("kv7_t.bmp", std::string(40'000, 'k'));
         archive.Add("kv7_wing_t.bmp", std::string(20'000, 'w')).entries.back().declaredSize = 10;
         archive.Add("texture.cfg", "[fltsim]\r\n");
         return archive;
       }(),
       {"The install did not complete: 1 of the repaint's 3 files was not installed.\n\nIt wrote "
        "[fltsim.2] into Aircraft.cfg and 2 files into texture.2: kv7_t.bmp and texture.cfg.\n\n"
        "Yes takes it back: [fltsim.2] goes from Aircraft.cfg again and the files written go from "
        "texture.2, so that the simulator shows no variation without its textures.\nNo keeps "
        "what was written: [fltsim.2] in Aircraft.cfg and the files in texture.2.",
        "Install finished --> Files extracted: 2\n1 of the repaint's 3 files was not installed:\n"
        "kv7_wing_t.bmp: its data in the zip is damaged; download the repaint again\nThe install "
        "did not complete; what was written stays: [fltsim.2] in Aircraft.cfg and texture.2."},
       "Install finished --> Files extracted: 2 (1 not installed)"},
      {"a link and a name that climbs out",
       [] {
         ZipBuilder archive;
         archive.Add("kv7_t.bmp", std::string(3000, 'k'), 3);
         archive.Add("notes.txt", "kv7_t.bmp", 3).entries.back().externalAttributes = 0120777u
                                                                                      << 16;
         archive.Add("x/../readme.txt", "climbs out", 3);
         return archive;
       }(),
       {"Install finished --> Files extracted: 1\nLeft out, as the installer never writes them:\n"
        "notes.txt: it is a link, and links are never made\nx\\..\\readme.txt: its name leads "
        "outside the texture folder or is one Windows does not take\nStart the simulator and pick "
        "\"KV-7 D Veldmark Air Lines\" in its aircraft list. The repaint's files are in "
        "texture.2."},
       "Install finished --> Files extracted: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeArchive(c.archive);
    SetCfg(kBase);
    std::string status;
    ModalRecorder boxes([](const ui::ModalRequest& request) {
      return request.kind == ui::ModalKind::Confirmation ? ui::mrNo : ui::mrOk;
    });
    {
      TestApplication application;
      application.CreateForm(app::Form1);
      application.CreateForm(app::Form2);
      boxes.requests.clear();
      app::Form1->Button1->Click();
      status = app::Form1->Label2->Caption();
      delete app::Form2;
      delete app::Form1;
    }
    EXPECT_EQ(Texts(boxes), c.texts);
    EXPECT_EQ(status, c.status);
    Remove();
    EXPECT_EQ(Cfg(), kBase);
  }
}

// A file name too long for the password window's line is shortened in its middle: its start
// and its end stay, and the note fits the window at its widest.
TEST_F(InstallHistory, ALongFileNameKeepsThePasswordNoteOnOneLine) {
  const std::string name = "kv7_" + std::string(100, 'f') + "_left_wing_t.bmp";
  testing_support::TempFolder paint;
  WriteFile(paint.path() / name, std::string(5000, 'k'));
  fs::remove(Data() / "kv7-VAL_files.zip");
  ASSERT_EQ(RunCommand("cd " + Quoted(paint.path().string()) + " && zip -q -P secret " +
                       Quoted((Data() / "kv7-VAL_files.zip").string()) + " " + name)
                .status,
            0);
  std::string note;
  int clientWidth = 0;
  int noteWidth = 0;
  answerWindow = [&](const ui::ModalRequest& request) {
    auto* window = dynamic_cast<zip::TPasswordDlg*>(request.window);
    if (window == nullptr || window->NoteLabel == nullptr) return ui::mrCancel;
    note = window->NoteLabel->Caption();
    clientWidth = window->ClientWidth();
    noteWidth = window->NoteLabel->Width();
    return ui::mrCancel;
  };
  SetCfg(kBase);
  Install(ui::mrYes, ui::mrNo);
  answerWindow = nullptr;
  EXPECT_EQ(note.rfind("The repaint's file kv7_ffff", 0), 0u) << note;
  EXPECT_NE(note.find("\xE2\x80\xA6"), std::string::npos) << note;
  EXPECT_NE(note.find("ff_left_wing_t.bmp is locked with a password."), std::string::npos) << note;
  std::size_t characters = 0;
  for (unsigned char c : note) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  EXPECT_LE(static_cast<int>(characters) * zip::TPasswordDlg::kCharacterWidth, noteWidth);
  EXPECT_EQ(clientWidth, zip::TPasswordDlg::kWidestClient);
}

// The password window says which file it opens and that an answer was wrong, gives three tries
// a file, asks a five-file repaint once, and after Esc a second time gives up on the rest.
TEST_F(InstallHistory, ThePasswordWindowHelps) {
  const std::vector<std::string> files = {"kv7_t.bmp", "kv7_wing_t.bmp", "kv7_tail_t.bmp",
                                          "texture.cfg", "thumbnail.jpg"};
  testing_support::TempFolder paint;
  std::string names;
  for (const std::string& file : files) {
    WriteFile(paint.path() / file, std::string(5000, file[4]));
    names += " " + file;
  }
  fs::remove(Data() / "kv7-VAL_files.zip");
  ASSERT_EQ(RunCommand("cd " + Quoted(paint.path().string()) + " && zip -q -P secret " +
                       Quoted((Data() / "kv7-VAL_files.zip").string()) + names)
                .status,
            0);
  const std::string first = "The repaint's file kv7_t.bmp is locked with a password.";
  const std::string wrong = "That password did not open kv7_t.bmp: try again.";
  const std::string finished =
      "Install finished --> Files extracted: 5\nStart the simulator and pick \"KV-7 D Veldmark "
      "Air Lines\" in its aircraft list. The repaint's files are in texture.2.";
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // "" for Esc
    std::vector<std::string> notes;
    std::string report;
  } cases[] = {
      {"the right password", {"secret"}, {first}, finished},
      {"a wrong one, then the right one", {"wrong", "secret"}, {first, wrong}, finished},
      // Asked before anything changes, for one file: nothing to take back.
      {"Esc",
       {""},
       {first},
       "The password window was closed: the repaint was not installed. Nothing was changed."},
      {"three wrong ones",
       {"wrong", "wrong", "wrong"},
       {first, wrong, wrong},
       "The password was not right three times: the repaint was not installed. Nothing was "
       "changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCfg(kBase);
    std::vector<std::string> notes;
    answerWindow = [&](const ui::ModalRequest& request) {
      auto* window = dynamic_cast<zip::TPasswordDlg*>(request.window);
      if (window == nullptr || notes.size() >= c.answers.size()) return ui::mrCancel;
      notes.push_back(window->NoteLabel != nullptr ? window->NoteLabel->Caption() : "");
      const std::string& answer = c.answers[notes.size() - 1];
      if (answer.empty()) return ui::mrCancel;
      window->PasswordEdit->SetText(answer);
      window->PromptButtons[0]->Click();
      return ui::mrNone;
    };
    std::vector<std::string> texts = Install(ui::mrYes, ui::mrNo);
    answerWindow = nullptr;
    EXPECT_EQ(notes, c.notes);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), c.report);
    if (c.report.find("Nothing was changed.") != std::string::npos) {
      // One box beside the password windows.
      EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                              [](const std::string& text) { return !text.empty(); }),
                1);
      EXPECT_EQ(Cfg(), kBase);
      EXPECT_EQ(Folder(), std::set<std::string>{});
    }
    Remove();
    EXPECT_EQ(Cfg(), kBase);
  }
}

}  // namespace
