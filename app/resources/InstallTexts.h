// The installer's fixed names and texts.
#pragma once

#include <string>

namespace app {

inline constexpr char kDataFolder[] = ".\\kv7-VAL-data";
inline constexpr char kAircraftCfg[] = ".\\Aircraft.cfg";
inline constexpr char kBaseModel[] = "kv7mx";
inline constexpr char kVariationName[] = "KV-7 D Veldmark Air Lines";
inline constexpr char kVariationSectionPrefix[] = "fltsim.";
inline constexpr char kTexturePathPrefix[] = ".\\texture.";
inline constexpr char kArchiveFileName[] = "kv7-VAL_files.zip";
inline constexpr char kDataFolderName[] = "kv7-VAL-data";
inline constexpr char kEveryEntry[] = "*.*";
inline constexpr char kNoFilesMessage[] = "Error - no files in the Zip file";
inline constexpr char kFinishReport[] = "Install finished --> Files extracted: ";
// Under a finished install's report: what to pick in the simulator, and where the files are
// (unless the report says so already).
inline std::string FinishedAdvice(const std::string& folder, bool folderSaid) {
  return std::string("Start the simulator and pick \"") + kVariationName +
         "\" in its aircraft list." +
         (folderSaid ? std::string() : " The repaint's files are in " + folder + ".");
}
// The texture folder could not be made (a file of its name is in the way, or the disk
// refused): nothing is extracted, so nothing lands beside Aircraft.cfg.
inline constexpr char kNoTextureFolderMessage[] =
    "Error: Cant create the texture folder %s (is a file of that name in the way?). "
    "Nothing was extracted.";
inline constexpr char kNoTextureFolderStatus[] = "Error-Cant create the texture folder !";
// The install record beside the texture folder could not be written (the disk full, the folder
// refusing new files): without it the remover cannot undo the install exactly.
inline constexpr char kNoInstallRecordMessage[] =
    "Error: Cant write the install record beside the texture folder (is the disk full?). The "
    "remover needs it to take the variation out again exactly.";
// A check before the install found a problem: nothing was changed.
inline constexpr char kNotInstalledStatus[] = "Not installed: nothing was changed.";
inline constexpr char kNoArchiveMessage[] =
    "The repaint's archive kv7-VAL_files.zip is not in kv7-VAL-data. Download the repaint again "
    "and unpack all of it into the aircraft's folder. Nothing was changed.";
// The password asked before anything changes, for the repaint's first locked file.
inline constexpr char kPasswordWrongMessage[] =
    "The password was not right three times: the repaint was not installed. Nothing was changed.";
inline constexpr char kPasswordCancelledMessage[] =
    "The password window was closed: the repaint was not installed. Nothing was changed.";
// A take-back that could not write: its record stays, and the next start finishes it.
inline constexpr char kTakeBackAgainAdvice[] =
    "\nThe install could not be taken back now: start kv7-VAL-Remove once the disk has room "
    "again.";
inline constexpr char kTakenBackStatus[] = "Install taken back: the aircraft is as it was.";

// The start checks' words, the installer's and the remover's.
inline constexpr char kNoAircraftCfgMessage[] = "Error: Cant find Aircraft.cfg file !!!";
inline constexpr char kNoAircraftCfgStatus[] = "Error-Cant find Aircraft.cfg file!";
inline std::string WrongAircraftMessage(const std::string& found) {
  return std::string("Error: Wrong Aircraft.cfg file (need \"") + kBaseModel + "\" but found \"" +
         found + "\" !)";
}
inline constexpr char kWrongAircraftStatus[] = "Error-Wrong Aircraft.cfg file !!!";
// What a simmer does about an Aircraft.cfg in an encoding the program cannot read: save it
// again in one it reads, with the tool at hand.
inline std::string UnreadableAircraftCfgMessage(const std::string& program) {
#ifdef _WIN32
  const char* advice =
      "Open it in Notepad, choose File > Save As with the encoding UTF-8 or ANSI, and save it";
#else
  const char* advice = "Open it in a text editor and save it as UTF-8 text";
#endif
  return "Error: Cant read Aircraft.cfg: its text is in an encoding the " + program +
         " cannot read. " + advice + ", then start the " + program + " again. Nothing was changed.";
}
inline constexpr char kUnreadableAircraftCfgStatus[] = "Error-Cant read Aircraft.cfg file !";
// What a simmer does about a read-only Aircraft.cfg, in the system's own words.
inline std::string ReadOnlyAircraftCfgMessage(const std::string& program) {
#ifdef _WIN32
  const char* advice = "clear its read-only attribute in its Properties";
#else
  const char* advice = "give yourself the right to write it (chmod u+w Aircraft.cfg)";
#endif
  return std::string("Aircraft.cfg is read-only: ") + advice + ", then start the " + program +
         " again. Nothing was changed.";
}
inline constexpr char kReadOnlyAircraftCfgStatus[] = "Error-Aircraft.cfg is read-only !";

// Started from inside the downloaded zip: only the program was unpacked, into a temporary
// folder, without its data folder.
inline constexpr char kInsideAZipMessage[] =
    "The installer was started from inside the downloaded zip, without its data folder. Unpack "
    "the whole download first (in Explorer: Extract All), then start kv7-VAL-Install from the "
    "unpacked folder.";
inline constexpr char kInsideAZipStatus[] = "Error-Unpack the download first !";
// An installed copy is there: what each answer does.
inline std::string OverwriteQuestion(int installed, int free) {
  return std::string("This variation is already installed (") + kVariationName +
         ")! Overwrite it?\n\nYes overwrites the copy in [" + kVariationSectionPrefix +
         std::to_string(installed) + "]. No installs a second copy as [" + kVariationSectionPrefix +
         std::to_string(free) + "]. Cancel installs nothing.";
}
// The question for the one aircraft folder found elsewhere, and the chooser's caption.
inline std::string InstallIntoQuestion(const std::string& folder) {
  return std::string("Install the ") + kVariationName + " repaint into the Kestrow KV-7 in " +
         folder +
         "?\n\nNo opens a folder chooser to pick another folder; Cancel ends the "
         "installer with nothing changed.";
}
inline constexpr char kChooseAircraftCaption[] =
    "Choose the folder of the Kestrow KV-7 (the folder that holds its Aircraft.cfg)";
// The chooser's caption when the finder found no aircraft folder: why it opens.
inline constexpr char kNoAircraftFoundCaption[] =
    "No KV-7 was found in a simulator's folders. Choose the KV-7's folder: the one that holds "
    "Aircraft.cfg.";
inline std::string NoAircraftCfgInChosenFolder(const std::string& folder) {
  return "There is no Aircraft.cfg in " + folder +
         ", so it is not the KV-7's folder. Choose the folder that holds the KV-7's "
         "Aircraft.cfg (in the simulator's SimObjects\\Airplanes folder), or Cancel to end.";
}

}  // namespace app
