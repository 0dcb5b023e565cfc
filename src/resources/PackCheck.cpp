/*
 * Opens a pack and reads each listed entry, discarding the bytes, so that whatever Parcel throws
 * comes back as text.
 */
#include "resources/PackCheck.h"

#include <exception>

#include "resources/Parcel.h"
#include "common/KestruneException.h"

namespace kestrune {

std::string PackCheck::problems(const std::string& path) {
  try {
    Parcel pack(path);
    for (const auto& [name, info] : pack.entries()) (void)pack.read(name);
    return "";
  } catch (const KestruneException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace kestrune
