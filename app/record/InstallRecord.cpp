/*
 * Writes and reads the text form of an install record: a heading, key=value lines, and a closing
 * check line with the CRC-32 of all the text before it. FormatInstallRecord and ParseInstallRecord
 * are a pair, so a change to a key, to the order of lines or to the heading has to be made in
 * both. Parsing is strict: one bad line makes the whole text no record, and callers get nothing
 * instead of a half-filled one. The functions that read from disk go through that parser, and
 * InstallRecordsHere finds the records by their file names.
 */
#include "app/record/InstallRecord.h"

#include <charconv>
#include <cstdio>

#include "app/cfg/IniText.h"
#include "app/record/RemoverCopy.h"
#include "app/record/TextureFolder.h"
#include "app/resources/InstallTexts.h"
#include "os/AsciiCase.h"

namespace app {
namespace {

constexpr char kHeading[] =
    "KV-7 D Veldmark Air Lines install record: kv7-VAL-Remove reads it to take the variation "
    "out again exactly as it was installed.";
constexpr char kCheck[] = "check=";

// Pads to eight digits, so 0x1F becomes "0000001f"; the parser counts on that width in the check
// line. The ninth char is the closing NUL.
std::string Hex(std::uint32_t value) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", value);
  return digits;
}

// The number must take up the whole text: "12" passes, while "12x", " 12", an empty text and a
// value too large for the type fail.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseFlag(std::string_view text, bool& value) {
  if (text != "0" && text != "1") return false;
  value = text == "1";
  return true;
}

constexpr std::string_view kInstalling = "installing";
constexpr std::string_view kRemoving = "removing";

bool ParseSum(std::string_view text, FileChecksum& sum) {
  std::size_t space = text.find(' ');
  return space != std::string_view::npos && ParseNumber(text.substr(0, space), sum.size) &&
         ParseNumber(text.substr(space + 1), sum.crc, 16);
}

// Splits at the first two spaces only, so a name may hold spaces itself: "1024 0a1b2c3d left
// wing.bmp" gives size 1024, CRC 0a1b2c3d and the name "left wing.bmp".
bool ParseFile(std::string_view text, RecordedFile& file) {
  std::size_t sizeEnd = text.find(' ');
  if (sizeEnd == std::string_view::npos) return false;
  std::size_t crcEnd = text.find(' ', sizeEnd + 1);
  if (crcEnd == std::string_view::npos) return false;
  file.name = std::string(text.substr(crcEnd + 1));
  // A file of the texture folder itself: a name that reaches elsewhere is no record's.
  bool plain = !file.name.empty() && file.name.find_first_of("\\/:") == std::string::npos &&
               file.name.find_first_not_of('.') != std::string::npos;
  return plain && ParseNumber(text.substr(0, sizeEnd), file.sum.size) &&
         ParseNumber(text.substr(sizeEnd + 1, crcEnd - sizeEnd - 1), file.sum.crc, 16);
}

