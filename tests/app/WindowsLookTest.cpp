// The Windows form as Windows draws it today: the programs' manifest asks for common
// controls 6, and the comctl32 the windows run with is that version's.
#include <windows.h>

#include <string>
#include <vector>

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

}  // namespace
