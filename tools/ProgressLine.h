// One progress line on a terminal: percent, bytes done and rate, redrawn at most ten times a
// second and cleared at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "zip/ZipArch.h"

class ProgressLine {
 public:
  // Watches the component's progress events while it lives.
  explicit ProgressLine(zip::TZipArchiver& archiver);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Takes the line off the terminal, so that a message can be written; the next progress
  // draws it again.
  void Clear();
  // The line on the terminal now, if any.
  static ProgressLine* Shown();

 private:
  void Draw(bool force);
  void Write(const std::string& text);

  zip::TZipArchiver& archiver_;
  std::int64_t total_ = 0;
  std::int64_t done_ = 0;
  bool shown_ = false;
  std::size_t written_ = 0;  // characters of the line on the terminal now
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point drawn_{};
};
