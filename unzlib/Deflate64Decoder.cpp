// Deflate64 entries (Windows Explorer writes them for large folders, 7-Zip offers them): read
// with 7-Zip's own decoder, from Debian's 7zip source package. It pulls its input and pushes
// its output through 7-Zip's stream interfaces, which this file speaks for the decoder.
#include <algorithm>
#include <cstring>

// clang-format off
#include "Common/Common.h"
// The interfaces' identifiers are defined here, once.
#include "Common/MyInitGuid.h"
#include "7zip/Compress/DeflateDecoder.h"
// clang-format on

#include "unzlib/Methods.h"

namespace unzlib {
namespace {

Z7_CLASS_IMP_NOQIB_1(PackedStream, ISequentialInStream)
public:
explicit PackedStream(PackedInput& in) : in_(in) {}
bool failed = false;
bool ended = false;

private:
PackedInput& in_;
const std::uint8_t* data_ = nullptr;
std::size_t size_ = 0;
};

Z7_COM7F_IMF(PackedStream::Read(void* data, UInt32 size, UInt32* processed)) {
  if (processed != nullptr) *processed = 0;
  if (size_ == 0 && !ended) {
    if (!in_.Next(data_, size_)) {
      failed = true;
      return E_FAIL;
    }
    ended = size_ == 0;
  }
  std::size_t taken = std::min<std::size_t>(size, size_);
  // An entry of no packed bytes gives no piece to copy from.
  if (taken > 0) std::memcpy(data, data_, taken);
  data_ += taken;
  size_ -= taken;
  if (processed != nullptr) *processed = static_cast<UInt32>(taken);
  return S_OK;
}

Z7_CLASS_IMP_NOQIB_1(UnpackedStream, ISequentialOutStream)
public:
explicit UnpackedStream(UnpackedOutput& out) : out_(out) {}
bool refused = false;

private:
UnpackedOutput& out_;
};

Z7_COM7F_IMF(UnpackedStream::Write(const void* data, UInt32 size, UInt32* processed)) {
  if (processed != nullptr) *processed = 0;
  if (size > 0 && !out_.Put(static_cast<const std::uint8_t*>(data), size)) {
    refused = true;
    return E_ABORT;
  }
  if (processed != nullptr) *processed = size;
  return S_OK;
}

}  // namespace

Decoding Inflate64Stream(PackedInput& in, UnpackedOutput& out, const PackedFacts&,
                         std::string& why) {
  auto* packed = new PackedStream(in);
  CMyComPtr<ISequentialInStream> packedRef = packed;
  auto* unpacked = new UnpackedStream(out);
  CMyComPtr<ISequentialOutStream> unpackedRef = unpacked;
  auto* decoder = new NCompress::NDeflate::NDecoder::CCOMCoder64;
  CMyComPtr<ICompressCoder> decoderRef = decoder;
  HRESULT result = decoderRef->Code(packedRef, unpackedRef, nullptr, nullptr, nullptr);
  if (packed->failed) return Decoding::NoInput;
  if (unpacked->refused) return Decoding::NoOutput;
  if (result == S_OK) return Decoding::Ended;
  if (packed->ended) return Decoding::CutShort;
  why = "its Deflate64 data is damaged";
  return Decoding::Damaged;
}

}  // namespace unzlib
