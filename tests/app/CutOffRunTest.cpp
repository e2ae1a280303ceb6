// Installs, updates and removes cut off at each of their changes to the disk, as a power cut or
// a killed process cuts them, then finished by the next start of the remover or the installer:
// the aircraft folder is as it was before, byte for byte, with no texture folder, record or
// temporary file left; an update taken back leaves the copy of before.
#include <map>

#include "ModalRecorder.h"
#include "StopAtChangeEnv.h"
#include "WindowFixture.h"
#include "ZipBuilder.h"
#include "app/install/MainForm.h"
#include "app/remove/Remover.h"

namespace {

using testing_support::AircraftFolder;
using testing_support::ModalRecorder;
using testing_support::ReadFile;
using testing_support::StopAtChangeEnv;
using testing_support::TestApplication;
using testing_support::WriteFile;
using testing_support::ZipBuilder;

namespace fs = std::filesystem;

constexpr char kBase[] =
    "[fltsim.0]\r\ntitle=Kestrow KV-7 D House\r\nsim=kv7mx\r\ntexture=\r\n\r\n"
    "[fltsim.1]\r\ntitle=Kestrow KV-7 D Northline\r\nsim=kv7mx\r\ntexture=1\r\n";

// Everything in the aircraft folder but the data folder: each file's bytes, a folder as such.
using FolderState = std::map<std::string, std::string>;

class CutOffRun : public ::testing::Test {
 public:
  CutOffRun() {
    fs::copy_file(fs::path(UNZLIB_FOLDER) / "UNZLIB.DLL", Data() / "UNZLIB.DLL");
    Pack("k");
  }
  fs::path Data() const { return aircraft.path() / "kv7-VAL-data"; }
  // The repaint, its bytes made of one letter: an update brings other bytes.
  void Pack(const std::string& letter) {
    WriteFile(Data() / "kv7-VAL_files.zip",
              ZipBuilder()
                  .Add("kv7_t.bmp", std::string(40'000, letter[0]))
                  .Add("kv7_wing_t.bmp", std::string(20'000, letter[0]))
                  .Add("texture.cfg", "[fltsim]\r\nfallback.1=..\\texture\r\n" + letter)
                  .Build());
  }
  // The installer started and, when it is there to press, Install pressed. The questions:
  // overwrite, the take-back of a run that did not complete, an earlier install found at the
  // start.
  void Install(os::Env* env, ui::TModalResult earlier = ui::mrNo, bool press = true) {
    ModalRecorder boxes([earlier](const ui::ModalRequest& request) {
      if (request.kind != ui::ModalKind::Confirmation) return ui::mrOk;
      return request.text.rfind("An earlier install", 0) == 0 ? earlier : ui::mrYes;
    });
    TestApplication application;
    app::Form1 = new app::TForm1(&application, env);
    application.CreateForm(app::Form2);
    if (press && app::Form1->Button1->Enabled() && !application.Terminated()) {
      app::Form1->Button1->Click();
    }
    delete app::Form2;
    delete app::Form1;
  }
  void Remove(os::Env* env = os::Env::Default()) {
    ModalRecorder boxes([](const ui::ModalRequest& request) {
      return request.kind == ui::ModalKind::Confirmation ? ui::mrYes : ui::mrOk;
    });
    app::RunRemover(env);
  }
  FolderState State() const {
    FolderState state;
    for (auto& entry : fs::recursive_directory_iterator(aircraft.path())) {
      std::string name = testing_support::Utf8(fs::relative(entry.path(), aircraft.path()));
      if (name.rfind("kv7-VAL-data", 0) == 0) continue;
      state[name] = entry.is_directory() ? "<folder>" : ReadFile(entry.path());
    }
    return state;
  }
  // The changes a whole run makes, counted through the seam.
  template <typename Run>
  int ChangesOf(Run run) {
    StopAtChangeEnv counting;
    run(&counting);
    return counting.changes();
  }

  AircraftFolder aircraft{nullptr};
};

struct Shape {
  const char* name;
  std::string cfg;
  bool otherRepaint = false;  // another repaint's folder beside it, texture.1
};

std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

std::vector<Shape> Shapes() {
  const std::string base = kBase;
#ifdef _WIN32
  // Under Wine a run takes ten times as long: the shapes whose bytes differ most.
  return {{"CrLf", base}, {"Utf16Le", Utf16(base)}};
#endif
  return {
      {"CrLf", base},
      {"Utf8ByteOrderMark", "\xEF\xBB\xBF" + base},
      {"NoLineEndAfterTheLastLine", base.substr(0, base.size() - 2)},
      {"Utf16Le", Utf16(base)},
      {"AGapFilled", base + "\r\n[fltsim.3]\r\ntitle=c\r\ntexture=3\r\n"},
      {"AnotherRepaintsFolder", base, true},
  };
}

// How a cut run is ended: by the remover or by the installer's start, and whether what was not
// made durable is lost too (a power cut; where the programs sync their folders, on POSIX).
std::vector<std::pair<bool, bool>> Endings() {
#ifdef _WIN32
  return {{false, false}, {true, false}};
#else
  return {{false, false}, {true, false}, {false, true}, {true, true}};
#endif
}

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.name;
}

class CutOffRunOfAShape : public CutOffRun, public ::testing::WithParamInterface<Shape> {
 public:
  void SetUp() override {
    WriteFile(aircraft.path() / "Aircraft.cfg", GetParam().cfg);
    if (GetParam().otherRepaint) {
      fs::create_directory(aircraft.path() / "texture.1");
      WriteFile(aircraft.path() / "texture.1" / "kv7_t.bmp", "another repaint's");
    }
    before = State();
  }
  FolderState before;
};

// An install cut off at any change, then the remover once; or the installer started again,
// which takes it back when asked.
TEST_P(CutOffRunOfAShape, AnInstallCutOffIsTakenOutExactly) {
  int changes = ChangesOf([this](os::Env* env) { Install(env); });
  Remove();
  ASSERT_EQ(State(), before);
  ASSERT_GE(changes, 4);
  for (int stop = 1; stop <= changes; ++stop) {
    for (auto [byTheInstaller, powerCut] : Endings()) {
      SCOPED_TRACE("cut at change " + std::to_string(stop) +
                   (byTheInstaller ? ", taken back by the installer" : ", removed") +
                   (powerCut ? ", a power cut" : ""));
      StopAtChangeEnv cut(stop, powerCut);
      Install(&cut);
      ASSERT_TRUE(cut.stopped());
      if (byTheInstaller) {
        Install(os::Env::Default(), ui::mrYes, false);
        // Nothing of it was left to take back, or it is gone now: the remover finds nothing.
      }
      Remove();
      EXPECT_EQ(State(), before);
    }
  }
}

// An update cut off at any change: the installer's next start takes it back to the copy of
// before, byte for byte, its record too; the remover takes the whole copy out.
TEST_P(CutOffRunOfAShape, AnUpdateCutOffGivesBackTheCopyOfBefore) {
  Install(os::Env::Default());
  const FolderState installed = State();
  ASSERT_NE(installed, before);
  Pack("u");
  int changes = ChangesOf([this](os::Env* env) { Install(env); });
  const FolderState updated = State();
  ASSERT_NE(updated, installed);  // the update brought other bytes
  Remove();
  ASSERT_EQ(State(), before);
  for (int stop = 1; stop <= changes; ++stop) {
    for (auto [byTheInstaller, powerCut] : Endings()) {
      SCOPED_TRACE("cut at change " + std::to_string(stop) +
                   (byTheInstaller ? ", taken back by the installer" : ", removed") +
                   (powerCut ? ", a power cut" : ""));
      Pack("k");
      Install(os::Env::Default());
      ASSERT_EQ(State(), installed);
      Pack("u");
      StopAtChangeEnv cut(stop, powerCut);
      Install(&cut);
      ASSERT_TRUE(cut.stopped());
      if (byTheInstaller) {
        Install(os::Env::Default(), ui::mrYes, false);
        FolderState now = State();
        // Cut after the update was complete, it stays the update; otherwise the copy of before.
        bool complete =
            now.count("texture.2/texture.cfg") > 0 && now.at("texture.2/texture.cfg").back() == 'u';
        EXPECT_EQ(now, complete ? updated : installed);
      }
      Remove();
      EXPECT_EQ(State(), before);
    }
  }
}

// A remove cut off at any change, then the remover again: it finishes from the record, also
// when the section is gone already.
TEST_P(CutOffRunOfAShape, ARemoveCutOffIsFinishedByTheNextStart) {
  Install(os::Env::Default());
  const FolderState installed = State();
  int changes = ChangesOf([this](os::Env* env) { Remove(env); });
  ASSERT_EQ(State(), before);
  ASSERT_GE(changes, 3);
  for (int stop = 1; stop <= changes; ++stop) {
    for (auto [again, powerCut] : Endings()) {
      if (!again) continue;
      SCOPED_TRACE("cut at change " + std::to_string(stop) + (powerCut ? ", a power cut" : ""));
      Install(os::Env::Default());
      ASSERT_EQ(State(), installed);
      StopAtChangeEnv cut(stop, powerCut);
      Remove(&cut);
      ASSERT_TRUE(cut.stopped());
      Remove();
      EXPECT_EQ(State(), before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CutOffRunOfAShape, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
