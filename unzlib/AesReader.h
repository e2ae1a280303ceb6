// WinZip AES entries (AE-1 and AE-2, as 7-Zip and WinZip write them) read by the library
// itself: the keys derived from the password, the data decrypted in bulk (AES-CTR whose
// counter counts little-endian from 1), the method's decoder fed with it, and the
// authentication code (HMAC-SHA1 over the encrypted data, its first 10 bytes) checked over the
// whole data before the entry is called whole. libzip keeps the directory.
#pragma once

#include <cstdint>
#include <string>

#include "unzlib/Buffer.h"
#include "unzlib/EntrySink.h"
#include "unzlib/Handle.h"
#include "unzlib/InMemory.h"
#include "unzlib/Layout.h"
#include "unzlib/Methods.h"

namespace unzlib {

// `size` is the declared one. WrongPassword when the password's check value does not match.
Outcome ReadAesEntry(const Handle& archive, const EntrySpan& span, const Method& method,
                     std::uint64_t size, const std::string& password, EntrySink& sink,
                     std::string& why);

// An entry small enough to be held whole: read whole, its code checked over all of it first,
// decrypted in bulk and decoded in one call (libdeflate for Deflate), its CRC taken.
// `wrongPassword` is set when the password's check value does not match or, past it, the data
// makes no sense.
Decoded DecodeAesInMemory(const Handle& archive, const EntrySpan& span, const Method& method,
                          std::uint64_t size, const std::string& password, const Decoders& decoders,
                          Buffer& packed, Buffer& unpacked, bool& wrongPassword);

}  // namespace unzlib
