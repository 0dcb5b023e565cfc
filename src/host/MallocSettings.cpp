/*
 * Pins glibc's mmap threshold at 1 MiB; mallopt returns 1 on success.
 */
#include "host/MallocSettings.h"

#include <malloc.h>

namespace brinzel::host {

bool MallocSettings::apply() { return mallopt(M_MMAP_THRESHOLD, static_cast<int>(mappedFrom)) == 1; }

}  // namespace brinzel::host
