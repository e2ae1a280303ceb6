// Encrypted entries, and those of a method the library does not decode itself, read through
// libzip: from where the library placed them, and nothing else.
#pragma once

#include <zip.h>

#include <string>

#include "unzlib/ArchiveSource.h"
#include "unzlib/EntrySink.h"
#include "unzlib/Layout.h"
#include "unzlib/Methods.h"

namespace unzlib {

// `password` is null for an entry that is not encrypted. With a `method`, libzip only
// decrypts (and checks an AES entry's authentication code) and the library decodes; libzip
// then checks no CRC, which AE-2 keeps at 0 on purpose: the caller checks it where it is kept.
Outcome ReadThroughLibzip(zip_t* zip, ArchiveSource& source, zip_uint64_t index,
                          const EntrySpan& span, const char* password, const Method* method,
                          EntrySink& sink, std::string& why);

}  // namespace unzlib
