// What the finish report tells beside the count: the files that were not installed and why,
// in a simmer's words, and the entries the installer never writes.
#pragma once

#include <string>

#include "app/install/ExtractionWatch.h"

namespace app {

// Why the library skipped a file, in a simmer's words: "no right password was given".
std::string SkipReason(int code);
// "2 of the repaint's 5 files were not installed"; empty when every file was.
std::string NotInstalledSummary(const ExtractionWatch& watch);
// The lines under the count, each ending in a line end: the summary and up to a few files with
// their reasons, the entries left out, and the library's words on the run; empty when there is
// nothing to tell.
std::string ProblemLines(const ExtractionWatch& watch);

}  // namespace app
