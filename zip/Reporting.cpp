// Messages and errors of the component, as the user and the owner get to know them.
#include <string>

#include "ui/Format.h"
#include "ui/MessageBoxes.h"
#include "ui/StringResources.h"
#include "zip/ZipArch.h"

namespace zip {
namespace {

// A text that loads as empty counts as missing, so the caller's fallback takes its place.
std::string TableTextOr(std::int32_t id, const std::string& fallback) {
  std::string text = ui::LoadStr(id);
  return text.empty() ? fallback : text;
}

// The number stays at the end, so a message without a table text can still be told from the
// others.
std::string FallbackFor(std::int32_t id) {
  return FALLBACK + std::to_string(id);
}

}  // namespace

EZipArchiver EZipArchiver::CreateWithDisplay(std::int32_t id, bool display) {
  return EZipArchiver(TableTextOr(id, FallbackFor(id)), id, display);
}

// The value goes in only where the table has a text for the id; the fallback carries the id alone.
EZipArchiver EZipArchiver::CreateWithNumber(std::int32_t id, std::int32_t value) {
  std::string text = ui::LoadStr(id);
  return EZipArchiver(text.empty() ? FallbackFor(id) : ui::Format(text, {std::int64_t{value}}), id,
                      true);
}

EZipArchiver EZipArchiver::CreateWithText(std::int32_t id, const std::string& value) {
  std::string text = ui::LoadStr(id);
  return EZipArchiver(text.empty() ? FallbackFor(id) : ui::Format(text, {value}), id, true);
}

std::string TZipArchiver::LookupMessage(std::int32_t id, const std::string& defaultText) const {
  return TableTextOr(id, defaultText);
}

// The last message and code are set before anyone is told, so an OnMessage handler already reads
// this message's values. The box and the event share one try: when the box throws, the event is
// not raised.
void TZipArchiver::ReportMessage(std::int32_t id, const std::string& extra) {
  std::string message = LookupMessage(id, FallbackFor(id)) + extra;
  LastMessage = message;
  LastErrorCode = id;
  try {
    if (!Unattended) ui::ShowMessage(message);
    if (OnMessage) OnMessage(this, 0, message);
  } catch (...) {
    // Reporting never fails the operation that reports.
  }
}

void TZipArchiver::ReportException(const EZipArchiver& error) {
  try {
    // DisplayMessage holds back only the box; the fields and the event below get the error either
    // way. The box has a try of its own, so its failure does not keep them from being reached.
    if (error.DisplayMessage && !Unattended) ui::ShowMessage(error.Message());
  } catch (...) {
  }
  LastErrorCode = error.MessageId;
  LastMessage = error.Message();
  try {
    if (OnMessage) OnMessage(this, 0, error.Message());
  } catch (...) {
  }
}

}  // namespace zip
