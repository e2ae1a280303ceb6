// kv7-VAL-Remove in a real aircraft folder: the repaint's archive made by zip, the boxes
// answered through the responder.
#include <gtest/gtest.h>

#include "Commands.h"
#include "Links.h"
#include "ModalRecorder.h"
#include "TestApplication.h"
#include "WindowFixture.h"
#include "app/remove/Remover.h"
#include "app/resources/InstallTexts.h"
#include "os/Env.h"
#include "os/Paths.h"

namespace {

using testing_support::AircraftFolder;
using testing_support::ModalRecorder;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::WriteFile;

namespace fs = std::filesystem;

// Two sections that are not the repaint's. The first carries the sim=kv7mx without which the
// remover refuses the aircraft, and the second names texture=1, so neither lays claim to
// texture.2.
constexpr char kBase[] = "[fltsim.0]\r\nsim=kv7mx\r\n\r\n[fltsim.1]\r\ntitle=a\r\ntexture=1\r\n";
// The blank line in front belongs to the section: the tests expect kBase + kCopy to come back as
// exactly kBase, so it has to go with the rest. The ui_variation line marks the section as the
// repaint's; other tests leave the title out and the section is still found.
constexpr char kCopy[] =
    "\r\n[fltsim.2]\r\ntitle=Kestrow KV-7 D Veldmark Air Lines\r\ntexture=2\r\n"
    "ui_variation=KV-7 D Veldmark Air Lines\r\n";

// The constructor makes the archive alone. The tests write the Aircraft.cfg and the texture
// folders they need, and run the remover through Remove() or, where icons matter, directly.
class Remover : public ::testing::Test {
 protected:
  Remover() {
    fs::create_directories(aircraft.path() / "paint");
    WriteFile(aircraft.path() / "paint" / "kv7_t.bmp", std::string(5000, 'k'));
    WriteFile(aircraft.path() / "paint" / "texture.cfg", "[fltsim]\r\n");
    // -j drops the paint/ part, so the entries are kv7_t.bmp and texture.cfg, the names the files
    // bear in texture.N. It is an EXPECT because a constructor cannot hold an ASSERT; a failed zip
    // is reported but the test still runs.
    EXPECT_EQ(RunCommand("cd " + Quoted(aircraft.path().string()) +
                         " && zip -q -j kv7-VAL-data/kv7-VAL_files.zip paint/*")
                  .status,
              0);
    fs::remove_all(aircraft.path() / "paint");
  }
  // The repaint's files in texture.N, as the installer puts them.
  void Installed(const std::string& folder) {
    // A folder that exists already is no error here, so a loop may call this again to put back the
    // same two files. Their names and bytes must match what the constructor packed.
    fs::create_directory(aircraft.path() / folder);
    WriteFile(aircraft.path() / folder / "kv7_t.bmp", std::string(5000, 'k'));
    WriteFile(aircraft.path() / folder / "texture.cfg", "[fltsim]\r\n");
  }
  // Runs the remover with the question answered so; the boxes' texts.
  std::vector<std::string> Remove(ui::TModalResult answer = ui::mrYes) {
    // The answer goes to confirmations, and any other box gets OK. The texts come back in the
    // order shown: after a Yes that removes something, [0] is the question and [1] the report.
    ModalRecorder boxes([answer](const ui::ModalRequest& request) {
      return request.kind == ui::ModalKind::Confirmation ? answer : ui::mrOk;
    });
    app::RunRemover();
    std::vector<std::string> texts;
    for (const ui::ModalRequest& request : boxes.requests) texts.push_back(request.text);
    return texts;
  }
  std::string Cfg() const { return ReadFile(aircraft.path() / "Aircraft.cfg"); }

