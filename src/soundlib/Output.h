#pragma once

#include <cstdint>

namespace ksnd {

// Where mixed 16-bit stereo frames go.
class Output {
public:
  virtual ~Output() = default;
  // Frames still waiting to be heard.
  virtual std::uint32_t queuedFrames() const = 0;
  virtual void queue(const std::int16_t* frames, std::uint32_t count) = 0;
  // False while the device is gone (each call may try to get it back);
  // what is mixed meanwhile is not heard.
  virtual bool available() { return true; }
};

}  // namespace ksnd
