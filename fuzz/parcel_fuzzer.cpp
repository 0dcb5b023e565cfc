// Opens arbitrary bytes as a parcel and reads every entry it lists.
#include <cstddef>
#include <cstdint>

#include "resources/Parcel.h"
#include "common/KestruneException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    kestrune::Parcel parcel = kestrune::Parcel::fromMemory(data, size);
    for (const auto& [name, info] : parcel.entries()) {
      if (!parcel.contains(name) || parcel.size(name) != info.size) __builtin_trap();
      try {
        kestrune::DataBuffer<unsigned char> buffer = parcel.read(name);
        if (buffer.size() > info.size) __builtin_trap();  // never more than declared
      } catch (const kestrune::KestruneException&) {
      }
    }
    (void)parcel.size("missing");
  } catch (const kestrune::KestruneException&) {
  }
  return 0;
}
