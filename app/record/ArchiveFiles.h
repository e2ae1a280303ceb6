// The files the repaint's archive writes into a texture folder, read from its directory: the
// names the unzip library gives them in a folder without subfolders, with the sizes and CRCs
// the directory keeps.
#pragma once

#include <string>
#include <vector>

#include "app/record/InstallRecord.h"
#include "zip/ZipArch.h"

namespace app {

// The file name the unzip library writes an entry under in a folder without subfolders: the
// last part of its name, in UTF-8; none for an entry it never writes (a folder, a link, a name
// with a ".." part or a drive).
std::string WrittenName(const zip::ZipDirEntry& entry);

// Each file once, under the name the last of its entries gives it (a later entry of the same
// name, in any letter case, is written over an earlier one).
std::vector<RecordedFile> ArchiveFiles(const zip::TZipArchiver& archive);

// A file of the folder that may be deleted as the repaint's: there, a plain file (a link goes
// as a link), and the size and CRC it was written with; a CRC of 0 stands for one the
// directory did not keep, and the size alone decides.
bool IsRecordedFile(os::Env& env, const std::string& path, const FileChecksum& sum);

}  // namespace app
