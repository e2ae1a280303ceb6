// Reaching any disk of a disk set: the drive check, the prompt for a disk, telling the wanted
// disk apart, and opening its part.

#include "os/AsciiCase.h"
#include "os/PathTests.h"
#include "ui/ApplicationState.h"
#include "ui/Format.h"
#include "ui/MessageBoxes.h"
#include "zip/ZipArch.h"
#include "zip/ZipMessages.h"

namespace zip {
namespace {

constexpr std::uint32_t kFailCriticalErrors = 1;
constexpr std::uint32_t kDeviceNotFunctioning = 31;

// A RAM disk holds its files as a fixed disk does (Linux's tmpfs is reported fixed).
bool IsFixedOrRemote(std::uint32_t type) {
  return type == os::kDriveFixed || type == os::kDriveRemote || type == os::kDriveRamDisk;
}

}  // namespace

// Clears DiskSize and VolumeName first, so a failed check leaves no figures of an earlier disk. A
// root that is no drive, or a drive the system lacks, throws; a drive whose volume cannot be read
// gives false, on which PromptForDisk asks again.
bool TZipArchiver::CheckDrive() {
  DiskSize = 0;
  VolumeName.clear();
  bool result = false;
  char first = DriveRoot.empty() ? '\0' : os::AsciiUpper(DriveRoot[0]);
  bool networkRoot = first == '\\';
  if (!networkRoot) {
    if (first < 'A' || first > 'Z') throw EZipArchiver::CreateWithText(kMsgNotADrive, DriveRoot);
    // Bit 0 of the mask stands for A, so C tests 1 << 2 = 4.
    if ((env_->GetLogicalDrives() & (1u << (first - 'A'))) == 0) {
      throw EZipArchiver::CreateWithText(kMsgDriveMissing, DriveRoot);
    }
  }
  // No dialog of the system's own for a drive without a disk.
  std::uint32_t previousMode = env_->SetErrorMode(kFailCriticalErrors);
  os::VolumeInformation volume;
  if (env_->GetVolumeInformation(DriveRoot, volume)) {
    VolumeName = volume.label.substr(0, 255);
    QueryDiskSpace(kDiskFree | kDiskSize);
    env_->SetErrorMode(previousMode);
    // DiskSize is -1 when neither space query worked; a network root passes even so.
    result = networkRoot || DiskSize != -1;
  } else {
    // The error is read before the mode is put back, as a further system call may replace it.
    result = env_->LastError() == kDeviceNotFunctioning && AddOptions.Contains(AddDiskSpanErase);
    env_->SetErrorMode(previousMode);
  }
  return result;
}

// Sets just the figures that which asks for; each becomes -1 when both queries fail.
void TZipArchiver::QueryDiskSpace(int which) {
  std::int64_t free = -1;
  std::int64_t total = -1;
  std::uint64_t freeBytes = 0;
  std::uint64_t totalBytes = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerSector = 0;
  std::uint32_t freeClusters = 0;
  std::uint32_t totalClusters = 0;
  if (env_->HasDiskFreeSpaceEx() && env_->GetDiskFreeSpaceEx(DriveRoot, freeBytes, totalBytes)) {
    free = static_cast<std::int64_t>(freeBytes);
    total = static_cast<std::int64_t>(totalBytes);
  } else if (env_->GetDiskFreeSpace(DriveRoot, sectorsPerCluster, bytesPerSector, freeClusters,
                                    totalClusters)) {
    // Widened before multiplying: 8 sectors of 512 bytes make 4096, and 2,000,000 such clusters
    // already pass 32 bits.
    std::int64_t cluster = std::int64_t{sectorsPerCluster} * bytesPerSector;
    free = std::int64_t{freeClusters} * cluster;
    total = std::int64_t{totalClusters} * cluster;
  }
  if (which & kDiskFree) DiskFree = free;
  if (which & kDiskSize) DiskSize = total;
}

std::uint32_t TZipArchiver::PromptForDisk() {
  ui::ProcessPendingMessages();
  std::uint32_t type = env_->GetDriveType(DriveRoot);
  bool answerOk = true;
  ui::BoxIcon icon = ui::BoxIcon::None;
  // ForceDiskPrompt enters the loop even when CheckDrive succeeds. Each prompt clears it, so the
  // next pass runs CheckDrive on the disk now inserted and refreshes the VolumeName that
  // MatchDiskName compares. A refusal skips that check and ends the loop.
  while ((answerOk && !CheckDrive()) || ForceDiskPrompt) {
    if (IsFixedOrRemote(type)) {
      ForceDiskPrompt = false;
      break;
    }
    if (Unattended) throw EZipArchiver::CreateWithDisplay(kMsgDiskPromptUnattended, true);
    std::string text;
    if (DiskNumber < 0) {
      text = LookupMessage(kMsgInsertLastDisk, "Please insert last disk in set");
      icon = ui::BoxIcon::Error;
    } else {
      // Disks count from 0 here and from 1 for the user: DiskNumber 1 with LastDiskNumber 3 asks
      // for volume 2 of 4.
      text = ui::Format(LookupMessage(kMsgInsertDiskOf, "Please insert disk volume %.1d of %.1d"),
                        {std::int64_t{DiskNumber} + 1, std::int64_t{LastDiskNumber} + 1});
    }
    text += ui::Format(LookupMessage(kMsgInDrive, "\r\nin drive: %s"), {DriveRoot});
    if (OnGetNextDisk) {
      bool abortAction = false;
      OnGetNextDisk(this, DiskNumber + 1, LastDiskNumber + 1, DriveRoot.substr(0, 1), abortAction);
      answerOk = !abortAction;
    } else {
      answerOk =
          ui::ShowMessageBox(text, "", ui::BoxButtons::OkCancel, icon, OwnerWindow) == ui::mrOk;
    }
    ForceDiskPrompt = false;
  }
  if (!answerOk) throw EZipArchiver::CreateWithDisplay(kMsgDiskPromptCancelled, false);
  return type;
}

// On a removable drive the label decides and ReadFileName stays. On other drives nothing is
// compared: ReadFileName is rewritten to the wanted part, and OpenDisk finds out whether it opens.
bool TZipArchiver::MatchDiskName(std::uint32_t driveType) {
  if (!IsFixedOrRemote(driveType)) return VolumeName == "PKBACK# " + DiskNumberText(DiskNumber);
  std::size_t fileStart = ReadFileName.find_last_of('\\');
  fileStart = fileStart == std::string::npos ? 0 : fileStart + 1;
  std::size_t dot = ReadFileName.rfind('.');
  std::size_t extStart = dot == std::string::npos || dot < fileStart ? ReadFileName.size() : dot;
  std::string ext = ReadFileName.substr(extStart);
  // Info-ZIP's, WinZip's and WinRAR's naming: name.z01, name.z02 ... and name.zip the last.
  std::string stem = ReadFileName.substr(0, extStart);
  // ".z01" passes; ".zip" does not, as its "i" is no digit.
  bool zNumbered = ext.size() >= 4 && os::AsciiLower(ext[1]) == 'z' &&
                   ext.find_first_not_of("0123456789", 2) == std::string::npos;
  if (zNumbered ||
      (os::EqualIgnoringAsciiCase(ext, ".zip") && os::IsExistingFile(*env_, stem + ".z01"))) {
    std::string number = std::to_string(DiskNumber + 1);
    // DiskNumber 0 gives .z01 and 9 gives .z10, so LastDiskNumber must be set before.
    ReadFileName = DiskNumber == LastDiskNumber
                       ? stem + ".zip"
                       : stem + ".z" + (number.size() < 2 ? "0" : "") + number;
    return true;
  }
  // The number takes the place of the name's last three characters, never of the folder's.
  std::size_t cut = extStart >= fileStart + 3 ? extStart - 3 : fileStart;
  // With "set001.zip" the cut falls at 3, keeping "set" and ".zip" around the new number.
  ReadFileName = ReadFileName.substr(0, cut) + DiskNumberText(DiskNumber) + ext;
  return true;
}

// DiskNumber is set before the prompt, since the prompt's text and MatchDiskName both use it.
// InHandle keeps the returned handle, and the next call closes it, so a reader built on the old
// one must be made anew.
os::FileHandle TZipArchiver::OpenDisk(std::int32_t n) {
  InHandle.Close();
  DiskNumber = n;
  std::uint32_t type = os::kDriveRemovable;
  bool firstAttempt = true;
  do {
    if (!firstAttempt) {
      // Without a disk to change, another try would meet the same file.
      if (IsFixedOrRemote(type)) throw EZipArchiver::CreateWithDisplay(kMsgPartNotOpened, true);
      ReportMessage(kMsgPartNotOpened, "");
    }
    firstAttempt = false;
    do {
      // Set anew on each pass because PromptForDisk clears it; otherwise a readable disk with the
      // wrong label would be checked again and again without a prompt.
      ForceDiskPrompt = true;
      type = PromptForDisk();
    } while (!MatchDiskName(type));
    InHandle = os::File(*env_, env_->OpenRead(ReadFileName));
  } while (!InHandle.IsOpen());
  return InHandle.Get();
}

}  // namespace zip
