// The component object: construction, destruction, settings and the directory records.
#include <set>

#include "ui/ApplicationState.h"
#include "zip/ZipArch.h"

namespace zip {
namespace {

// The components whose extract run is calling the library now.
std::set<const void*>& CallingComponents() {
  static std::set<const void*> calling;
  return calling;
}

}  // namespace

TZipArchiver::TZipArchiver(ui::TComponent* owner, os::Env* env) : ui::TComponent(owner), env_(env) {
  OwnerWindow = ui::ApplicationWindow();
}

TZipArchiver* TZipArchiver::CallingComponent(const void* reference) {
  if (CallingComponents().count(reference) == 0) return nullptr;
  auto* z = static_cast<TZipArchiver*>(const_cast<void*>(reference));
  return z->Busy ? z : nullptr;
}

LibraryCallScope::LibraryCallScope(TZipArchiver& z) : z_(z) {
  CallingComponents().insert(&z_);
}

LibraryCallScope::~LibraryCallScope() {
  CallingComponents().erase(&z_);
}

TZipArchiver::~TZipArchiver() {
  CallingComponents().erase(this);
  sfxIcon_ = ui::TBitmap();
  ClearEntries();
  fSpecArgsExcl_.clear();
  fSpecArgs_.clear();
}

void TZipArchiver::SetZipFileName(const std::string& value) {
  zipFileName_ = value;
  if (!Designing()) ReadArchiveDirectory();
}

void TZipArchiver::SetDLLDirectory(const std::string& value) {
  if (value == dllDirectory_) return;
  std::string stored = value;
  if (!stored.empty() && stored.back() == '\\') stored.pop_back();
  dllDirectory_ = stored;
}

void TZipArchiver::SetRootDir(const std::string& value) {
  if (value != rootDir_) rootDir_ = WithTrailingBackslash(value);
}

void TZipArchiver::SetPasswordReqCount(std::uint32_t value) {
  if (value != passwordReqCount_) passwordReqCount_ = value > 15 ? 15 : value;
}

std::int32_t TZipArchiver::EntryCount() const {
  if (zipFileName_.empty()) return 0;
  return static_cast<std::int32_t>(Entries.size());
}

void TZipArchiver::ClearEntries() {
  // The records with their texts and extra fields, which the list keeps together.
  Entries.clear();
}

}  // namespace zip
