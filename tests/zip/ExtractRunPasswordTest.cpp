// The extract run with the password window in front of the user.
#include <gtest/gtest.h>

#include "ExtractRunFixture.h"
#include "zip/PasswordDlg.h"

namespace {

using testing_support::ModalRecorder;
using testing_support::RealExtract;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// Answers each password window with the next text and button.
std::function<ui::TModalResult(const ui::ModalRequest&)> PasswordAnswers(
    std::vector<std::pair<std::string, int>> answers, int& windows) {
  return [answers, &windows](const ui::ModalRequest& request) {
    auto* window = dynamic_cast<zip::TPasswordDlg*>(request.window);
    if (window == nullptr) return ui::mrOk;
    const auto& [text, button] = answers.at(std::min<std::size_t>(windows++, answers.size() - 1));
    window->PasswordEdit->SetText(text);
    window->PromptButtons[static_cast<std::size_t>(button)]->Click();
    return ui::mrNone;
  };
}

TEST_F(RealExtract, EncryptedArchivesAndThePasswordWindow) {
  WriteFile(folder.path() / "open.cfg", "open");
  ZipFiles("texture/fuselage.bmp texture/panel/panel.cfg", "-P secret");
  ASSERT_EQ(Shell("zip -q files.zip open.cfg").status, 0);
  struct Case {
    const char* name;
    std::string password;
    std::vector<std::pair<std::string, int>>
        answers;  // button 0 OK, 1 Cancel, 2 Cancel All, 3 none
    std::uint32_t requests;
    std::int32_t count;
    int windows;
  } cases[] = {
      {"the setting's password", "secret", {}, 1, 3, 0},
      {"wrong, then right", "", {{"wrong", 0}, {"secret", 0}}, 2, 3, 2},
      {"cancel all", "", {{"", 2}}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder.path() / "target");
    fs::create_directory(folder.path() / "target");
    int windows = 0;
    ModalRecorder user(PasswordAnswers(c.answers, windows));
    z.Password = c.password;
    z.SetPasswordReqCount(c.requests);
    Extract();
    EXPECT_EQ(z.SuccessCount, c.count) << c.name;
    EXPECT_EQ(windows, c.windows) << c.name;
    if (c.count == 3) {
      EXPECT_TRUE(SameAsUnzip("-P secret")) << c.name;
    }
  }
}

TEST_F(RealExtract, AbortInThePasswordWindowStopsTheRun) {
  ZipFiles("texture/fuselage.bmp texture/panel/panel.cfg", "-P secret");
  // Abort is offered only by a caller that asks for it; the prompt of the run has none, so
  // the window is closed the way the abort button would: through its result.
  int windows = 0;
  ModalRecorder user([&](const ui::ModalRequest& request) {
    if (request.kind == ui::ModalKind::Window) ++windows;
    return request.kind == ui::ModalKind::Window ? ui::mrAbort : ui::mrOk;
  });
  Extract();
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(z.SuccessCount, 0);
  EXPECT_FALSE(z.CancelRequested);
  EXPECT_TRUE(fs::is_empty(folder.path() / "target" / "texture") ||
              !fs::exists(folder.path() / "target" / "texture" / "fuselage.bmp"));
}

}  // namespace
