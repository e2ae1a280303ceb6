// The Windows form as Windows draws it today: the programs' manifest asks for common
// controls 6, and the comctl32 the windows run with is that version's; on a screen of 150 %
// the windows are laid out for it.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Desktop.h"
#include "WindowFixture.h"
#include "os/WindowsText.h"

namespace {

using MainWindow = testing_support::Windows;

struct ControlsAssembly {
  std::string identity;  // name, version and so on, as the activation context encodes them
  std::string folder;
};

// The assembly that the process's activation context takes comctl32.dll from, if any.
bool RedirectedControls(ControlsAssembly& assembly) {
  ACTCTX_SECTION_KEYED_DATA data{};
  data.cbSize = sizeof data;
  if (!::FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                  ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                  &data))
    return false;
  DWORD index = data.ulAssemblyRosterIndex;
  SIZE_T needed = 0;
  ::QueryActCtxW(0, data.hActCtx, &index, AssemblyDetailedInformationInActivationContext, nullptr,
                 0, &needed);
  std::vector<char> buffer(needed);
  bool ok = needed > 0 &&
            ::QueryActCtxW(0, data.hActCtx, &index, AssemblyDetailedInformationInActivationContext,
                           buffer.data(), buffer.size(), &needed);
  if (ok) {
    auto* info = reinterpret_cast<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    assembly.identity = os::Narrow(info->lpAssemblyEncodedAssemblyIdentity,
                                   info->ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
    assembly.folder = os::Narrow(info->lpAssemblyDirectoryName,
                                 info->ulAssemblyDirectoryNameLength / sizeof(wchar_t));
  }
  ::ReleaseActCtx(data.hActCtx);
  return ok;
}

std::string LoadedControlsFile() {
  HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
  if (controls == nullptr) return "";
  wchar_t name[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(controls, name, MAX_PATH);
  return os::Narrow(name, length);
}

TEST_F(MainWindow, RunsWithCommonControlsSix) {
  ASSERT_NE(app::Form1->Button1->Widget(), nullptr);
  ControlsAssembly assembly;
  ASSERT_TRUE(RedirectedControls(assembly)) << "comctl32 is not taken from an assembly";
  EXPECT_NE(assembly.identity.find("Microsoft.Windows.Common-Controls"), std::string::npos)
      << assembly.identity;
  EXPECT_NE(assembly.identity.find("version=\"6."), std::string::npos) << assembly.identity;
  const std::string loaded = LoadedControlsFile();
  ASSERT_FALSE(loaded.empty()) << "the windows run without comctl32";
  EXPECT_NE(loaded.find(assembly.folder), std::string::npos) << loaded;
}

// The screen's DPI; a test entry runs these at 144 (150 %) and says so in KV7_DPI.
int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

SIZE WindowSize(HWND window) {
  RECT area;
  ::GetWindowRect(window, &area);
  return {area.right - area.left, area.bottom - area.top};
}

// On a screen of more DPI the windows are laid out larger, their text at its size; the
// program still counts in the pixels it was designed in.
TEST_F(MainWindow, GrowsWithTheScreensDpi) {
  const int dpi = ScreenDpi();
  if (const char* wanted = std::getenv("KV7_DPI")) {
    ASSERT_EQ(dpi, std::atoi(wanted));
  }
  auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
  app::TForm1& form = *app::Form1;
  RECT client;
  ::GetClientRect(form.Widget(), &client);
  EXPECT_EQ(client.right, scaled(371));
  EXPECT_EQ(client.bottom, scaled(147));
  EXPECT_EQ(form.ClientWidth(), 371);
  SIZE button = WindowSize(form.Button1->Widget());
  EXPECT_EQ(button.cx, scaled(75));
  EXPECT_EQ(button.cy, scaled(25));
  EXPECT_EQ(form.Button1->Left(), 288);
  EXPECT_EQ(form.Button1->Width(), 75);
  SIZE picture = WindowSize(form.Image23->Widget());
  EXPECT_EQ(picture.cx, scaled(33));  // the layout's 33, around the 32-pixel icon
  // The font is made at the screen's size, not stretched from a small one.
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(form.Label1->Widget(), WM_GETFONT, 0, 0)),
               sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -(11 * dpi / 96));
  // A label that fits its text fits it in the larger font.
  form.Label2->SetCaption("Install finished --> Files extracted: 13");
  HDC dc = ::GetDC(form.Label2->Widget());
  HGDIOBJ previous = ::SelectObject(
      dc, reinterpret_cast<HFONT>(::SendMessageW(form.Label2->Widget(), WM_GETFONT, 0, 0)));
  SIZE text;
  ::GetTextExtentPoint32W(dc, L"Install finished --> Files extracted: 13", 40, &text);
  ::SelectObject(dc, previous);
  ::ReleaseDC(form.Label2->Widget(), dc);
  EXPECT_GE(WindowSize(form.Label2->Widget()).cx, text.cx);
}

// Moved to a screen of another DPI, every window is laid out again for it, as the per-monitor
// manifest promises: sizes, fonts, the welcome text still unbroken; and back again.
TEST_F(MainWindow, IsLaidOutAgainOnAScreenOfAnotherDpi) {
  app::TForm1& form = *app::Form1;
  // Per monitor: version 2 on Windows 10 and later, the first one where the system (Wine 8)
  // has no other.
  EXPECT_EQ(::GetAwarenessFromDpiAwarenessContext(::GetWindowDpiAwarenessContext(form.Widget())),
            DPI_AWARENESS_PER_MONITOR_AWARE);
  const int start = ScreenDpi();
  for (int dpi : {start == 192 ? 144 : 192, start}) {
    SCOPED_TRACE(dpi);
    auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
    RECT suggested{40, 30, 40 + scaled(380), 30 + scaled(180)};
    ::SendMessageW(form.Widget(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    RECT client;
    ::GetClientRect(form.Widget(), &client);
    EXPECT_EQ(client.right, scaled(371));
    EXPECT_EQ(client.bottom, scaled(147));
    RECT outer;
    ::GetWindowRect(form.Widget(), &outer);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 30);
    EXPECT_EQ(form.ClientWidth(), 371);
    EXPECT_EQ(form.Button1->Left(), 288);
    SIZE button = WindowSize(form.Button1->Widget());
    EXPECT_EQ(button.cx, scaled(75));
    EXPECT_EQ(button.cy, scaled(25));
    EXPECT_EQ(WindowSize(form.Gauge1->Widget()).cx, scaled(321));
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(form.Label1->Widget(), WM_GETFONT, 0, 0)),
                 sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -(11 * dpi / 96));
    // The welcome window, made before and hidden, is laid out for it too.
    app::TForm2& welcome = *app::Form2;
    EXPECT_EQ(WindowSize(welcome.Button1->Widget()).cx, scaled(75));
    EXPECT_EQ(testing_support::BrokenLines(welcome.Memo1->Widget()), std::vector<std::string>{});
    EXPECT_EQ(welcome.ClientWidth(), welcome.Button1->Left() + 75 + 6);
  }
}

}  // namespace