  // Members are built in this order before the constructor's body, which needs the folder, and
  // destroyed in reverse, so the application goes before the folder does.
  AircraftFolder aircraft{nullptr};
  testing_support::TestApplication application;
};

TEST_F(Remover, TheSectionAndTheRepaintsFilesGoAndTheFileIsAsBefore) {
  WriteFile(aircraft.path() / "Aircraft.cfg", std::string(kBase) + kCopy);
  Installed("texture.2");
  std::vector<std::string> texts = Remove();
  // An ASSERT, since the lines below index both texts.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("[fltsim.2]"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("texture.2"), std::string::npos) << texts[0];
  EXPECT_EQ(Cfg(), kBase);
  EXPECT_FALSE(fs::exists(aircraft.path() / "texture.2"));
  // The 2 are kv7_t.bmp and texture.cfg. With both gone nothing is left in texture.2, so the
  // folder goes as well.
  EXPECT_NE(texts[1].find("2 of the repaint's files were removed from texture.2, and the "
                          "emptied folder too."),
            std::string::npos)
      << texts[1];
}

TEST_F(Remover, TextureFoldersKeepWhatIsNotTheRepaints) {
  struct Case {
    const char* name;
    std::string cfg;
    // Called after Installed with the aircraft's folder, not texture.2, so that it can also reach
    // the archive in kv7-VAL-data.
    std::function<void(const fs::path&)> prepare;
    std::vector<std::string> left;  // in texture.2
    const char* said;
  } cases[] = {
      {"a file of the user's",
       std::string(kBase) + kCopy,
       [](const fs::path& folder) { WriteFile(folder / "texture.2" / "mine.bmp", "mine"); },
       {"mine.bmp"},
       "the folder stays with the files that are not the repaint's"},
      {"a folder another variation names",
       std::string(kBase) + kCopy + "\r\n[fltsim.3]\r\ntitle=c\r\ntexture=2\r\n",
       [](const fs::path&) {},
       {"kv7_t.bmp", "texture.cfg"},
       "another variation uses it"},
      {"no archive to tell the files by",
       std::string(kBase) + kCopy,
       [](const fs::path& folder) { fs::remove(folder / "kv7-VAL-data" / "kv7-VAL_files.zip"); },
       {"kv7_t.bmp", "texture.cfg"},
       "without the repaint's archive"},
  };
  // The case that deletes the archive has to stay last: Installed puts back the texture files but
  // not the zip, so a case after it would run without one.
  for (const Case& c : cases) {
    WriteFile(aircraft.path() / "Aircraft.cfg", c.cfg);
    Installed("texture.2");
    c.prepare(aircraft.path());
    std::vector<std::string> texts = Remove();
    ASSERT_EQ(texts.size(), 2u) << c.name;
    EXPECT_NE(texts[1].find(c.said), std::string::npos) << c.name << ": " << texts[1];
    // A directory is listed in no set order, hence the sort; the names in c.left must be written
    // in sorted order too.
    std::vector<std::string> left;
    for (auto& entry : fs::directory_iterator(aircraft.path() / "texture.2")) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left) << c.name;
    // A search and not a comparison with kBase, because in the second case the section with
    // title=c rightly remains.
    EXPECT_EQ(Cfg().find("ui_variation=KV-7 D Veldmark"), std::string::npos) << c.name;
    // Without this the first case's mine.bmp would still lie in texture.2 and turn up in the
    // second case's list.
    fs::remove_all(aircraft.path() / "texture.2");
  }
}

// A texture folder that is a link leads nowhere: what it points at stays whole.
TEST_F(Remover, ALinkedTextureFolderIsNeverFollowed) {
  fs::create_directory(aircraft.path() / "elsewhere");
  // The name is one from the archive but the bytes are not, so a remover that went through the
  // link and deleted by name would be caught.
  WriteFile(aircraft.path() / "elsewhere" / "kv7_t.bmp", "not the repaint's");
  testing_support::PlantLink(aircraft.path() / "elsewhere", aircraft.path() / "texture.2");
  if (!fs::is_symlink(aircraft.path() / "texture.2")) GTEST_SKIP() << "no links here";
  WriteFile(aircraft.path() / "Aircraft.cfg", std::string(kBase) + kCopy);
  std::vector<std::string> texts = Remove();
  ASSERT_EQ(texts.size(), 2u);
  // The link itself stays as well as its target, yet the section still leaves Aircraft.cfg: a
  // folder that cannot be cleared does not hold up the removal.
  EXPECT_NE(texts[1].find("it is a link"), std::string::npos) << texts[1];
  EXPECT_EQ(ReadFile(aircraft.path() / "elsewhere" / "kv7_t.bmp"), "not the repaint's");
  EXPECT_TRUE(fs::is_symlink(aircraft.path() / "texture.2"));
  EXPECT_EQ(Cfg(), kBase);
}

