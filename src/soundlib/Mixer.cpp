/*
 * Stores sounds and mixes their playbacks into 16-bit stereo. A sound is added once and gets a
 * handle; channelFor() hands out one of its playback slots, play() starts it, and mix() adds up
 * the playing slots until they run out or are stopped. Samples own their channels, while
 * channelOwners leads from a channel handle back to its sample, so the two must change together.
 * Both kinds of handle come from one counter starting at 1, which leaves 0 to mean failure.
 */
#include "Mixer.h"

#include <algorithm>
#include <cmath>

#include "kestrune/KsndApi.h"

namespace ksnd {

bool Sample::loops() const { return (flags & sampleLoop) != 0; }

std::uint32_t Mixer::addSample(Pcm pcm, const unsigned char* ogg, std::size_t size, std::uint32_t maxPlaybacks,
                               std::uint32_t flags) {
  auto sample = std::make_unique<Sample>();
  sample->handle = nextHandle++;
  // Stored now because the samples may be emptied below, while mixing a compressed sound still
  // needs its length.
  sample->length = pcm.frames();
  // The limit itself still counts as short: 524288 bytes, or 131072 stereo frames, stay decoded.
  if (ogg != nullptr && pcm.samples.size() * sizeof(std::int16_t) > decodedWhileFrom) {
    sample->compressed.assign(ogg, ogg + size);
    pcm.samples = std::vector<std::int16_t>();  // and its memory
  }
  sample->pcm = std::move(pcm);
  sample->flags = flags;
  sample->maxPlaybacks = maxPlaybacks;
  std::uint32_t handle = sample->handle;
  samples.emplace(handle, std::move(sample));
  return handle;
}

bool Mixer::freeSample(std::uint32_t handle) {
  auto found = samples.find(handle);
  if (found == samples.end()) return false;
  // The owner entries hold plain pointers to the sample, so they must go before the erase below
  // destroys it and its channels.
  for (auto& channel : found->second->channels) channelOwners.erase(channel->handle);
  samples.erase(found);
  return true;
}

bool Mixer::stopSample(std::uint32_t handle) {
  auto found = samples.find(handle);
  if (found == samples.end()) return false;
  for (auto& channel : found->second->channels) channel->playing = false;
  return true;
}

// Handle, startedAt and cursor stay as they are. A reused slot therefore keeps its old handle, and
// its cursor finds its own way back when an earlier frame is asked for.
void Mixer::resetChannel(const Sample& sample, Channel& channel) {
  channel.playing = false;
  channel.position = 0;
  channel.frequency = sample.pcm.rate;
  channel.volume = 100;
  channel.pan = 0;
}

// Tries a stopped slot, then a new one while fewer than maxPlaybacks exist, then the oldest
// playing one if the flags allow it; onlyNew puts the new slot first. The slot comes back stopped,
// ready for play().
std::uint32_t Mixer::channelFor(std::uint32_t handle, bool onlyNew, int& error) {
  auto found = samples.find(handle);
  if (found == samples.end()) {
    error = errorHandle;
    return 0;
  }
  Sample& sample = *found->second;
  if (!onlyNew) {
    for (auto& channel : sample.channels) {
      if (!channel->playing) {
        resetChannel(sample, *channel);
        return channel->handle;
      }
    }
  }
  if (sample.channels.size() < sample.maxPlaybacks) {
    auto channel = std::make_unique<Channel>();
    channel->handle = nextHandle++;
    resetChannel(sample, *channel);
    channelOwners[channel->handle] = &sample;
    sample.channels.push_back(std::move(channel));
    return sample.channels.back()->handle;
  }
  if (onlyNew) {
    // Every slot exists already; a stopped one may still be reused.
    for (auto& channel : sample.channels) {
      if (!channel->playing) {
        resetChannel(sample, *channel);
        return channel->handle;
      }
    }
  }
  if ((sample.flags & sampleOverrideOldest) == 0) {
    error = errorNoChannel;
    return 0;
  }
  Channel* oldest = sample.channels.front().get();
  for (auto& channel : sample.channels) {
    if (channel->startedAt < oldest->startedAt) oldest = channel.get();
  }
  resetChannel(sample, *oldest);
  return oldest->handle;
}

Channel* Mixer::channel(std::uint32_t handle) {
  auto owner = channelOwners.find(handle);
  if (owner == channelOwners.end()) return nullptr;
  for (auto& channel : owner->second->channels) {
    if (channel->handle == handle) return channel.get();
  }
  return nullptr;
}

const Sample* Mixer::sampleOf(std::uint32_t channelHandle) const {
  auto owner = channelOwners.find(channelHandle);
  return owner == channelOwners.end() ? nullptr : owner->second;
}

bool Mixer::play(std::uint32_t handle, bool restart) {
  Channel* playback = channel(handle);
  if (playback == nullptr) return false;
  if (playback->playing && !restart) return true;
  // A stopped or finished playback starts again from the beginning.
  playback->position = 0;
  playback->playing = true;
  playback->startedAt = ++playCounter;
  return true;
}

bool Mixer::frameOf(const Sample& sample, Channel& channel, std::size_t index, std::int16_t* out) {
  if (sample.compressed.empty()) {
    const auto stride = static_cast<std::size_t>(sample.pcm.channels);
    std::copy_n(&sample.pcm.samples[index * stride], stride, out);
    return true;
  }
  // The cursor keeps a reference to sample.compressed. That holds because samples live on the heap
  // behind unique_ptr and own the channels that own the cursors.
  if (!channel.cursor) channel.cursor = std::make_unique<OggCursor>(sample.compressed, sample.pcm.channels);
  return channel.cursor->frame(index, out);
}

void Mixer::mixChannel(const Sample& sample, Channel& channel, std::vector<float>& sum, int frames) {
  const Pcm& pcm = sample.pcm;
  const std::size_t length = sample.length;
  if (length == 0) {
    channel.playing = false;
    return;
  }
  // Source frames per output frame: a 22050 Hz sound on a 44100 Hz device moves on by 0.5, so each
  // source frame spans two output frames.
  const double step = static_cast<double>(channel.frequency) / rate;
  const float gain = static_cast<float>(channel.volume) / 100.0f * static_cast<float>(sampleVolume) / 100.0f;
  // Pan only lowers the far side: at 50 the left gain is halved and the right stays whole.
  const float left = gain * (channel.pan > 0 ? static_cast<float>(100 - channel.pan) / 100.0f : 1.0f);
  const float right = gain * (channel.pan < 0 ? static_cast<float>(100 + channel.pan) / 100.0f : 1.0f);
  const bool loop = sample.loops();
  const int stride = pcm.channels;
  for (int i = 0; i < frames; ++i) {
    if (channel.position >= static_cast<double>(length)) {
      if (!loop) {
        channel.playing = false;
        return;
      }
      // Keeps the overshoot, so a loop of 1000 frames goes from 1000.5 to 0.5 without a jump in
      // timing.
      channel.position = std::fmod(channel.position, static_cast<double>(length));
    }
    std::size_t at = static_cast<std::size_t>(channel.position);
    float t = static_cast<float>(channel.position - static_cast<double>(at));
    std::size_t next = at + 1;
    // The last frame blends into the first when looping, otherwise into itself, so no frame past
    // the end is read.
    if (next >= length) next = loop ? 0 : at;
    std::int16_t a[2] = {0, 0}, b[2] = {0, 0};
    if (!frameOf(sample, channel, at, a) || !frameOf(sample, channel, next, b)) {
      channel.playing = false;
      return;
    }
    float l = static_cast<float>(a[0]) + (static_cast<float>(b[0]) - static_cast<float>(a[0])) * t;
    float r = l;
    if (stride == 2) r = static_cast<float>(a[1]) + (static_cast<float>(b[1]) - static_cast<float>(a[1])) * t;
    sum[static_cast<std::size_t>(i) * 2] += l * left;
    sum[static_cast<std::size_t>(i) * 2 + 1] += r * right;
    channel.position += step;
  }
}

void Mixer::mix(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  accumulator.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  for (auto& [handle, sample] : samples) {
    for (auto& channel : sample->channels) {
      if (channel->playing) mixChannel(*sample, *channel, accumulator, frames);
    }
  }
  for (std::size_t i = 0; i < accumulator.size(); ++i) {
    // Clamped only after all channels are summed: 30000 plus 10000 gives 32767 instead of wrapping
    // to a negative value.
    out[i] = static_cast<std::int16_t>(std::clamp(std::lround(accumulator[i]), -32768L, 32767L));
  }
}

}  // namespace ksnd
