#pragma once

namespace kestrune {

// Receives loading progress, a fraction between 0 and 1.
class RepositoryListener {
public:
  virtual ~RepositoryListener() = default;
  virtual void onProgress(float fraction) = 0;
};

}  // namespace kestrune
