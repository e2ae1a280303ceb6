// The system's folder chooser itself, not a responder: it opens where it is told, gives back
// the folder picked in the backslash form, and nothing on Cancel.
#include "ui/FolderChooser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Later.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "os/Paths.h"

#ifdef _WIN32
#include "os/WindowsText.h"
#else
#include <QApplication>
#include <QFileDialog>
#endif

namespace {

using testing_support::Every;
using testing_support::TempFolder;
using testing_support::TestApplication;
using testing_support::Utf8;

constexpr char kCaption[] = "Choose the aircraft's folder";

#ifdef _WIN32
// The chooser's window, once the shell's dialog shows it.
HWND Chooser() {
  HWND found = ::FindWindowW(nullptr, os::Widen(kCaption).c_str());
  return found != nullptr && ::IsWindowVisible(found) ? found : nullptr;
}

// The dialog's box for a name: its one visible edit control.
HWND NameBox(HWND dialog) {
  struct Search {
    HWND found = nullptr;
  } search;
  ::EnumChildWindows(
      dialog,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t name[16] = {};
        ::GetClassNameW(child, name, 16);
        if (std::wstring(name) == L"Edit" && ::IsWindowVisible(child)) {
          reinterpret_cast<Search*>(data)->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}
#endif

// Picks `folder` in the chooser as a user does, or cancels it when there is none; `answered`
// once the chooser is gone again.
void AnswerChooser(const std::filesystem::path* folder, int& acts, bool& answered) {
#ifdef _WIN32
  HWND dialog = Chooser();
  if (dialog == nullptr) {
    answered = acts > 0;
    return;
  }
  if (folder == nullptr) {
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    // The folder's path typed into the dialog's name box, then its button.
    if (HWND edit = NameBox(dialog)) {
      ::SendMessageW(edit, WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(folder->lexically_normal().wstring().c_str()));
    }
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }
  ++acts;
#else
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr || dialog->windowTitle() != kCaption) {
    answered = acts > 0;
    return;
  }
  if (folder != nullptr) {
    dialog->setDirectory(QString::fromStdString(Utf8(*folder)));
    QMetaObject::invokeMethod(dialog, "accept");
  } else {
    dialog->reject();
  }
  ++acts;
#endif
}

TEST(FolderChooser, GivesBackTheFolderPickedAndNothingOnCancel) {
  TestApplication application;
  TempFolder root;
  std::filesystem::create_directories(root.path() / "Airplanes" / "KV-7");
  std::filesystem::path picked = root.path() / "Airplanes" / "KV-7";
  std::string start = os::FromNativePath(Utf8(root.path() / "Airplanes"));
  {
    bool answered = false;
    int acts = 0;
    Every tick(200, [&] {
      AnswerChooser(&picked, acts, answered);
      return answered;
    });
    std::optional<std::string> chosen = ui::ChooseFolder(kCaption, start);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::filesystem::equivalent(os::ToNativePath(*chosen), picked), true) << *chosen;
    EXPECT_EQ(chosen->find('/'), std::string::npos) << "the backslash form";
  }
  {
    bool answered = false;
    int acts = 0;
    Every tick(200, [&] {
      AnswerChooser(nullptr, acts, answered);
      return answered;
    });
    EXPECT_FALSE(ui::ChooseFolder(kCaption, start).has_value());
  }
}

}  // namespace
