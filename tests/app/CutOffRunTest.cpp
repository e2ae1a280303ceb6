// Installs, updates and removes cut off at each of their changes to the disk, as a power cut or
// a killed process cuts them, then finished by the next start of the remover or the installer:
// the aircraft folder is as it was before, byte for byte, with no texture folder, record or
// temporary file left; an update taken back leaves the copy of before.
#include "RepaintRun.h"
#include "StopAtChangeEnv.h"

namespace {

using testing_support::FolderState;
using testing_support::RepaintRun;
using testing_support::StopAtChangeEnv;
using testing_support::Utf16;
using testing_support::WriteFile;

namespace fs = std::filesystem;

constexpr const char* kBase = testing_support::kHouseAndNorthline;

class CutOffRun : public RepaintRun {
 public:
  // The changes a whole run makes, counted through the seam.
  template <typename Run>
  int ChangesOf(Run run) {
    StopAtChangeEnv counting;
    run(&counting);
    return counting.changes();
  }
};

struct Shape {
  const char* name;
  std::string cfg;
  bool otherRepaint = false;  // another repaint's folder beside it, texture.1
};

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
        Install(os::Env::Default(), ui::mrYes, ui::mrYes, false);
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
        Install(os::Env::Default(), ui::mrYes, ui::mrYes, false);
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
