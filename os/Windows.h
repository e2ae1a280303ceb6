// windows.h, without the macros that would rename Env's services (GetFileAttributes and the
// like name both a Win32 call and a method here); the code calls the W forms by name.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef AnsiToOem
#undef CreateFolder
#undef DeleteFile
#undef GetDiskFreeSpace
#undef GetDiskFreeSpaceEx
#undef GetDriveType
#undef GetFileAttributes
#undef GetVolumeInformation
#undef LoadLibrary
#undef OemToAnsi
