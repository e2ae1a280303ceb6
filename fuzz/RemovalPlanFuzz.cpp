// Plans the variation's removal from arbitrary Aircraft.cfg texts: nothing outside the copies'
// sections changes but the numbers in section lines, the text gains nothing, a byte-order mark
// stays, and a second removal finds nothing more to take out. With install records made from
// the input too, the second removal still finds nothing.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/cfg/IniText.h"
#include "app/remove/VariationRemoval.h"

namespace {

constexpr char kName[] = "KV-7 D Veldmark Air Lines";

// A line as it stands, a section line without its digits: renumbering changes only those.
std::string Normalized(const std::string& text, const app::IniLine& line) {
  std::string bytes = text.substr(line.begin, line.next - line.begin);
  if (line.kind != app::IniLineKind::Section) return bytes;
  std::string out;
  for (char c : bytes) {
    if (c < '0' || c > '9') out += c;
  }
  return out;
}

std::vector<std::string> NormalizedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const app::IniLine& line : app::SplitIniLines(text)) lines.push_back(Normalized(text, line));
  return lines;
}

bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t at = 0;
  for (const std::string& line : part) {
    while (at < whole.size() && whole[at] != line) ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

// The lines that may go: every line of a section that holds the variation, and the line in
// front of each such section.
std::vector<std::string> LinesThatStay(const std::string& text) {
  std::vector<app::IniLine> lines = app::SplitIniLines(text);
  std::set<std::size_t> mayGo;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != app::IniLineKind::Section) continue;
    int key = app::FindIniKey(lines, static_cast<int>(i), "ui_variation");
    if (key < 0 || app::IniValueAsRead(text, lines[static_cast<std::size_t>(key)]) != kName) {
      continue;
    }
    if (i > 0) mayGo.insert(i - 1);
    for (std::size_t j = i;
         j < lines.size() && (j == i || lines[j].kind != app::IniLineKind::Section); ++j) {
      mayGo.insert(j);
    }
  }
  std::vector<std::string> stay;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (mayGo.count(i) == 0) stay.push_back(Normalized(text, lines[i]));
  }
  return stay;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint8_t flags = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;

  if ((flags & 0x80) == 0) {
    app::VariationRemoval removal = app::PlanRemoval(text, kName);
    std::vector<std::string> before = NormalizedLines(text);
    std::vector<std::string> after = NormalizedLines(removal.text);
    if (!IsSubsequence(after, before)) std::abort();
    if (!IsSubsequence(LinesThatStay(text), after)) std::abort();
    if (removal.copies.empty() && removal.text != text) std::abort();
    if (bom && removal.text.compare(0, 3, "\xEF\xBB\xBF") != 0) std::abort();
    app::VariationRemoval again = app::PlanRemoval(removal.text, kName);
    if (!again.copies.empty() || again.text != removal.text) std::abort();
    return 0;
  }
  // Every copy with a record of its own, its flags from the input.
  app::RecordLookup records = [flags](const std::string& texture, bool& damaged) {
    damaged = false;
    app::InstallRecord record;
    record.texture = texture;
    record.slot = texture.empty() || texture.size() > 3 ? 1 : std::atoi(texture.c_str());
    record.linesKnown = (flags & 1) != 0;
    record.headerAdded = (flags & 2) != 0;
    record.separatorAdded = (flags & 4) != 0;
    record.lineEndAdded = (flags & 8) != 0;
    record.gapFilled = (flags & 16) != 0;
    return std::optional<app::InstallRecord>(record);
  };
  app::VariationRemoval removal = app::PlanRemoval(text, kName, records);
  if (removal.text.size() > text.size()) std::abort();
  if (bom && removal.text.compare(0, 3, "\xEF\xBB\xBF") != 0) std::abort();
  if (!app::PlanRemoval(removal.text, kName).copies.empty()) std::abort();
  return 0;
}
