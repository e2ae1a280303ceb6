/*
 * Shows an archiver's progress as a single line on the error stream. A byte total restarts the
 * count, each advance adds to it and may redraw, and the end of the run wipes the line. A
 * file-wide pointer remembers the line drawn last until that line is cleared.
 */
#include "ProgressLine.h"

#include <algorithm>
#include <string>

#include "os/Console.h"

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
ProgressLine* shownLine = nullptr;

}  // namespace

ProgressLine::ProgressLine(zip::TZipArchiver& archiver) : archiver_(archiver) {
  archiver_.OnProgress = [this](ui::TObject*, zip::ProgressType type, const std::string&,
                                std::int32_t size) {
    switch (type) {
      case zip::ptByteTotal:
        // The size arrives signed; the cast keeps values from 2 to 4 GiB from turning negative.
        total_ = static_cast<std::uint32_t>(size);
        done_ = 0;
        break;
      case zip::ptAdvance:
        done_ += static_cast<std::uint32_t>(size);
        Draw(false);
        break;
      case zip::ptRunEnd:
        Clear();
        break;
      default:
        break;
    }
  };
}

ProgressLine* ProgressLine::Shown() {
  return shownLine;
}

// The handler holds this object's address, so it is detached before the object goes.
ProgressLine::~ProgressLine() {
  archiver_.OnProgress = nullptr;
  Clear();
}

void ProgressLine::Draw(bool force) {
  auto now = std::chrono::steady_clock::now();
  // The first draw is never held back, because nothing is shown yet.
  if (!force && shown_ && now - drawn_ < kRedrawEvery) return;
  drawn_ = now;
  double seconds = std::chrono::duration<double>(now - start_).count();
  double rate = seconds > 0 ? static_cast<double>(done_) / seconds / (1024.0 * 1024.0) : 0.0;
  // Without a total the figure is 0, and it stops at 100: 150 of 200 bytes gives 75, 250 gives
  // 100.
  int percent =
      total_ > 0 ? static_cast<int>(std::min<std::int64_t>(done_ * 100 / total_, 100)) : 0;
  char text[96];
  int length = std::snprintf(text, sizeof text, "%3d%%  %.1f MiB  %.1f MiB/s", percent,
                             static_cast<double>(done_) / (1024.0 * 1024.0), rate);
  Write(std::string(text, static_cast<std::size_t>(std::max(length, 0))));
  shown_ = true;
  shownLine = this;
}

// The line drawn over the one before: the rest of that one erased by ESC [ K where the
// terminal takes it, by blanks where it does not.
void ProgressLine::Write(const std::string& text) {
  std::string line = "\r" + text;
  if (os::ErrorTakesControlSequences()) {
    line += "\033[K";
  } else if (text.size() < written_) {
    line.append(written_ - text.size(), ' ');
  }
  // The next write needs this length to know how many blanks cover the rest.
  written_ = text.size();
  os::WriteText(os::Stream::Error, line);
  std::fflush(stderr);
}

void ProgressLine::Clear() {
  if (!shown_) return;
  Write("");
  // Blanks leave the cursor at the line's end.
  if (!os::ErrorTakesControlSequences()) os::WriteText(os::Stream::Error, "\r");
  std::fflush(stderr);
  shown_ = false;
  // Another line may have been drawn since; its pointer must stay.
  if (shownLine == this) shownLine = nullptr;
}
