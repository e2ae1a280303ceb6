#include "unzlib/Methods.h"

namespace unzlib {
namespace {

constexpr Method kMethods[] = {
    {kStored, ReadStored, nullptr},
    {kDeflated, ReadDeflateStream, InflateWhole},
};

}  // namespace

const Method* MethodOf(std::uint16_t id) {
  for (const Method& method : kMethods) {
    if (method.id == id) return &method;
  }
  return nullptr;
}

}  // namespace unzlib
