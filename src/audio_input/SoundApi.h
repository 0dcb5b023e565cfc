#pragma once

#include <cstdint>

#include "kestrune/platform/Api.h"

namespace kestrune {

// The sound library's calls as the engine uses them. Booleans are ints
// (1 success); handles are 0 on failure and errorCode() says why.
class SoundApi {
public:
  virtual ~SoundApi() = default;
  virtual int init(int device, std::uint32_t frequency, std::uint32_t flags, platform::HWND window) = 0;
  virtual int free() = 0;
  virtual std::uint32_t version() = 0;
  virtual int setConfig(std::uint32_t option, std::uint32_t value) = 0;
  virtual int update() = 0;
  virtual int errorCode() = 0;
  virtual std::uint32_t sampleLoad(const void* data, std::uint32_t length, std::uint32_t maxPlaybacks,
                                   std::uint32_t flags) = 0;  // from memory
  virtual int sampleFree(std::uint32_t sample) = 0;
  virtual std::uint32_t sampleGetChannel(std::uint32_t sample, bool onlyNew) = 0;
  virtual int sampleStop(std::uint32_t sample) = 0;
  virtual int channelPlay(std::uint32_t channel, bool restart) = 0;
  virtual int channelGetAttributes(std::uint32_t channel, std::uint32_t* frequency, std::uint32_t* volume,
                                   int* pan) = 0;
  virtual int channelSetAttributes(std::uint32_t channel, int frequency, int volume, int pan) = 0;
};

}  // namespace kestrune
