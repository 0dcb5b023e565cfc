#pragma once

namespace kestrune {

// The most a download may bring, per kind of file. A server that announces
// more is refused before anything is written; a body that grows past it is
// cut off. Both are several times what the site's files weigh today.
struct DownloadLimits {
  static constexpr long long pack = 64LL * 1024 * 1024;
  static constexpr long long soundLibrary = 16LL * 1024 * 1024;
};

}  // namespace kestrune
