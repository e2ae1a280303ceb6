// The repaint's files out of a copy's texture folder, for the remover and for an install taken
// back. With the copy's install record: the files it wrote, those the simmer changed since
// staying; without one: the files the repaint's archive would write there.
#pragma once

#include <string>
#include <vector>

#include "app/remove/VariationRemoval.h"
#include "os/Env.h"

namespace app {

// The names the repaint's archive writes into a texture folder, read once when first needed.
class ArchiveFileNames {
 public:
  explicit ArchiveFileNames(os::Env& env) : env_(env) {}
  // False when the archive is not there or cannot be read.
  bool Found();
  const std::vector<std::string>& Names();

 private:
  void Read();

  os::Env& env_;
  bool read_ = false;
  bool found_ = false;
  std::vector<std::string> names_;
};

// The install records as the installer leaves them, beside each texture folder.
RecordLookup RecordsBesideTextureFolders(os::Env& env);

// The copy's files out of its texture folder, in two steps around the write of Aircraft.cfg
// that drops its section: first the repaint's files (and the simmer's files an update had set
// aside back in their place), so that a full disk has room for the write; then the emptied
// folder, when the install made it, and the copy's record last. keptTextures: the texture=
// values of the sections that stay; their folders are not touched.
struct RepaintFilesOut {
  std::string line;     // the report's line on the folder so far
  bool folder = false;  // the folder's own step is still to come
};
RepaintFilesOut RemoveRepaintFiles(os::Env& env, const InstalledCopy& copy,
                                   const std::vector<std::string>& keptTextures,
                                   ArchiveFileNames& archive);
// The second step; the report's whole line.
std::string FinishRepaintFolder(os::Env& env, const InstalledCopy& copy,
                                const RepaintFilesOut& out);

}  // namespace app