// Takes one line into the record. The keys of kKeys are required, and each sets the bit of its
// place in `seen`, "section" bit 0 and "folder" bit 7; the switch cases follow the same order. The
// keys after the loop are optional and leave `seen` alone. An unknown key fails the record.
bool ParseLine(std::string_view key, std::string_view value, InstallRecord& record,
               unsigned& seen) {
  static constexpr std::string_view kKeys[] = {"section",   "texture",  "lines", "header",
                                               "separator", "line-end", "gap",   "folder"};
  for (unsigned i = 0; i < std::size(kKeys); ++i) {
    if (key != kKeys[i]) continue;
    seen |= 1u << i;
    switch (i) {
      case 0:
        return ParseNumber(value, record.slot) && record.slot > 0;
      case 1:
        record.texture = std::string(value);
        return !value.empty();
      case 2:
        record.linesKnown = value == "known";
        return value == "known" || value == "unknown";
      case 3:
        return ParseFlag(value, record.headerAdded);
      case 4:
        return ParseFlag(value, record.separatorAdded);
      case 5:
        return ParseFlag(value, record.lineEndAdded);
      case 6:
        return ParseFlag(value, record.gapFilled);
      default:
        return ParseFlag(value, record.folderMade);
    }
  }
  if (key == "file") {
    RecordedFile file;
    if (!ParseFile(value, file)) return false;
    record.files.push_back(std::move(file));
    return true;
  }
  // The lines of a run in progress; a complete record has none, as records always had.
  if (key == "state") {
    // Complete stands here for an unknown word, which the return below refuses.
    record.stage = value == kInstalling ? RecordStage::Installing
                   : value == kRemoving ? RecordStage::Removing
                                        : RecordStage::Complete;
    return record.stage != RecordStage::Complete;
  }
  if (key == "aside") {
    record.aside = std::string(value);
    // Only the folder derived from the record's own texture is accepted, so the texture line has
    // to come before this one, as FormatInstallRecord writes it.
    return value == AsideFolderPath(record.texture).substr(2);
  }
  if (key == "cfg-after") return ParseSum(value, record.cfgAfter);
  // Only the remover's own names: the remove deletes the file a record names here.
  if (key == "remover") {
    record.remover = std::string(value);
    return IsRemoverCopyName(record.remover);
  }
  return false;
}

}  // namespace

// `before` is the text without the new section, and record.slot must be set already. With slot 2,
// a section numbered 3 that has at least one key in `before` means a gap was filled.
void TakeLinesAdded(InstallRecord& record, const std::string& before, const IniKeysWrite& write) {
  record.headerAdded = write.headerAdded;
  record.separatorAdded = write.separatorAdded;
  record.lineEndAdded = write.lineEndAdded;
  std::vector<IniLine> lines = SplitIniLines(before);
  int next = FindIniSection(lines, kVariationSectionPrefix + std::to_string(record.slot + 1));
  record.gapFilled = next >= 0 && LastIniKey(lines, next) >= 0;
}

std::string InstallRecordPath(const std::string& texture) {
  return kTexturePathPrefix + texture + ".kv7-VAL-install.txt";
}

std::string AsideFolderPath(const std::string& texture) {
  // substr(2) drops the ".\" of the prefix so that the extra dot lands in front of the folder's
  // name.
  return ".\\." + std::string(kTexturePathPrefix).substr(2) + texture + ".kv7-VAL-aside";
}

std::string FormatInstallRecord(const InstallRecord& record) {
  auto flag = [](bool value) { return value ? "1" : "0"; };
  std::string text = std::string(kHeading) + "\r\n";
  text += "section=" + std::to_string(record.slot) + "\r\n";
  text += "texture=" + record.texture + "\r\n";
  text += std::string("lines=") + (record.linesKnown ? "known" : "unknown") + "\r\n";
  text += std::string("header=") + flag(record.headerAdded) + "\r\n";
  text += std::string("separator=") + flag(record.separatorAdded) + "\r\n";
  text += std::string("line-end=") + flag(record.lineEndAdded) + "\r\n";
  text += std::string("gap=") + flag(record.gapFilled) + "\r\n";
  text += std::string("folder=") + flag(record.folderMade) + "\r\n";
  if (record.stage != RecordStage::Complete) {
    text +=
        "state=" + std::string(record.stage == RecordStage::Installing ? kInstalling : kRemoving) +
        "\r\n";
  }
  // The two lines go together: without an aside folder no cfg-after is written, and it reads back
  // as zeros.
  if (!record.aside.empty()) {
    text += "aside=" + record.aside + "\r\n";
    text += "cfg-after=" + std::to_string(record.cfgAfter.size) + " " + Hex(record.cfgAfter.crc) +
            "\r\n";
  }
  if (!record.remover.empty()) text += "remover=" + record.remover + "\r\n";
  for (const RecordedFile& file : record.files) {
    text += "file=" + std::to_string(file.sum.size) + " " + Hex(file.sum.crc) + " " + file.name +
            "\r\n";
  }
  // The CRC covers everything up to the check line but not that line itself.
  return text + kCheck + Hex(TextCrc(text)) + "\r\n";
}

