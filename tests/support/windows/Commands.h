// Runs a shell command and collects what it prints, for tests that use peer programs. The
// Windows build's tests run under Wine, whose host has the peers (zip, unzip): the host's
// shell runs the command, and paths cross over in the host's form.
#pragma once

#include "os/Windows.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace testing_support {

struct CommandRun {
  int status;
  std::string out;
};

// One of Wine's own calls, which Windows lacks; null there.
inline void (*WineCall(const wchar_t* dll, const char* name))() {
  return reinterpret_cast<void (*)()>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(dll), name)));
}

// The host's path of a Windows path, as Wine maps it.
inline std::string HostPath(const std::string& windowsPath) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  static const auto unixName =
      reinterpret_cast<UnixName>(WineCall(L"kernel32.dll", "wine_get_unix_file_name"));
  if (unixName == nullptr) throw std::runtime_error("peer programs run only under Wine");
  std::wstring wide = std::filesystem::path(windowsPath).wstring();
  char* name = unixName(wide.c_str());
  if (name == nullptr) return windowsPath;
  std::string host = name;
  ::HeapFree(::GetProcessHeap(), 0, name);
  return host;
}

// A path as one word of the host's shell.
inline std::string Quoted(const std::string& text) {
  bool windowsPath = text.size() >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
  std::string word = windowsPath ? HostPath(text) : text;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline CommandRun RunCommand(const std::string& command) {
  using Spawn = LONG(CDECL*)(char* const argv[], int wait);
  static const auto spawn = reinterpret_cast<Spawn>(WineCall(L"ntdll.dll", "__wine_unix_spawnvp"));
  if (spawn == nullptr) throw std::runtime_error("peer programs run only under Wine");
  // What the command prints goes through a file: the host's process has no Windows pipes.
  wchar_t folder[MAX_PATH + 1];
  wchar_t file[MAX_PATH + 1];
  ::GetTempPathW(MAX_PATH + 1, folder);
  ::GetTempFileNameW(folder, L"out", 0, file);
  std::filesystem::path output(file);
  std::string script = "(" + command + ") >" + Quoted(output.string());
  char shell[] = "/bin/sh";
  char option[] = "-c";
  char* argv[] = {shell, option, script.data(), nullptr};
  CommandRun run{static_cast<int>(spawn(argv, 1)), {}};
  std::ifstream in(output, std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  return run;
}

}  // namespace testing_support
