// The library's callback, called as the library calls it during a run.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestApplication.h"
#include "abi/UnzCallback.h"
#include "zip/ZipArch.h"

namespace testing_support {

struct ProgressCall {
  zip::ProgressType type;
  std::string name;
  std::int32_t size;
  bool operator==(const ProgressCall&) const = default;
};

class Callback : public ::testing::Test {
 protected:
  // The component's extract run is calling the library: only then does the callback answer.
  Callback() {
    std::memset(&record, 0, sizeof record);
    record.Caller = &z;
    z.Busy = true;
  }
  void SetText(const std::string& text) {
    std::memset(record.TextBuffer, 0, sizeof record.TextBuffer);
    std::memcpy(record.TextBuffer, text.data(), std::min(text.size(), sizeof record.TextBuffer));
  }
  std::int32_t Call(std::int32_t action) {
    record.ActionCode = action;
    return zip::UnzipCallback(&record);
  }
  void WatchProgress() {
    z.OnProgress = [this](ui::TObject* sender, zip::ProgressType type, const std::string& name,
                          std::int32_t size) {
      EXPECT_EQ(sender, &z);
      progress.push_back({type, name, size});
    };
  }

  TestApplication application;
  zip::TZipArchiver z{&application};
  zip::LibraryCallScope calling{z};
  UnzipCallbackRecord record;
  std::vector<ProgressCall> progress;
};

}  // namespace testing_support
