/*
 * Turns the skip codes and run errors gathered by an ExtractionWatch into the words shown to the
 * user. ProblemLines sorts the problems into groups, heads the failures with NotInstalledSummary,
 * and has Named write the lines of each group with the reasons from SkipReason. It all reads the
 * watch and changes nothing, so the run should have ended before it is called.
 */
#include "app/install/FinishReport.h"

#include <vector>

#include "abi/UnzCodes.h"

namespace app {
namespace {

using namespace unzlib;

// How many files the report names before it counts the rest.
constexpr std::size_t kNamed = 4;

}  // namespace

// Each reason is a clause without capital or full stop, since callers set it inside a sentence of
// their own.
std::string SkipReason(int code) {
  switch (code) {
    case kSkipPassword:
      return "no right password was given";
    case kSkipCancelled:
      return "its password was cancelled";
    case kSkipDamaged:
      return "its data in the zip is damaged; download the repaint again";
    case kSkipCrc:
      return "its data failed its check; download the repaint again";
    case kSkipUnsupported:
      return "it is packed in a way the installer cannot read";
    case kSkipNotWritten:
      return "it could not be written: the disk is full, or the folder takes no new files";
    case kSkipNoMemory:
      return "there was not memory enough to unpack it (the computer was short of it, or the file "
             "asks more than the installer gives one file); close other programs and install "
             "again, or ask the repaint's author for a zip made with Deflate";
    case kSkipUnsafeName:
      return "its name leads outside the texture folder or is one Windows does not take";
    case kSkipLink:
      return "it is a link, and links are never made";
    case kSkipExists:
      return "a file of that name is there and was kept";
    // Also reached with code 0, which CheckPassword passes when the run reported no problem.
    default:
      return "it was skipped";
  }
}

namespace {

std::string Files(int n) {
  return std::to_string(n) + (n == 1 ? " file" : " files");
}

// Up to kNamed lines "name: reason", then how many more.
std::string Named(const std::vector<ExtractionWatch::Problem>& problems) {
  std::string lines;
  for (std::size_t i = 0; i < problems.size() && i < kNamed; ++i) {
    lines += problems[i].name + ": " + SkipReason(problems[i].code) + "\n";
  }
  // Six problems give four lines and then "and 2 files more."
  if (problems.size() > kNamed)
    lines += "and " + Files(static_cast<int>(problems.size() - kNamed)) + " more.\n";
  return lines;
}

}  // namespace

std::string NotInstalledSummary(const ExtractionWatch& watch) {
  int failed = watch.Failed();
  // ReportRun takes the empty text as a sign that no file failed, so it must stay empty here.
  if (failed == 0) return std::string();
  std::string of =
      watch.Files() >= failed ? " of the repaint's " + Files(watch.Files()) : " of the repaint";
  // The verb follows the failures, not the total. If the library's count is below them, say 0
  // against 2, the total is left out: "2 of the repaint were not installed".
  return std::to_string(failed) + of + (failed == 1 ? " was" : " were") + " not installed";
}

std::string ProblemLines(const ExtractionWatch& watch) {
  std::vector<ExtractionWatch::Problem> failed;
  std::vector<ExtractionWatch::Problem> leftOut;
  std::vector<ExtractionWatch::Problem> kept;
  // The three tests exclude one another, so no problem is listed twice; a code that meets none of
  // them is not listed.
  for (const ExtractionWatch::Problem& problem : watch.Problems()) {
    if (ExtractionWatch::IsFailure(problem.code)) failed.push_back(problem);
    if (ExtractionWatch::IsLeftOut(problem.code)) leftOut.push_back(problem);
    if (problem.code == kSkipExists) kept.push_back(problem);
  }
  std::string lines;
  if (!failed.empty()) lines += NotInstalledSummary(watch) + ":\n" + Named(failed);
  if (!kept.empty()) lines += "Kept as they were:\n" + Named(kept);
  if (!leftOut.empty()) lines += "Left out, as the installer never writes them:\n" + Named(leftOut);
  for (const std::string& error : watch.RunErrors()) lines += "The unzip library: " + error + "\n";
  // ReportRun cuts the last character off, relying on every line ending in a line end.
  return lines;
}

}  // namespace app
