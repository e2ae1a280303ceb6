// The interfaces' identifiers are defined here, once: before any header declares them.
// clang-format off
#include "Common/Common.h"
#include "Common/MyInitGuid.h"
#include "7zip/ICoder.h"
#include "unzlib/SevenZipStreams.h"
// clang-format on

#include <algorithm>
#include <cstring>

namespace unzlib {

// Goes to the input only once the held piece is used up, and remembers the end so that the input
// is not asked again after its empty piece.
bool PackedStream::Fill() {
  if (size_ > 0 || ended) return true;
  if (!in_.Next(data_, size_)) {
    failed = true;
    return false;
  }
  ended = size_ == 0;
  return true;
}

const std::uint8_t* PackedStream::Front(std::size_t count) {
  // Nothing is consumed here: the decoder's first Read delivers these same bytes again.
  if (!Fill() || size_ < count) return nullptr;
  return data_;
}

Z7_COM7F_IMF(PackedStream::Read(void* data, UInt32 size, UInt32* processed)) {
  if (processed != nullptr) *processed = 0;
  if (!Fill()) return E_FAIL;
  // One call gives at most what is left of one piece: with 10 bytes left and 64 asked for,
  // processed is 10, and the next call fetches a new piece.
  std::size_t taken = std::min<std::size_t>(size, size_);
  // An entry of no packed bytes gives no piece to copy from.
  if (taken > 0) std::memcpy(data, data_, taken);
  data_ += taken;
  size_ -= taken;
  if (processed != nullptr) *processed = static_cast<UInt32>(taken);
  return S_OK;
}

Z7_COM7F_IMF(UnpackedStream::Write(const void* data, UInt32 size, UInt32* processed)) {
  if (processed != nullptr) *processed = 0;
  if (size > 0 && !out_.Put(static_cast<const std::uint8_t*>(data), size)) {
    refused = true;
    return E_ABORT;
  }
  if (processed != nullptr) *processed = size;
  return S_OK;
}

Decoding CodeWithSevenZip(ICompressCoder* decoder, PackedInput& in, UnpackedOutput& out,
                          const std::uint64_t* declared, const char* damaged, std::string& why) {
  // The CMyComPtr references own the streams; the plain pointers stay valid beside them for
  // reading the flags after Code.
  auto* packed = new PackedStream(in);
  CMyComPtr<ISequentialInStream> packedRef = packed;
  auto* unpacked = new UnpackedStream(out);
  CMyComPtr<ISequentialOutStream> unpackedRef = unpacked;
  CMyComPtr<ICompressCoder> decoderRef = decoder;
  UInt64 size = declared != nullptr ? *declared : 0;
  HRESULT result = decoderRef->Code(packedRef, unpackedRef, nullptr,
                                    declared != nullptr ? &size : nullptr, nullptr);
  // The streams' own flags come before the decoder's result, which cannot tell a failed input or a
  // refused output from bad data.
  if (packed->failed) return Decoding::NoInput;
  if (unpacked->refused) return Decoding::NoOutput;
  if (result == S_OK) return Decoding::Ended;
  if (result == E_OUTOFMEMORY) {
    why = kNoMemoryReason;
    return Decoding::Damaged;
  }
  // The decoder failed after asking for bytes past the last piece, so the data ran out; a failure
  // before that means they make no sense.
  if (packed->ended) return Decoding::CutShort;
  why = damaged;
  return Decoding::Damaged;
}

}  // namespace unzlib
