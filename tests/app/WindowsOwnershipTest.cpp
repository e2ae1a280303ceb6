// Boxes and modal windows as Windows users expect them: a box belongs to the form the user
// works in, which waits disabled behind it; a modal form belongs to the main form; a form that
// is active again has its focused control back; a request to end the program that arrives in
// a modal run still ends it; a form gives its icon back; a label that grows shows all of it.
#include <windows.h>

#include "Desktop.h"
#include "ModalRecorder.h"
#include "WindowFixture.h"
#include "ui/MessageBoxes.h"

namespace {

using testing_support::WhenModal;
using MainWindow = testing_support::Windows;

// The main form shown as the program shows it: the welcome window closed by "&Next >".
void ShowMainForm() {
  testing_support::ModalRecorder welcome([](const ui::ModalRequest&) {
    app::Form2->Close();
    return ui::mrNone;
  });
  app::Form1->Show();
}

TEST_F(MainWindow, ABoxBelongsToTheActiveFormWhichWaitsBehindItAndGetsTheKeyboardBack) {
  ShowMainForm();
  HWND form = app::Form1->Widget();
  ::SetFocus(app::Form1->Button2->Widget());
  HWND owner = nullptr;
  bool formEnabled = true;
  WhenModal when([&](ui::TWindowHandle box) {
    owner = ::GetWindow(box, GW_OWNER);
    formEnabled = ::IsWindowEnabled(form) != FALSE;
    testing_support::Press(::GetDlgItem(box, IDOK));
  });
  ui::ShowMessage("Install finished --> Files extracted: 13");
  ASSERT_TRUE(when.acted);
  EXPECT_EQ(owner, form);
  EXPECT_FALSE(formEnabled) << "the form could be used behind its box";
  EXPECT_TRUE(::IsWindowEnabled(form));
  EXPECT_EQ(::GetActiveWindow(), form);
  EXPECT_EQ(::GetFocus(), app::Form1->Button2->Widget());
}

TEST_F(MainWindow, AModalFormBelongsToTheMainForm) {
  HWND owner = nullptr;
  WhenModal when([&](ui::TWindowHandle modal) {
    owner = ::GetWindow(modal, GW_OWNER);
    app::Form2->Close();
  });
  app::Form2->ShowModal();
  ASSERT_TRUE(when.acted);
  EXPECT_EQ(owner, app::Form1->Widget());
}

TEST_F(MainWindow, AFormActiveAgainHasItsFocusedControlBack) {
  ShowMainForm();
  HWND form = app::Form1->Widget();
  ::SetFocus(app::Form1->Button2->Widget());
  // Another window of the program takes the keyboard, then the form is activated again.
  HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
  ::SetActiveWindow(other);
  ASSERT_EQ(::GetActiveWindow(), other);
  ::SetActiveWindow(form);
  EXPECT_EQ(::GetFocus(), app::Form1->Button2->Widget());
  // A control that cannot take the keyboard any more passes it on.
  ::SetActiveWindow(other);
  app::Form1->Button2->SetEnabled(false);
  ::SetActiveWindow(form);
  EXPECT_EQ(::GetFocus(), app::Form1->Button1->Widget());
  ::DestroyWindow(other);
}

TEST_F(MainWindow, ARequestToEndTheProgramInAModalRunReachesTheOuterLoop) {
  WhenModal when([](ui::TWindowHandle) { ::PostQuitMessage(7); });
  app::Form2->ShowModal();
  ASSERT_TRUE(when.acted);
  MSG message;
  ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the modal run swallowed WM_QUIT";
  EXPECT_EQ(message.wParam, 7u);
  // So does one that a look at the queue finds.
  ::PostQuitMessage(8);
  application.ProcessMessages();
  ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 8u);
}

TEST_F(MainWindow, AFormGivesItsIconBack) {
  ui::TForm* form = new ui::TForm(nullptr);
  form->SetIcon(app::Form1->Icon());
  HICON first = reinterpret_cast<HICON>(::SendMessageW(form->Widget(), WM_GETICON, ICON_BIG, 0));
  form->SetIcon(app::Form1->Icon());
  HICON last = reinterpret_cast<HICON>(::SendMessageW(form->Widget(), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  ICONINFO info;
  EXPECT_FALSE(::GetIconInfo(first, &info)) << "a replaced icon is kept";
  ASSERT_TRUE(::GetIconInfo(last, &info));
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  delete form;
  EXPECT_FALSE(::GetIconInfo(last, &info)) << "the form's last icon outlives it";
}

TEST_F(MainWindow, AGrownLabelShowsItsWholeText) {
  ShowMainForm();
  HWND label = app::Form1->Label2->Widget();
  app::Form1->Label2->SetCaption("Installing...");
  application.ProcessMessages();
  ::UpdateWindow(app::Form1->Widget());
  app::Form1->Label2->SetCaption("Install finished --> Files extracted: 13");
  application.ProcessMessages();
  ::UpdateWindow(app::Form1->Widget());
  std::vector<COLORREF> shown = testing_support::ClientPixels(label, true);
  std::vector<COLORREF> drawn = testing_support::ClientPixels(label, false);
  int differ = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) differ += shown[i] != drawn[i];
  EXPECT_EQ(differ, 0);
}

// The welcome window's buttons show whole, at any DPI: the separator line above them, whose
// box reaches into theirs, never paints over their edge.
TEST_F(MainWindow, TheWelcomeWindowsButtonsShowWhole) {
  WhenModal when([&](ui::TWindowHandle window) {
    application.ProcessMessages();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client;
    ::GetClientRect(window, &client);
    for (ui::TButton* button : {app::Form2->Button1, app::Form2->Button2}) {
      std::vector<COLORREF> shown = testing_support::ClientPixels(button->Widget(), true);
      std::vector<COLORREF> drawn = testing_support::ClientPixels(button->Widget(), false);
      int differ = 0;
      for (std::size_t i = 0; i < shown.size(); ++i) differ += shown[i] != drawn[i];
      EXPECT_EQ(differ, 0) << button->Caption();
      RECT place;
      ::GetWindowRect(button->Widget(), &place);
      ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
      EXPECT_LE(place.bottom, client.bottom) << button->Caption();
    }
    app::Form2->Close();
  });
  app::Form1->Show();
  EXPECT_TRUE(when.acted);
}

}  // namespace
