// Entries of the methods the library does not read itself, and encrypted ones, read through
// libzip: from where the library placed them, and nothing else.
#pragma once

#include <zip.h>

#include <string>

#include "unzlib/ArchiveSource.h"
#include "unzlib/EntrySink.h"
#include "unzlib/Layout.h"

namespace unzlib {

// `password` is null for an entry that is not encrypted. With `rawDeflate` libzip gives the
// entry's deflate stream (decrypted, its authentication code checked) and the library
// inflates it: for AE-2, whose CRC field is 0 on purpose, which libzip would hold the data to.
Outcome ReadThroughLibzip(zip_t* zip, ArchiveSource& source, zip_uint64_t index,
                          const EntrySpan& span, const char* password, bool rawDeflate,
                          EntrySink& sink, std::string& why);

}  // namespace unzlib
