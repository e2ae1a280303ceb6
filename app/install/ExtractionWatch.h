// What an extraction run wrote, seen through the archive component's events while it runs:
// which files reached the texture folder, and whether any failed or the run was stopped.
#pragma once

#include <string>
#include <vector>

#include "app/record/InstallRecord.h"
#include "zip/ZipArch.h"

namespace app {

class ExtractionWatch {
 public:
  // Watches the component's runs until it is destroyed.
  explicit ExtractionWatch(zip::TZipArchiver& archiver);
  ~ExtractionWatch();
  ExtractionWatch(const ExtractionWatch&) = delete;
  ExtractionWatch& operator=(const ExtractionWatch&) = delete;

  // The files the run wrote into the folder, with their size and CRC-32, added to those of an
  // earlier install of the same copy. The library checked each file it wrote against the
  // archive's directory, whose figures are taken where one entry of the name gives them; the
  // others are read back.
  std::vector<RecordedFile> WrittenFiles(os::Env& env, const std::string& folder,
                                         const std::vector<RecordedFile>& earlier) const;
  // An entry the run did not write, with the library's skip code.
  struct Problem {
    std::string name;
    int code = 0;
  };
  const std::vector<Problem>& Problems() const { return problems_; }
  // Files that could not be written (damaged, wrong or cancelled password, disk full, a method
  // not read); entries never meant to be written (unsafe names, links) are not counted.
  int Failed() const;
  // The library's words on failures of the run itself (the archive or the folder it could not
  // open), which no box shows.
  const std::vector<std::string>& RunErrors() const { return runErrors_; }
  bool Stopped() const { return stopped_; }
  // The files of the run, as the library counted them.
  int Files() const { return files_; }

  // Skip codes: a file that should have been written and was not, and an entry the library
  // never writes.
  static bool IsFailure(int code);
  static bool IsLeftOut(int code);

 private:
  struct Started {
    std::string entryName;
    std::string name;  // the last part of the entry's name: the file in the texture folder
    bool skipped = false;
  };

  zip::TZipArchiver& archiver_;
  std::vector<Started> started_;
  std::vector<Problem> problems_;
  std::vector<std::string> runErrors_;
  int files_ = 0;
  bool stopped_ = false;
};

}  // namespace app
