/*
 * Settles, before a run changes anything, whether the working folder can be written, and talks to
 * the user when it cannot. The write test comes first, so a writable folder brings up no message.
 * After that the choice hangs on whether the system can start an elevated copy: if not, an error
 * box explains the way out, otherwise a question offers the restart.
 */
#include "app/record/FolderRights.h"

#include "os/PathTests.h"
#include "ui/MessageBoxes.h"

namespace app {
namespace {

// How a user gets the right to write a folder, in the system's own words.
#ifdef _WIN32
constexpr char kGetTheRight[] =
    "Ask the computer's administrator to give you that right (the folder's Properties, "
    "Security)";
#else
constexpr char kGetTheRight[] =
    "Give yourself that right (chmod u+w on the folder) or ask its owner to";
#endif

}  // namespace

FolderRights CheckFolderRights(os::Env& env, const std::string& program) {
  if (os::IsWritableFolder(env, ".")) return FolderRights::Writable;
  if (!env.CanStartElevated()) {
    ui::ShowMessageBox(
        "Error: Cant write in this folder !!! The " + program +
            " needs the right to write Aircraft.cfg and the texture folder here, which "
            "this user does not have. " +
            kGetTheRight + ", then start the " + program + " again. Nothing was changed.",
        "", ui::BoxButtons::Ok, ui::BoxIcon::Error);
    return FolderRights::NotWritable;
  }
  std::string question = "This folder is protected: the " + program +
                         " needs administrator rights to write Aircraft.cfg and the texture "
                         "folder here.\n\nStart the " +
                         program + " again with administrator rights?";
  // StartedElevated needs both a yes and a start that worked; a refusal or a failed start ends as
  // NotWritable, with no further message from here.
  if (ui::ConfirmQuestion(question) == ui::mrYes && env.StartElevated())
    return FolderRights::StartedElevated;
  return FolderRights::NotWritable;
}

std::string NoWriteAccessStatus(os::Env& env) {
  return env.CanStartElevated() ? "Error-No write access: start as administrator !"
                                : "Error-No write access to this folder !";
}

}  // namespace app
