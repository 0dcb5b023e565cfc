#pragma once

#include <string>

namespace kestrune {

struct SoundResult {
  bool failed = false;
  std::string message;
};

// Told once whether the sound library could be fetched and started.
class SoundSystemHost {
public:
  virtual ~SoundSystemHost() = default;
  virtual void soundReady(SoundResult result) = 0;
};

}  // namespace kestrune