std::optional<InstallRecord> ParseInstallRecord(const std::string& text) {
  // Searches from the end because a file name may contain "check=" too; the match must also start
  // a line.
  std::size_t check = text.rfind(kCheck);
  if (check == std::string::npos || (check > 0 && text[check - 1] != '\n')) return std::nullopt;
  std::uint32_t sum = 0;
  // sizeof counts the closing NUL, hence the 1. What is left must be eight hex digits and a line
  // end, ten characters, with nothing after them.
  std::string_view tail = std::string_view(text).substr(check + sizeof kCheck - 1);
  if (tail.size() != 10 || tail.substr(8) != "\r\n" || !ParseNumber(tail.substr(0, 8), sum, 16) ||
      sum != TextCrc(text.substr(0, check))) {
    return std::nullopt;
  }
  InstallRecord record;
  unsigned seen = 0;
  std::size_t at = text.find("\r\n");
  if (text.compare(0, at, kHeading) != 0) return std::nullopt;
  // Starts behind the heading's line end; each line has to end before the check line begins.
  for (at += 2; at < check;) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos || end >= check) return std::nullopt;
    std::string_view line = std::string_view(text).substr(at, end - at);
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos ||
        !ParseLine(line.substr(0, equals), line.substr(equals + 1), record, seen)) {
      return std::nullopt;
    }
    at = end + 2;
  }
  // 0xFF is the eight bits of kKeys, so a record lacking one of those lines is refused even when
  // its CRC fits. Another required key would need a wider mask, and records without it would no
  // longer parse.
  if (seen != 0xFF) return std::nullopt;
  return record;
}

std::optional<InstallRecord> ReadInstallRecord(os::Env& env, const std::string& texture,
                                               bool& damaged) {
  damaged = false;
  std::string path = InstallRecordPath(texture);
  // No file at all leaves damaged false; a file that is there but cannot be read or parsed sets
  // it.
  if (env.GetFileAttributes(path) == os::kInvalidAttributes) return std::nullopt;
  std::string text;
  std::optional<InstallRecord> record;
  if (os::ReadWholeFile(env, path, text)) record = ParseInstallRecord(text);
  damaged = !record;
  return record;
}

bool WriteInstallRecord(os::Env& env, const InstallRecord& record) {
  return env.ReplaceFileContents(InstallRecordPath(record.texture), FormatInstallRecord(record));
}

std::optional<InstallRecord> ReadInstallRecordFile(os::Env& env, const std::string& path) {
  std::string text;
  if (!os::ReadWholeFile(env, path, text)) return std::nullopt;
  return ParseInstallRecord(text);
}

std::vector<InstallRecord> UnfinishedInstallRecords(os::Env& env) {
  std::vector<InstallRecord> unfinished;
  for (InstallRecord& record : InstallRecordsHere(env)) {
    if (record.stage != RecordStage::Complete) unfinished.push_back(std::move(record));
  }
  return unfinished;
}

std::vector<InstallRecord> InstallRecordsHere(os::Env& env) {
  std::vector<InstallRecord> records;
  const std::string prefix = std::string(kTexturePathPrefix).substr(2);
  // The path for an empty texture is ".\", prefix and suffix in a row, so cutting the prefix's
  // length plus 2 leaves the suffix.
  const std::string suffix = InstallRecordPath("").substr(prefix.size() + 2);
  for (const std::string& name : env.FolderEntries(".")) {
    // The name must be longer than both ends together, so the texture between them is never empty:
    // "texture.3.kv7-VAL-install.txt" gives "3". Letter case is ignored in the prefix but counts
    // in the suffix.
    if (name.size() <= prefix.size() + suffix.size() ||
        !os::EqualIgnoringAsciiCase(name.substr(0, prefix.size()), prefix) ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    std::string texture = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    bool damaged = false;
    std::optional<InstallRecord> record = ReadInstallRecord(env, texture, damaged);
    // A record speaks of its own folder only, one beside the aircraft's.
    if (record && record->texture == texture && IsPlainTexture(texture)) {
      records.push_back(std::move(*record));
    }
  }
  return records;
}

}  // namespace app
