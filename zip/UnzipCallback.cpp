// Turning the unzip library's reports into the component's events and state, and answering
// its questions in the same record.
#include <algorithm>
#include <cstring>

#include "abi/UnzCallback.h"
#include "abi/UnzCodes.h"
#include "ui/ApplicationState.h"
#include "zip/PasswordButtons.h"
#include "zip/ZipArch.h"

namespace zip {
namespace {

constexpr std::size_t kTextBufferSize = sizeof(UnzipCallbackRecord::TextBuffer);
constexpr std::size_t kMaxName = 511;
constexpr std::uint32_t kMaxRepeat = 15;
// Where the library may leave the entry's comment: the second half of the text buffer.
constexpr std::size_t kCommentOffset = 256;

// Works on a buffer that may lack a terminator: strnlen stops at the buffer's end. Trailing spaces
// and control bytes are dropped, and the unsigned comparison keeps bytes of 0x80 and above, which
// a signed char would make negative and so trim off the end of a UTF-8 name.
std::string TextOf(const UnzipCallbackRecord& record) {
  const char* buffer = record.TextBuffer;
  std::size_t length = strnlen(buffer, kTextBufferSize);
  while (length > 0 && static_cast<unsigned char>(buffer[length - 1]) <= 32) --length;
  return ToBackslashes(std::string(buffer, length));
}

// maxLength has to stay below the size of TextBuffer, because the terminator goes right behind the
// cut text.
void PutText(UnzipCallbackRecord& record, const std::string& text, std::size_t maxLength) {
  std::string cut = CutOnCharacter(text, maxLength);
  std::memcpy(record.TextBuffer, cut.data(), cut.size());
  record.TextBuffer[cut.size()] = '\0';
}

void Progress(TZipArchiver& z, ProgressType type, const std::string& name, std::int32_t size) {
  if (z.OnProgress) z.OnProgress(&z, type, name, size);
}

// Without a handler the record goes back untouched. With one, an edited name counts only if the
// handler also sets changed.
void NewName(TZipArchiver& z, UnzipCallbackRecord& record, const std::string& text) {
  if (!z.OnSetNewName) return;
  std::string name = text;
  bool changed = false;
  z.OnSetNewName(&z, name, changed);
  if (changed) {
    PutText(record, name, kMaxName);
    record.AuxValue = 1;
  } else {
    record.AuxValue = 0;
  }
}

void PasswordRequest(TZipArchiver& z, UnzipCallbackRecord& record, const std::string& text) {
  std::string answer;
  // The count goes to the handler by reference and returns to the library in SizeValue, so the
  // handler can raise or lower it.
  std::uint32_t repeat = static_cast<std::uint32_t>(record.SizeValue);
  TPasswordButton action = pbOk;
  z.StorePromptedPassword = false;
  if (z.OnPasswordError) {
    z.PasswordDialogResult = ui::mrNone;
    z.OnPasswordError(&z, record.ZipActionWord != 0, answer, text, repeat, action);
    // Text typed before any button but OK is discarded, which sends the request down the path for
    // an empty answer below.
    if (action != pbOk) answer.clear();
    if (action == pbCancelAll) z.PasswordDialogResult = kModalCancelAll;
    if (action == pbAbort) z.PasswordDialogResult = ui::mrAbort;
  } else {
    answer = (record.AuxValue & 1) != 0 ? z.AskNewPassword() : z.AskPassword();
  }
  if (!answer.empty()) {
    PutText(record, answer, kPasswordAnswerLimit);
    record.AuxValue = 1;
  } else {
    repeat = 0;
    record.AuxValue = 0;
  }
  // A handler that sets 40 gets 15, and an empty answer has already made it 0.
  record.SizeValue = static_cast<std::int32_t>(std::min(repeat, kMaxRepeat));
  if (z.PasswordDialogResult == kModalCancelAll) record.ActionCode = 0;
  // UnzipCallback reads CancelRequested after Act returns, so an abort here already stops the
  // library with this call's result.
  if (z.PasswordDialogResult == ui::mrAbort) z.CancelRequested = true;
  z.StorePromptedPassword = true;
}

void CrcError(TZipArchiver& z, UnzipCallbackRecord& record, const std::string& text) {
  // Starts as true, so a handler that leaves it alone keeps the file.
  bool extract = true;
  if (z.OnCRC32Error) {
    z.OnCRC32Error(&z, text, static_cast<std::uint32_t>(record.AuxValue),
                   static_cast<std::uint32_t>(record.SizeValue), extract);
    record.AuxValue = extract ? kUnzCrcKeep : kUnzCrcDiscard;
  } else {
    record.AuxValue = kUnzCrcNoHandler;
  }
}

void Overwrite(TZipArchiver& z, UnzipCallbackRecord& record, const std::string& text) {
  if (!z.OnExtractOverwrite) return;
  // AuxValue packs two things: 0x10003 means the older flag is set and the directory index is 3.
  // In SizeValue only the low byte counts as the proposed answer.
  std::uint32_t aux = static_cast<std::uint32_t>(record.AuxValue);
  bool overwrite = (record.SizeValue & 0xFF) != 0;
  z.OnExtractOverwrite(&z, text, (aux & 0x10000) != 0, overwrite,
                       static_cast<std::int32_t>(aux & 0xFFFF));
  record.SizeValue = overwrite ? 1 : 0;
}

void Skipped(TZipArchiver& z, UnzipCallbackRecord& record, const std::string& text) {
  // Zero leaves the codes of an earlier failure in place. A value of 0x0203 gives LastErrorCode 3
  // and FullErrorCode 0x0203.
  if (record.AuxValue != 0) {
    z.LastErrorCode = record.AuxValue & 0xFF;
    z.FullErrorCode = record.AuxValue;
  }
  if (z.OnExtractSkipped) {
    auto skip = static_cast<UnZipSkipTypes>(unzlib::SkipTypeOf(record.SizeValue));
    z.OnExtractSkipped(&z, text, skip, record.AuxValue);
  }
}

void Comment(TZipArchiver& z, UnzipCallbackRecord& record, const std::string& text) {
  if (!z.OnFileComment) return;
  std::string comment(1, record.TextBuffer[kCommentOffset]);
  bool changed = false;
  z.OnFileComment(&z, text, comment, changed);
  std::size_t length = std::min(comment.size(), kMaxName);
  // A comment changed to nothing comes back as an empty buffer with AuxValue 1 and SizeValue 0,
  // which tells a removed comment from an unchanged one, where AuxValue is 0.
  if (changed && !comment.empty()) {
    PutText(record, comment, kMaxName);
    // What the record holds: a comment cut where a character begins can be shorter.
    length = std::strlen(record.TextBuffer);
  } else {
    record.TextBuffer[0] = '\0';
  }
  record.AuxValue = changed ? 1 : 0;
  record.SizeValue = static_cast<std::int32_t>(length);
}

void Act(TZipArchiver& z, UnzipCallbackRecord& record) {
  // Copied out before the switch, since several handlers write their answer into the same
  // TextBuffer.
  std::string text = TextOf(record);
  switch (record.ActionCode) {
    case kUnzEntryStart:
      Progress(z, ptEntryStart, text, record.SizeValue);
      break;
    case kUnzAdvance:
      Progress(z, ptAdvance, "", record.SizeValue);
      break;
    case kUnzRunEnd:
      Progress(z, ptRunEnd, "", 0);
      break;
    case kUnzMessage:
      // Kept even when no OnMessage is assigned, while the error codes change only for a nonzero
      // AuxValue.
      z.LastMessage = text;
      if (record.AuxValue != 0) {
        z.LastErrorCode = record.AuxValue & 0xFF;
        z.FullErrorCode = record.AuxValue;
      }
      if (z.OnMessage) z.OnMessage(&z, record.AuxValue, text);
      break;
    case kUnzEntryTotal:
      Progress(z, ptEntryTotal, "", record.SizeValue);
      break;
    case kUnzByteTotal:
      Progress(z, ptByteTotal, "", record.SizeValue);
      break;
    case kUnzNewName:
      NewName(z, record, text);
      break;
    case kUnzPassword:
      PasswordRequest(z, record, text);
      break;
    case kUnzCrcError:
      CrcError(z, record, text);
      break;
    case kUnzOverwrite:
      Overwrite(z, record, text);
      break;
    case kUnzSkipped:
      Skipped(z, record, text);
      break;
    case kUnzComment:
      Comment(z, record, text);
      break;
    default:
      // kUnzMemoryData serves extraction into memory, which is never asked for.
      break;
  }
}

}  // namespace

// Returns 0 to go on and -1 to stop. A null record or a reference to no calling component is
// turned away before the try block, as there is no component to keep an error in.
std::int32_t UNZ_CALLCONV UnzipCallback(UnzipCallbackRecord* record) noexcept {
  if (record == nullptr) return -1;
  TZipArchiver* z = TZipArchiver::CallingComponent(record->Caller);
  if (z == nullptr) return -1;
  try {
    Act(*z, *record);
    // Taken before pending messages run, so a cancel made while they are processed reaches the
    // library with the next callback.
    std::int32_t result = z->CancelRequested ? -1 : 0;
    ui::ProcessPendingMessages();
    return result;
  } catch (...) {
    // An exception leaving this noexcept function would end the program, so it is stored here,
    // including one thrown while messages are processed.
    z->CallbackError = std::current_exception();
    z->CancelRequested = true;
    return -1;
  }
}

}  // namespace zip
