/*
 * Guards one mixer and its output with a single mutex. init() opens the output, then creates the
 * mixer, whose presence marks the engine as initialised; free() undoes both. Sound moves when
 * pumpLocked() mixes a block and queues it, driven by update() from the caller or by a timed
 * thread when the update period is above zero. The update period and sample volume outlive free(),
 * so the next init() applies them again.
 */
#include "SoundEngine.h"

#include <vector>

#include "kestrune/KsndApi.h"
#include "SdlOutput.h"
#include "SilentOutput.h"

namespace ksnd {

namespace {
// The game updates once per tick, 30 times a second.
constexpr std::uint32_t updatesPerSecond = 30;
// Ticks of sound kept queued on a real device: enough to ride out a late
// tick, little enough to stay in step with the picture.
constexpr std::uint32_t queuedTicks = 3;
}  // namespace

SoundEngine& SoundEngine::instance() {
  static SoundEngine engine;
  return engine;
}

// Unloading the library (or leaving the process) without BASS_Free must not
// leave the update thread running.
SoundEngine::~SoundEngine() {
  std::unique_lock guard(lock);
  stopUpdater(guard);
}

int SoundEngine::init(int device, std::uint32_t frequency) {
  std::unique_lock guard(lock);
  if (mixer) return errorAlready;
  if (frequency < 8000 || frequency > 192000) return errorIllegalParameter;
  if (device == defaultDevice || device == 1) {
    int error = errorNone;
    auto sdl = SdlOutput::open(static_cast<int>(frequency), error);
    // Nothing has been stored yet, so a failed open leaves the engine uninitialised and init() can
    // be tried again.
    if (!sdl) return error;
    output = std::move(sdl);
    silent = nullptr;
  } else if (device == silentDevice) {
    auto quiet = std::make_unique<SilentOutput>();
    // The plain pointer is taken before ownership moves to output; takeMixed() reads through it,
    // so free() clears it together with output.
    silent = quiet.get();
    output = std::move(quiet);
  } else {
    return errorDevice;
  }
  mixer = std::make_unique<Mixer>(static_cast<int>(frequency));
  mixer->setSampleVolume(sampleVolume);
  if (updatePeriod > 0) startUpdater();
  return errorNone;
}

int SoundEngine::free() {
  std::unique_lock guard(lock);
  if (!mixer) return errorInit;
  stopUpdater(guard);
  mixer.reset();
  output.reset();
  silent = nullptr;
  return errorNone;
}

int SoundEngine::setConfig(std::uint32_t option, std::uint32_t value) {
  std::unique_lock guard(lock);
  if (option == optionUpdatePeriod) {
    if (value > 1000) return errorIllegalParameter;
    stopUpdater(guard);
    updatePeriod = value;
    // The mixer is checked after the stop, because stopUpdater() releases the lock while it joins
    // and the mixer may have gone meanwhile.
    if (mixer && updatePeriod > 0) startUpdater();
    return errorNone;
  }
  if (option == optionSampleVolume) {
    if (value > 100) return errorIllegalParameter;
    sampleVolume = static_cast<int>(value);
    if (mixer) mixer->setSampleVolume(sampleVolume);
    return errorNone;
  }
  return errorIllegalType;
}

void SoundEngine::pumpLocked(std::uint32_t frames) {
  std::uint32_t wanted = frames;
  // A device that went away: the mix goes on in time (one update's worth
  // each time), so the music and every channel are where they would be
  // when the device is back.
  if (silent == nullptr && output->available()) {
    // Top the device's queue up to a few ticks, never beyond.
    std::uint32_t queued = output->queuedFrames();
    // At 44100 Hz update() passes 1470 frames, so the target is 4410; with 3000 queued, 1410 more
    // are mixed, and with 4410 or more none.
    std::uint32_t target = frames * queuedTicks;
    wanted = queued >= target ? 0 : target - queued;
  }
  if (wanted == 0) return;
  std::vector<std::int16_t> block(static_cast<std::size_t>(wanted) * 2);
  mixer->mix(block.data(), static_cast<int>(wanted));
  output->queue(block.data(), wanted);
}

int SoundEngine::update() {
  std::unique_lock guard(lock);
  if (!mixer) return errorInit;
  pumpLocked(static_cast<std::uint32_t>(mixer->outputRate()) / updatesPerSecond);
  return errorNone;
}

// The caller holds the lock, so the new thread waits at its own lock until the caller lets go.
void SoundEngine::startUpdater() {
  updaterStop = false;
  std::uint32_t period = updatePeriod;
  updater = std::thread([this, period] {
    std::unique_lock guard(lock);
    // The wait releases the lock between rounds, so other calls get in; it yields true only when
    // updaterStop is set, while a timeout runs the body.
    while (!wake.wait_for(guard, std::chrono::milliseconds(period), [this] { return updaterStop; })) {
      // With the rate capped at 192000 and the period at 1000, the product stays within 32 bits;
      // 44100 Hz at 100 ms gives 4410 frames.
      if (mixer) pumpLocked(static_cast<std::uint32_t>(mixer->outputRate()) * period / 1000);
    }
  });
}

void SoundEngine::stopUpdater(std::unique_lock<std::mutex>& guard) {
  if (!updater.joinable()) return;
  updaterStop = true;
  wake.notify_all();
  // The updater needs this lock to come out of its wait and see the flag; joining with it held
  // would never return.
  guard.unlock();
  updater.join();
  guard.lock();
}

int SoundEngine::loadSample(const unsigned char* bytes, std::size_t size, std::uint32_t maxPlaybacks,
                            std::uint32_t flags, std::uint32_t& handle) {
  if (maxPlaybacks < 1 || maxPlaybacks > 65535) return errorIllegalParameter;
  {
    std::unique_lock guard(lock);
    if (!mixer) return errorInit;
  }
  // Decoding takes a while; do it without holding up the mixer.
  Pcm pcm;
  int error = errorNone;
  if (!OggDecoder::decode(bytes, size, pcm, error)) return error;
  std::unique_lock guard(lock);
  // The lock was free during decoding, so free() may have run and the mixer must be checked again.
  if (!mixer) return errorInit;
  handle = mixer->addSample(std::move(pcm), bytes, size, maxPlaybacks, flags);
  return errorNone;
}

int SoundEngine::freeSample(std::uint32_t sample) {
  std::unique_lock guard(lock);
  if (!mixer) return errorInit;
  return mixer->freeSample(sample) ? errorNone : errorHandle;
}

int SoundEngine::channelFor(std::uint32_t sample, bool onlyNew, std::uint32_t& channel) {
  std::unique_lock guard(lock);
  if (!mixer) return errorInit;
  int error = errorNone;
  channel = mixer->channelFor(sample, onlyNew, error);
  return channel == 0 ? error : errorNone;
}

int SoundEngine::stopSample(std::uint32_t sample) {
  std::unique_lock guard(lock);
  if (!mixer) return errorInit;
  return mixer->stopSample(sample) ? errorNone : errorHandle;
}

int SoundEngine::play(std::uint32_t channel, bool restart) {
  std::unique_lock guard(lock);
  if (!mixer) return errorInit;
  return mixer->play(channel, restart) ? errorNone : errorHandle;
}

int SoundEngine::getAttributes(std::uint32_t channel, std::uint32_t* frequency, std::uint32_t* volume, int* pan) {
  std::unique_lock guard(lock);
  if (!mixer) return errorInit;
  Channel* playback = mixer->channel(channel);
  if (playback == nullptr) return errorHandle;
  if (frequency) *frequency = static_cast<std::uint32_t>(playback->frequency);
  if (volume) *volume = static_cast<std::uint32_t>(playback->volume);
  if (pan) *pan = playback->pan;
  return errorNone;
}

int SoundEngine::setAttributes(std::uint32_t channel, int frequency, int volume, int pan) {
  std::unique_lock guard(lock);
  if (!mixer) return errorInit;
  Channel* playback = mixer->channel(channel);
  if (playback == nullptr) return errorHandle;
  bool frequencyOk = frequency == keepFrequency || frequency == 0 || (frequency >= 100 && frequency <= 100000);
  bool volumeOk = volume == keepVolume || (volume >= 0 && volume <= 100);
  bool panOk = pan == keepPan || (pan >= -100 && pan <= 100);
  // All three are checked before any is written, so a refused call changes nothing.
  if (!frequencyOk || !volumeOk || !panOk) return errorIllegalParameter;
  // Zero brings back the sample's own rate: a sound decoded at 22050 Hz returns to 22050.
  if (frequency == 0) playback->frequency = mixer->sampleOf(channel)->pcm.rate;
  if (frequency > 0) playback->frequency = frequency;
  if (volume != keepVolume) playback->volume = volume;
  if (pan != keepPan) playback->pan = pan;
  return errorNone;
}

std::uint32_t SoundEngine::takeMixed(std::int16_t* out, std::uint32_t maxFrames) {
  std::unique_lock guard(lock);
  // Only the silent device keeps what was mixed; with a real one the count is 0.
  if (silent == nullptr || out == nullptr) return 0;
  return silent->take(out, maxFrames);
}

}  // namespace ksnd
