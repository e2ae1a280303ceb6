// An aircraft folder with the real unzip library and a small repaint, the installer and the
// remover run in it as a simmer runs them, and the folder compared as a whole: what the tests
// of whole histories (runs cut off, updates taken back) share.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ModalRecorder.h"
#include "WindowFixture.h"
#include "ZipBuilder.h"
#include "app/install/MainForm.h"
#include "app/remove/Remover.h"
#include "os/Paths.h"

namespace testing_support {

inline constexpr char kHouseAndNorthline[] =
    "[fltsim.0]\r\ntitle=Kestrow KV-7 D House\r\nsim=kv7mx\r\ntexture=\r\n\r\n"
    "[fltsim.1]\r\ntitle=Kestrow KV-7 D Northline\r\nsim=kv7mx\r\ntexture=1\r\n";

// UTF-16 LE with its byte-order mark, as Windows' profile functions write a file; the text is
// ASCII.
inline std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Everything in the aircraft folder but the data folder: each file's bytes, a folder as such.
using FolderState = std::map<std::string, std::string>;

class RepaintRun : public ::testing::Test {
 public:
  RepaintRun() {
    std::filesystem::copy_file(std::filesystem::path(UNZLIB_FOLDER) / "UNZLIB.DLL",
                               Data() / "UNZLIB.DLL");
    Pack("k");
    WriteFile(Remover(), "the remover's program");
    std::filesystem::permissions(Remover(), std::filesystem::perms::owner_all);
  }
  // The remover beside the installer in the download, which the install copies beside
  // Aircraft.cfg.
  std::filesystem::path Remover() const { return downloads.path() / RemoverName(); }
  static std::string RemoverName() {
#ifdef _WIN32
    return "kv7-VAL-Remove.exe";
#else
    return "kv7-VAL-Remove";
#endif
  }
  std::filesystem::path Data() const {
    return aircraft.path() / "kv7-VAL-data";
  }
  // The repaint, its bytes made of one letter (an update brings other bytes); damaged: its
  // second file's data makes no sense.
  void Pack(const std::string& letter, bool damaged = false, std::size_t size = 40'000) {
    ZipBuilder archive;
    archive.Add("kv7_t.bmp", std::string(size, letter[0]))
        .Add("kv7_wing_t.bmp", std::string(size / 2, letter[0]))
        .Add("texture.cfg", "[fltsim]\r\nfallback.1=..\\texture\r\n" + letter);
    if (damaged) {
      archive.entries[1].method = 8;
      archive.entries[1].packed = "\xFF\xFF not deflated data";
    }
    WriteFile(Data() / "kv7-VAL_files.zip", archive.Build());
  }
  // The installer started and, when it is there to press, Install pressed; the texts of its
  // boxes. The questions: the take-back of a run that did not complete, an earlier install
  // found at the start; every other one Yes.
  std::vector<std::string> Install(os::Env* env = os::Env::Default(),
                                   ui::TModalResult takeBack = ui::mrYes,
                                   ui::TModalResult earlier = ui::mrNo, bool press = true) {
    ModalRecorder boxes([takeBack, earlier](const ui::ModalRequest& request) {
      if (request.kind != ui::ModalKind::Confirmation) return ui::mrOk;
      if (request.text.rfind("An earlier install", 0) == 0) return earlier;
      return request.text.rfind("The install did not complete", 0) == 0 ? takeBack : ui::mrYes;
    });
    {
      TestApplication application;
      app::Form1 = new app::TForm1(&application, env);
      app::Form1->RemoverFile = os::FromNativePath(Utf8(Remover()));
      application.CreateForm(app::Form2);
      if (press && app::Form1->Button1->Enabled() && !application.Terminated()) {
        app::Form1->Button1->Click();
      }
      delete app::Form2;
      delete app::Form1;
    }
    std::vector<std::string> texts;
    for (const ui::ModalRequest& request : boxes.requests) texts.push_back(request.text);
    return texts;
  }
  void Remove(os::Env* env = os::Env::Default()) {
    ModalRecorder boxes([](const ui::ModalRequest& request) {
      return request.kind == ui::ModalKind::Confirmation ? ui::mrYes : ui::mrOk;
    });
    app::RunRemover(env);
  }
  FolderState State() const {
    FolderState state;
    for (auto& entry : std::filesystem::recursive_directory_iterator(aircraft.path())) {
      std::string name = Utf8(std::filesystem::relative(entry.path(), aircraft.path()));
      if (name.rfind("kv7-VAL-data", 0) == 0) continue;
      state[name] = entry.is_directory() ? "<folder>" : ReadFile(entry.path());
    }
    return state;
  }

  TempFolder downloads;
  AircraftFolder aircraft{nullptr};
};

}  // namespace testing_support
