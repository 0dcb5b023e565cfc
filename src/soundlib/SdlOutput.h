#pragma once

#include <cstdint>
#include <memory>

#include "Output.h"

namespace ksnd {

// The system's default output through SDL audio (the audio subsystem
// only: the sound library never touches video).
class SdlOutput : public Output {
public:
  // Null (error set) when SDL has no usable audio device.
  static std::unique_ptr<SdlOutput> open(int rate, int& error);
  ~SdlOutput() override;

  std::uint32_t queuedFrames() const override;
  void queue(const std::int16_t* frames, std::uint32_t count) override;

private:
  explicit SdlOutput(std::uint32_t device) : device(device) {}
  std::uint32_t device;
};

}  // namespace ksnd