// A texture= value that names a path leads nowhere either: the folder it would reach keeps
// its files.
TEST_F(Remover, ATextureValueThatNamesAPathTouchesNothing) {
  // These are the repaint's own files, byte for byte, so neither name nor content would spare
  // them. What must stop the remover is the form of the texture value.
  Installed("elsewhere");
  // With texture.2 present, texture.2\..\elsewhere resolves to the folder elsewhere even on
  // systems that look up each part of a path, so the value would really reach it.
  fs::create_directory(aircraft.path() / "texture.2");
  WriteFile(aircraft.path() / "Aircraft.cfg", std::string(kBase) +
                                                  "\r\n[fltsim.2]\r\ntexture=2\\..\\elsewhere\r\n"
                                                  "ui_variation=KV-7 D Veldmark Air Lines\r\n");
  std::vector<std::string> texts = Remove();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[1].find("its name is not one of a texture folder"), std::string::npos)
      << texts[1];
  EXPECT_TRUE(fs::exists(aircraft.path() / "elsewhere" / "kv7_t.bmp"));
  EXPECT_TRUE(fs::exists(aircraft.path() / "elsewhere" / "texture.cfg"));
  EXPECT_EQ(Cfg(), kBase);
}

TEST_F(Remover, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    // A std::string can hold zero bytes. The UTF-16 case passes its length, 10 characters of 2
    // bytes making 20, since a bare literal would end at the first zero. In it \0000 is a zero
    // byte followed by the digit 0.
    std::string cfg;
    bool readOnly;
    ui::TModalResult answer;
    // The whole texts of the boxes other than the question. It is empty for No and Cancel, after
    // which the remover ends without another word.
    std::vector<std::string> texts;
  } cases[] = {
      {"not installed",
       kBase,
       false,
       ui::mrYes,
       {"The KV-7 D Veldmark Air Lines variation is not installed in this aircraft. Nothing was "
        "changed."}},
      {"another aircraft",
       "[fltsim.0]\r\nsim=C208ex\r\n",
       false,
       ui::mrYes,
       {"Error: Wrong Aircraft.cfg file (need \"kv7mx\" but found \"C208ex\" !)"}},
      {"the question answered No", std::string(kBase) + kCopy, false, ui::mrNo, {}},
      {"the question cancelled", std::string(kBase) + kCopy, false, ui::mrCancel, {}},
      {"UTF-16 without its byte-order mark",
       std::string("[\0f\0l\0t\0s\0i\0m\0.\0000\0]\0", 20),
       false,
       ui::mrYes,
       {app::UnreadableAircraftCfgMessage("remover")}},
      {"a read-only Aircraft.cfg, found before the question",
       std::string(kBase) + kCopy,
       true,
       ui::mrYes,
       {app::ReadOnlyAircraftCfgMessage("remover")}},
  };
  for (const Case& c : cases) {
    fs::path cfg = aircraft.path() / "Aircraft.cfg";
    // A file left read-only by an earlier case could not be written again. On the first pass there
    // may be no file yet.
    if (fs::exists(cfg)) fs::permissions(cfg, fs::perms::owner_write, fs::perm_options::add);
    WriteFile(cfg, c.cfg);
    Installed("texture.2");
    // This comes after the write, which needs the permission it takes away.
    if (c.readOnly) fs::permissions(cfg, fs::perms::owner_write, fs::perm_options::remove);
    std::vector<std::string> texts = Remove(c.answer);
    // The question, when it came, is not among the refusals' words.
    if (!texts.empty() && texts[0].rfind("Remove the ", 0) == 0) texts.erase(texts.begin());
    EXPECT_EQ(texts, c.texts) << c.name;
    EXPECT_EQ(Cfg(), c.cfg) << c.name;
    EXPECT_TRUE(fs::exists(aircraft.path() / "texture.2" / "kv7_t.bmp")) << c.name;
  }
  // The last case left the file read-only, which on Windows can keep it from being deleted.
  fs::permissions(aircraft.path() / "Aircraft.cfg", fs::perms::owner_write, fs::perm_options::add);
  fs::remove(aircraft.path() / "Aircraft.cfg");
  // A missing file stands outside the table because the loop writes an Aircraft.cfg for every case
  // and reads it back afterwards.
  EXPECT_EQ(Remove(), std::vector<std::string>{"Error: Cant find Aircraft.cfg file !!!"});
}

