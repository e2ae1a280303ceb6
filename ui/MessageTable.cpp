// The texts of the archive component's messages, by number. Arguments stand where the
// component fills them: %s a drive or a name, %d a number; a text that the component
// follows with more text ends so that it reads on.
#include "ui/StringResources.h"

namespace ui {

const StringTable& ShippedStrings() {
  static const StringTable table = {
      {10102, "The archive to extract from does not exist."},
      {10103, "Out of memory while working on the archive."},
      {10104, "The two passwords differ. Nothing was set; please try again."},
      {10105, "Copying: "},
      {10150, "A new password is needed, but no window may be shown (unattended run)."},
      {10151, "A password is needed, but no window may be shown (unattended run)."},
      {10152, "OK"},
      {10153, "Cancel"},
      {10154, "Password"},
      {10155, "Enter the password:"},
      {10156, "Enter the password again:"},
      {10157, "Cancel &All"},
      {10158, "Abort"},
      {10201, "The archive's central directory could not be reached or read whole."},
      {10202, "The archive's directory could not be read: "},
      {10203,
       "The archive's central directory is not where it says it is; it is read "
       "from where it was found."},
      {10204, "There is data behind the end of the archive; it is ignored."},
      {10501, "The unzip library failed while extracting."},
      {10502,
       "No password is set and none can be asked for (unattended run): encrypted "
       "entries will be skipped."},
      {10701, "The unzip library has been loaded."},
      {10702,
       "The unzip library UNZLIB.DLL has no entry point UnzLibExec; it cannot "
       "extract."},
      {10703, "The unzip library UNZLIB.DLL has no entry point GetUnzLibVersion."},
      {10704,
       "The unzip library UNZLIB.DLL could not be loaded. Check that it is in the "
       "data folder."},
      {11001, "This part of the disk set could not be opened."},
      {11002, "The archive file could not be opened."},
      {11003, "%s is not a drive."},
      {11004, "The drive %s is not there or holds no disk."},
      {11007, "Cancelled: the disk asked for was not given."},
      {11008, "The archive could not be positioned for reading."},
      {11009, "The joined archive could not be created in the temporary folder."},
      {11011, "The end of the archive could not be read."},
      {11012, "A local header of the disk set is cut short."},
      {11013,
       "A central-directory header is cut short: the archive is damaged or a part of "
       "the set is missing."},
      {11014, "A local header of the disk set has a wrong signature."},
      {11015, "A central-directory header has a wrong signature: the archive is damaged."},
      {11016, "The name in a local header of the disk set is cut short."},
      {11017, "A name in the archive's central directory is cut short."},
      {11018, "A local extra field could not be copied."},
      {11019, "A central extra field could not be copied."},
      {11020, "A data descriptor could not be copied."},
      {11021, "An entry's data could not be copied."},
      {11022, "An entry comment in the archive's central directory is cut short."},
      {11023, "The archive comment could not be copied."},
      {11024, "The disk set could not be joined: "},
      {11025, "A disk of the set is needed, but no prompt may be shown (unattended run)."},
      {11026, "An entry of the disk set is missing from its central directory."},
      {11027, "No name could be made for the joined archive in the temporary folder."},
      {11028, "A local header could not be written to the joined archive."},
      {11029, "A central header could not be written to the joined archive."},
      {11030, "The end record could not be written to the joined archive."},
      {11031, "The first disk of the set does not begin with the spanning marker."},
      {11033, "Please insert the last disk of the set"},
      {11034, "Please insert disk %.1d of %.1d"},
      {11035, "\r\nin drive: %s"},
      {11036, "This file is not a zip archive, or its end record is damaged."},
      {11037,
       "This is the first disk of a set. Give the last disk (the part with the highest "
       "number) instead."},
      {11038,
       "This is disk %d of a set, not its last disk. Give the last disk (the part with "
       "the highest number) instead."},
      {11045,
       "This is the first part of a disk set without a disk label. Give the last part "
       "instead."},
      {11046,
       "The archive's directory holds more entries than its end record counts: the archive "
       "is damaged."},
  };
  return table;
}

}  // namespace ui
