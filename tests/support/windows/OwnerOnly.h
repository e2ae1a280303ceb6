// Whether only the file's owner may use it: its access list is its own, inherits nothing,
// and allows the current user alone.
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
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  bool alone = list != nullptr && list->AceCount > 0 &&
               ::GetSecurityDescriptorControl(descriptor, &control, &revision) &&
               (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; alone && i < list->AceCount; ++i) {
    void* ace = nullptr;
    alone = ::GetAce(list, i, &ace) &&
            static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE &&
            ::EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, self);
  }
  ::LocalFree(descriptor);
  return alone;
}

}  // namespace testing_support