// Folder names match in any letter case: a folder another section names in other letters is
// that section's too.
TEST_F(Remover, AFolderAnotherSectionNamesInOtherLettersStays) {
  WriteFile(aircraft.path() / "Aircraft.cfg",
            std::string(kBase) +
                "\r\n[fltsim.2]\r\ntexture=VAL\r\nui_variation=KV-7 D Veldmark Air Lines\r\n"
                "\r\n[fltsim.3]\r\ntitle=my copy\r\ntexture=val\r\n");
  // The folder bears the letters of the repaint's section, VAL, while the other section says val.
  // They count as one folder even where the file system tells them apart.
  Installed("texture.VAL");
  std::vector<std::string> texts = Remove();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[1].find("The folder texture.VAL stays: another variation uses it."),
            std::string::npos)
      << texts[1];
  EXPECT_TRUE(fs::exists(aircraft.path() / "texture.VAL" / "kv7_t.bmp"));
  // [fltsim.2] goes and the old [fltsim.3] takes its number; its texture=val line keeps its own
  // letters.
  EXPECT_EQ(Cfg(), std::string(kBase) + "\r\n[fltsim.2]\r\ntitle=my copy\r\ntexture=val\r\n");
}

// One copy or several: the words agree, and every box shows the icon of its kind.
TEST_F(Remover, TheBoxesSpeakOfOneCopyOrSeveralWithTheIconsOfTheirKind) {
  const std::string ours = "ui_variation=KV-7 D Veldmark Air Lines\r\n";
  struct Case {
    const char* name;
    std::string cfg;
    std::string question;
    // The start of the report, up to the sentence on Aircraft.cfg. What follows concerns the
    // texture folders, which this test does not make.
    std::string reported;
  } cases[] = {
      {"one",
       std::string(kBase) + "\r\n[fltsim.2]\r\ntexture=2\r\n" + ours +
           "\r\n[fltsim.3]\r\ntitle=c\r\n",
       "Remove the KV-7 D Veldmark Air Lines variation from this aircraft?\n\n[fltsim.2] goes from "
       "Aircraft.cfg, and the variations after it move up to close the gap. The repaint's files "
       "go from texture.2; files of your own stay.",
       "The KV-7 D Veldmark Air Lines variation was removed: [fltsim.2] is gone from "
       "Aircraft.cfg."},
      {"three",
       std::string(kBase) + "\r\n[fltsim.2]\r\ntexture=2\r\n" + ours +
           "\r\n[fltsim.3]\r\ntexture=3\r\n" + ours + "\r\n[fltsim.4]\r\ntexture=4\r\n" + ours +
           "\r\n[fltsim.5]\r\ntitle=e\r\n",
       "Remove the KV-7 D Veldmark Air Lines variation from this aircraft?\n\n[fltsim.2], "
       "[fltsim.3] and [fltsim.4] go from Aircraft.cfg, and the variations after them move up to "
       "close the gap. The repaint's files go from texture.2, texture.3 and texture.4; files of "
       "your own stay.",
       "The KV-7 D Veldmark Air Lines variation was removed: [fltsim.2], [fltsim.3] and "
       "[fltsim.4] are gone from Aircraft.cfg."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(aircraft.path() / "Aircraft.cfg", c.cfg);
    // A recorder of its own, since Remove() hands back the texts without the icons.
    ModalRecorder boxes([](const ui::ModalRequest& request) {
      return request.kind == ui::ModalKind::Confirmation ? ui::mrYes : ui::mrOk;
    });
    app::RunRemover();
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[0].text, c.question);
    EXPECT_EQ(boxes.requests[0].icon, ui::BoxIcon::Question);
    EXPECT_EQ(boxes.requests[1].text.rfind(c.reported, 0), 0u) << boxes.requests[1].text;
    EXPECT_EQ(boxes.requests[1].icon, ui::BoxIcon::Information);
  }
  // Nothing installed: information; another aircraft: an error.
  for (auto [cfg, icon] :
       {std::pair{std::string(kBase), ui::BoxIcon::Information},
        std::pair{std::string("[fltsim.0]\r\nsim=other\r\n"), ui::BoxIcon::Error}}) {
    WriteFile(aircraft.path() / "Aircraft.cfg", cfg);
    // No answers are given, as no question should come: kBase is the right aircraft without the
    // variation, and sim=other is refused.
    ModalRecorder boxes;
    app::RunRemover();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].icon, icon) << boxes.requests[0].text;
  }
}

}  // namespace
