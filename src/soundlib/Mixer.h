#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "OggCursor.h"
#include "OggDecoder.h"

namespace ksnd {

// One playback slot of a sample.
struct Channel {
  std::uint32_t handle = 0;
  bool playing = false;
  double position = 0;  // in source frames
  int frequency = 0;
  int volume = 100;
  int pan = 0;
  std::uint64_t startedAt = 0;        // play order, for taking over the oldest
  std::unique_ptr<OggCursor> cursor;  // where it is in a sound kept compressed
};

struct Sample {
  std::uint32_t handle = 0;
  Pcm pcm;                                // its samples stay empty while compressed is kept
  std::vector<unsigned char> compressed;  // a long sound, decoded as it plays
  std::size_t length = 0;                 // in frames
  std::uint32_t flags = 0;
  std::uint32_t maxPlaybacks = 1;
  std::vector<std::unique_ptr<Channel>> channels;
  bool loops() const;
};

// The sample store and the software mixer: 16-bit stereo output at the
// device rate. Not thread-safe; the library's entry points serialise it.
class Mixer {
public:
  explicit Mixer(int outputRate) : rate(outputRate) {}

  int outputRate() const { return rate; }
  void setSampleVolume(int volume) { sampleVolume = volume; }
  int getSampleVolume() const { return sampleVolume; }

  // Sounds whose decoded samples take more bytes than this are kept as
  // their Ogg bytes (a tenth of the size) and decoded while they play: the
  // game's music, 8 MB of it decoded.
  static constexpr std::size_t decodedWhileFrom = 512 * 1024;

  // pcm is the whole decoded sound; ogg and size the stream it came from.
  std::uint32_t addSample(Pcm pcm, const unsigned char* ogg, std::size_t size, std::uint32_t maxPlaybacks,
                          std::uint32_t flags);
  bool freeSample(std::uint32_t handle);
  bool stopSample(std::uint32_t handle);
  // 0 with error set when none can be had.
  std::uint32_t channelFor(std::uint32_t sample, bool onlyNew, int& error);
  Channel* channel(std::uint32_t handle);
  const Sample* sampleOf(std::uint32_t channelHandle) const;
  bool play(std::uint32_t channel, bool restart);

  // Adds frames stereo frames into out (interleaved, overwritten).
  void mix(std::int16_t* out, int frames);

private:
  void mixChannel(const Sample& sample, Channel& channel, std::vector<float>& sum, int frames);
  static bool frameOf(const Sample& sample, Channel& channel, std::size_t index, std::int16_t* out);
  void resetChannel(const Sample& sample, Channel& channel);

  int rate;
  int sampleVolume = 100;
  std::uint32_t nextHandle = 1;
  std::uint64_t playCounter = 0;
  std::map<std::uint32_t, std::unique_ptr<Sample>> samples;
  std::map<std::uint32_t, Sample*> channelOwners;
  std::vector<float> accumulator;
};

}  // namespace ksnd
