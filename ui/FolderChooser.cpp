/*
 * Runs the choice through a local string that the modal run reads as the start and overwrites with
 * the answer.
 */
#include "ui/FolderChooser.h"

#include "ui/ModalRun.h"

namespace ui {

std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start) {
  std::string folder = start;
  ModalRequest request;
  request.kind = ModalKind::FolderChooser;
  request.caption = caption;
  request.buttons = {{"OK", mrOk}, {"Cancel", mrCancel}};
  request.escapeButton = 1;
  request.folder = &folder;
  // An mrOk with an empty folder counts as no choice.
  if (RunModal(request) != mrOk || folder.empty()) return std::nullopt;
  return folder;
}

}  // namespace ui
