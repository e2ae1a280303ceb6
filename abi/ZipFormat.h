// The zip format's records as the component and the library read and write them: signatures,
// record sizes and the offsets of the fields within each record, all little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zipformat {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
// The first four bytes of a disk set, and the signature of a data descriptor.
inline constexpr std::uint32_t kSpanMarkerSignature = 0x08074b50;

// Words that say "the true figure is in the Zip64 records".
inline constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
inline constexpr std::uint16_t kMax16 = 0xFFFF;

// General purpose flags.
inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagDescriptor = 0x0008;
// PKWARE's strong encryption (with kFlagEncrypted).
inline constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;

// Local file header, followed by the name and the extra field.
inline constexpr int kLocalHeaderSize = 30;
inline constexpr int kLocalFlagsOfs = 6;
inline constexpr int kLocalMethodOfs = 8;
inline constexpr int kLocalCrcOfs = 14;
inline constexpr int kLocalPackedSizeOfs = 18;
inline constexpr int kLocalSizeOfs = 22;
inline constexpr int kLocalNameLengthOfs = 26;
inline constexpr int kLocalExtraLengthOfs = 28;

// Data descriptor with its signature: signature, CRC, packed and uncompressed size.
inline constexpr int kDescriptorSize = 16;

// Central directory header, followed by the name, the extra field and the comment.
inline constexpr int kCentralHeaderSize = 46;
inline constexpr int kCentralVersionMadeByOfs = 4;  // the version, then the host
inline constexpr int kCentralHostOfs = 5;
inline constexpr int kCentralVersionNeededOfs = 6;
inline constexpr int kCentralFlagsOfs = 8;
inline constexpr int kCentralMethodOfs = 10;
inline constexpr int kCentralCrcOfs = 16;
inline constexpr int kCentralPackedSizeOfs = 20;
inline constexpr int kCentralSizeOfs = 24;
inline constexpr int kCentralNameLengthOfs = 28;
inline constexpr int kCentralExtraLengthOfs = 30;
inline constexpr int kCentralCommentLengthOfs = 32;
inline constexpr int kCentralDiskStartOfs = 34;
inline constexpr int kCentralExternalAttributesOfs = 38;
inline constexpr int kCentralLocalHeaderOfs = 42;

// End of central directory record, followed by the archive's comment.
inline constexpr int kEndRecordSize = 22;
inline constexpr int kEndThisDiskOfs = 4;
inline constexpr int kEndDirectoryDiskOfs = 6;
inline constexpr int kEndEntriesOnDiskOfs = 8;
inline constexpr int kEndEntriesOfs = 10;
inline constexpr int kEndDirectorySizeOfs = 12;
inline constexpr int kEndDirectoryOffsetOfs = 16;
inline constexpr int kEndCommentLengthOfs = 20;
inline constexpr int kLongestComment = 65535;

// Zip64 end of central directory record and its locator, in front of the end record.
inline constexpr int kZip64EndSize = 56;
inline constexpr int kZip64EndRecordSizeOfs = 4;  // the bytes after this field
inline constexpr int kZip64EndThisDiskOfs = 16;
inline constexpr int kZip64EndDirectoryDiskOfs = 20;
inline constexpr int kZip64EndEntriesOnDiskOfs = 24;
inline constexpr int kZip64EndEntriesOfs = 32;
inline constexpr int kZip64EndDirectorySizeOfs = 40;
inline constexpr int kZip64EndDirectoryOffsetOfs = 48;
inline constexpr int kZip64LocatorSize = 20;
inline constexpr int kZip64LocatorRecordDiskOfs = 4;
inline constexpr int kZip64LocatorEndOffsetOfs = 8;
inline constexpr int kZip64LocatorDisksOfs = 16;

// Extra fields: an id and a length, then the data. The Zip64 field holds, in this order, the
// uncompressed size, the packed size and the local header's offset, each only where the
// header's word reads kMax32.
inline constexpr int kExtraHeaderSize = 4;
inline constexpr int kExtraSizeOfs = 2;
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
// Compression methods (APPNOTE 4.4.5) that more than the library's decoders speak of.
inline constexpr std::uint16_t kStoredMethod = 0;
inline constexpr std::uint16_t kDeflatedMethod = 8;
// WinZip AES: its field begins with the vendor version, 1 (AE-1) or 2 (AE-2).
inline constexpr std::uint16_t kWinZipAesExtraId = 0x9901;
// After the version: the vendor "AE" (2 bytes), the key's strength (1), the entry's method (2).
inline constexpr int kWinZipAesStrengthOfs = 4;  // 1, 2, 3: AES-128, -192, -256
inline constexpr int kWinZipAesMethodOfs = 5;
inline constexpr int kWinZipAesSize = 7;

inline std::uint16_t Get16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}
inline std::uint32_t Get32(const std::uint8_t* bytes) {
  return Get16(bytes) | static_cast<std::uint32_t>(Get16(bytes + 2)) << 16;
}
inline std::uint64_t Get64(const std::uint8_t* bytes) {
  return Get32(bytes) | static_cast<std::uint64_t>(Get32(bytes + 4)) << 32;
}

inline void Put16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void Put32(std::uint8_t* bytes, std::uint32_t value) {
  Put16(bytes, static_cast<std::uint16_t>(value));
  Put16(bytes + 2, static_cast<std::uint16_t>(value >> 16));
}
inline void Put64(std::uint8_t* bytes, std::uint64_t value) {
  Put32(bytes, static_cast<std::uint32_t>(value));
  Put32(bytes + 4, static_cast<std::uint32_t>(value >> 32));
}

// Appends a little-endian figure of that many bytes to a string or a vector of bytes.
template <class Bytes>
void Append(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<typename Bytes::value_type>((value >> (8 * i)) & 0xFF));
  }
}
// Appends the bytes of a record made with Put16/32/64.
template <class Bytes, std::size_t n>
void Append(Bytes& out, const std::uint8_t (&record)[n]) {
  out.insert(out.end(), record, record + n);
}

}  // namespace zipformat
