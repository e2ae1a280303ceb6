// Whether only the file's owner may use it: its access list allows the current user and the
// system itself, nobody else. (Wine keeps no access lists of its own and shows that default.)
#pragma once

#include "os/Windows.h"
// After windows.h, which they need.
#include <aclapi.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

inline bool IsOwnersAlone(const std::string& nativePath) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  bool known = ::GetTokenInformation(token, TokenUser, user.data(), size, &size) != 0;
  ::CloseHandle(token);
  if (!known) return false;
  PSID self = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;

  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring path = std::filesystem::path(nativePath).wstring();
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID system = nullptr;
  ::AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
  bool alone = list != nullptr && list->AceCount > 0 && system != nullptr;
  for (DWORD i = 0; alone && i < list->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(list, i, &ace)) alone = false;
    if (!alone || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    PSID who = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
    alone = ::EqualSid(who, self) || ::EqualSid(who, system);
  }
  if (system != nullptr) ::FreeSid(system);
  ::LocalFree(descriptor);
  return alone;
}

}  // namespace testing_support
