/*
 * Drives the sound library through its C calls and judges it mostly by the samples it mixes, read
 * back from a silent device, so no sound hardware is needed. The open device is shared by the
 * whole process: a successful BASS_Init needs its BASS_Free before the next one can succeed. The
 * fixture takes care of that and sets the update period to 0, so mixing advances only when a test
 * calls BASS_Update. A typical case loads a generated tone, takes a channel from the sample, plays
 * it, runs updates and compares peaks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "kestrune/KsndApi.h"
#include "ToneOgg.h"

namespace {

// 1470 frames, what one BASS_Update mixes on the silent device.
constexpr std::uint32_t tickFrames = 44100 / 30;

struct Mixed {
  std::vector<std::int16_t> frames;  // interleaved stereo
  // Side 0 is left and 1 is right. An empty mix gives 0, just as silence does.
  double peak(int side) const {
    double best = 0;
    for (std::size_t i = static_cast<std::size_t>(side); i < frames.size(); i += 2)
      best = std::max(best, std::abs(static_cast<double>(frames[i])));
    return best;
  }
};

// Runs n updates and returns everything the silent device mixed meanwhile.
Mixed updates(int n) {
  Mixed mixed;
  for (int i = 0; i < n; ++i) EXPECT_EQ(BASS_Update(), 1);
  std::vector<std::int16_t> block(tickFrames * 2);
  for (;;) {
    // The result counts stereo frames, not single values, hence the doubling below. Reading until
    // 0 empties the device, so the next call to updates returns only new sound.
    std::uint32_t got = KSND_GetMixed(block.data(), tickFrames);
    if (got == 0) break;
    mixed.frames.insert(mixed.frames.end(), block.begin(), block.begin() + got * 2);
  }
  return mixed;
}

class SilentDevice : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(BASS_Init(ksnd::silentDevice, 44100, 0, nullptr, nullptr), 1);
    ASSERT_EQ(BASS_SetConfig(ksnd::optionUpdatePeriod, 0), 1);
    ASSERT_EQ(BASS_SetConfig(ksnd::optionSampleVolume, 100), 1);
  }
  // Runs even after a failed ASSERT, so the next test's BASS_Init does not fail with errorAlready.
  void TearDown() override { BASS_Free(); }

  ksnd::Handle load(double seconds, std::uint32_t max = 8, std::uint32_t flags = 0, int rate = 44100) {
    // The encoded bytes are gone when this method returns, so playback relies on BASS_SampleLoad
    // having finished with them.
    auto ogg = testsupport::encodeTone(seconds, rate);
    ksnd::Handle sample = BASS_SampleLoad(1, ogg.data(), 0, static_cast<std::uint32_t>(ogg.size()), max, flags);
    EXPECT_NE(sample, 0u) << "error " << BASS_ErrorGetCode();
    return sample;
  }
  ksnd::Handle start(ksnd::Handle sample) {
    ksnd::Handle channel = BASS_SampleGetChannel(sample, 0);
    EXPECT_NE(channel, 0u);
    EXPECT_EQ(BASS_ChannelPlay(channel, 0), 1);
    return channel;
  }
};

TEST(SoundLibrary, VersionCarriesTwoThreeInTheHighWord) { EXPECT_EQ(BASS_GetVersion() >> 16, 0x0203u); }

TEST(SoundLibrary, CallsBeforeInitFailWithInitError) {
  EXPECT_EQ(BASS_Update(), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorInit);
  unsigned char junk[4] = {1, 2, 3, 4};
  // The missing init is reported before the data is looked at; otherwise these bytes would give a
  // file format error.
  EXPECT_EQ(BASS_SampleLoad(1, junk, 0, 4, 8, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorInit);
  EXPECT_EQ(BASS_Free(), 0);
}

TEST(SoundLibrary, UnknownDeviceAndNoAudioDriverFailButSilentDeviceWorks) {
  EXPECT_EQ(BASS_Init(7, 44100, 0, nullptr, nullptr), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorDevice);
  // What a machine without any sound output looks like to SDL.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(BASS_Init(ksnd::defaultDevice, 44100, 0, nullptr, nullptr), 0);
  EXPECT_NE(BASS_ErrorGetCode(), ksnd::errorNone);
  EXPECT_EQ(BASS_Init(ksnd::silentDevice, 44100, 0, nullptr, nullptr), 1);
  // A refused second init leaves the first device open, which is why the one BASS_Free below still
  // succeeds.
  EXPECT_EQ(BASS_Init(ksnd::silentDevice, 44100, 0, nullptr, nullptr), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorAlready);
  EXPECT_EQ(BASS_Free(), 1);
  // The variable belongs to the process and would otherwise reach the later tests.
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundLibrary, DefaultDeviceQueuesThroughSdl) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(BASS_Init(ksnd::defaultDevice, 44100, 0, nullptr, nullptr), 1) << BASS_ErrorGetCode();
  EXPECT_EQ(BASS_SetConfig(ksnd::optionUpdatePeriod, 0), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(BASS_Update(), 1);
  // Only the silent device is readable.
  std::int16_t frame[2];
  EXPECT_EQ(KSND_GetMixed(frame, 1), 0u);
  EXPECT_EQ(BASS_Free(), 1);
  unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SilentDevice, BadInputGetsClearErrors) {
  unsigned char junk[64] = {};
  EXPECT_EQ(BASS_SampleLoad(1, junk, 0, sizeof junk, 8, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorFileForm);
  ksnd::Handle sample = load(0.1);
  // The data is junk here too, but the maximum of 0 playbacks is reported first.
  EXPECT_EQ(BASS_SampleLoad(1, junk, 0, sizeof junk, 0, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorIllegalParameter);
  ksnd::Handle channel = BASS_SampleGetChannel(sample, 0);
  // The -1 leaves the frequency as it is, so the volume of 101, above the limit of 100, is the
  // only bad value.
  EXPECT_EQ(BASS_ChannelSetAttributes(channel, -1, 101, 0), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorIllegalParameter);
  EXPECT_EQ(BASS_ChannelSetAttributes(channel, -1, 50, 101), 0);
  EXPECT_EQ(BASS_SetConfig(ksnd::optionSampleVolume, 101), 0);
  EXPECT_EQ(BASS_SetConfig(99, 1), 0);
  EXPECT_EQ(BASS_ChannelPlay(channel + 1000, 0), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorHandle);
  EXPECT_EQ(BASS_SampleFree(sample), 1);
  // Freeing the sample also ended the handles of its channels.
  EXPECT_EQ(BASS_ChannelPlay(channel, 0), 0);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorHandle);
}

TEST_F(SilentDevice, SamplePlaysMixesAndEnds) {
  ksnd::Handle sample = load(0.2);
  ksnd::Handle channel = BASS_SampleGetChannel(sample, 0);
  std::uint32_t frequency = 0, volume = 0;
  // Starts at a value other than the expected 0, to show that the call writes it.
  int pan = 7;
  ASSERT_EQ(BASS_ChannelGetAttributes(channel, &frequency, &volume, &pan), 1);
  EXPECT_EQ(frequency, 44100u);
  EXPECT_EQ(volume, 100u);
  EXPECT_EQ(pan, 0);

  Mixed before = updates(1);
  ASSERT_EQ(before.frames.size(), tickFrames * 2) << "one tick per update";
  EXPECT_EQ(before.peak(0), 0);

  ASSERT_EQ(BASS_ChannelPlay(channel, 0), 1);
  Mixed playing = updates(3);
  EXPECT_GT(playing.peak(0), 10000);  // a 0.5 tone
  EXPECT_GT(playing.peak(1), 10000);  // mono goes to both sides
  // 0.2 s is six ticks: by tick ten the playback has ended.
  updates(4);
  // 0.2 s is 8820 frames, six ticks of 1470. These are ticks 8 to 10, which leaves the seventh as
  // slack.
  EXPECT_EQ(updates(3).peak(0), 0);
}

TEST_F(SilentDevice, LoopingSampleKeepsPlaying) {
  ksnd::Handle sample = load(0.1, 8, ksnd::sampleLoop);
  start(sample);
  updates(20);
  // Without the loop the sound would have ended after three ticks; these are ticks 21 and 22.
  EXPECT_GT(updates(2).peak(0), 10000);
  EXPECT_EQ(BASS_SampleStop(sample), 1);
  EXPECT_EQ(updates(1).peak(0), 0);
}

TEST_F(SilentDevice, NinthPlaybackTakesOverTheOldest) {
  ksnd::Handle sample = load(1.0, 8, ksnd::sampleOverrideOldest);
  std::vector<ksnd::Handle> channels;
  for (int i = 0; i < 8; ++i) {
    channels.push_back(start(sample));
    // The update between starts gives the playbacks different ages. At 30 ticks each, all eight
    // are still running when the ninth is asked for.
    updates(1);
  }
  for (std::size_t i = 1; i < channels.size(); ++i) EXPECT_NE(channels[i], channels[i - 1]);
  // Restarting the first makes the second the oldest.
  EXPECT_EQ(BASS_ChannelPlay(channels[0], 1), 1);
  EXPECT_EQ(BASS_SampleGetChannel(sample, 0), channels[1]);

  // Without the override flag a full sample refuses: both places are taken, so the third request
  // gets 0.
  ksnd::Handle plain = load(1.0, 2, 0);
  start(plain);
  start(plain);
  EXPECT_EQ(BASS_SampleGetChannel(plain, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), ksnd::errorNoChannel);
}

TEST_F(SilentDevice, TakenOverChannelRestartsWithDefaults) {
  // With a maximum of one playback the second request must take over the same channel. Its
  // attributes fall back to the defaults, so callers set them again after each
  // BASS_SampleGetChannel.
  ksnd::Handle sample = load(1.0, 1, ksnd::sampleOverrideOldest);
  ksnd::Handle first = start(sample);
  ASSERT_EQ(BASS_ChannelSetAttributes(first, 22050, 30, -50), 1);
  updates(3);
  ksnd::Handle again = BASS_SampleGetChannel(sample, 0);
  ASSERT_EQ(again, first);
  std::uint32_t frequency = 0, volume = 0;
  int pan = 1;
  BASS_ChannelGetAttributes(again, &frequency, &volume, &pan);
  EXPECT_EQ(frequency, 44100u);
  EXPECT_EQ(volume, 100u);
  EXPECT_EQ(pan, 0);
}

// Every run mixes the same sample from the same start, so the peaks scale
// exactly with the gains.
TEST_F(SilentDevice, ChannelVolumeGlobalVolumeAndPanScaleTheMix) {
  struct Case {
    int channelVolume;
    std::uint32_t globalVolume;
    int pan;
    double left, right;  // expected share of the full-volume peak
  };
  // The two volumes multiply: 50 and 40 percent give 0.2. Pan only lowers the opposite side: 50
  // halves the left and keeps the right whole.
  const Case cases[] = {
      {100, 100, 0, 1.0, 1.0}, {50, 100, 0, 0.5, 0.5},   {100, 40, 0, 0.4, 0.4},   {50, 40, 0, 0.2, 0.2},
      {100, 0, 0, 0.0, 0.0},   {100, 100, -100, 1.0, 0}, {100, 100, 50, 0.5, 1.0},
  };
  ksnd::Handle sample = load(0.5, 8);
  double full = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(BASS_SetConfig(ksnd::optionSampleVolume, c.globalVolume), 1);
    ksnd::Handle channel = start(sample);
    // No update runs between start and this call, so nothing is mixed at the default attributes.
    ASSERT_EQ(BASS_ChannelSetAttributes(channel, -1, c.channelVolume, c.pan), 1);
    Mixed mixed = updates(3);
    BASS_SampleStop(sample);
    // The first case sets the reference, so it has to stay the one at full volume and centre.
    if (full == 0) full = mixed.peak(0);
    SCOPED_TRACE(testing::Message() << "volume " << c.channelVolume << " global " << c.globalVolume << " pan "
                                    << c.pan);
    // The tolerance of 1 covers rounding to whole sample values.
    EXPECT_NEAR(mixed.peak(0), c.left * full, 1.0);
    EXPECT_NEAR(mixed.peak(1), c.right * full, 1.0);
  }
  // A playback turned down globally becomes audible again while it runs.
  ASSERT_EQ(BASS_SetConfig(ksnd::optionSampleVolume, 0), 1);
  start(sample);
  EXPECT_EQ(updates(1).peak(0), 0);
  ASSERT_EQ(BASS_SetConfig(ksnd::optionSampleVolume, 100), 1);
  EXPECT_GT(updates(1).peak(0), 10000);
}

TEST_F(SilentDevice, FrequencyChangesThePlaybackSpeed) {
  ksnd::Handle sample = load(0.2, 8, 0, 22050);
  ksnd::Handle channel = BASS_SampleGetChannel(sample, 0);
  std::uint32_t frequency = 0;
  BASS_ChannelGetAttributes(channel, &frequency, nullptr, nullptr);
  EXPECT_EQ(frequency, 22050u);
  // Played at twice its rate the 0.2 s sound lasts 0.1 s: three ticks.
  ASSERT_EQ(BASS_ChannelSetAttributes(channel, 44100, -1, ksnd::keepPan), 1);
  BASS_ChannelPlay(channel, 0);
  EXPECT_GT(updates(2).peak(0), 10000);
  updates(2);
  // The fifth tick tells the speeds apart: at the sample's own rate the sound would last six ticks
  // and still be heard here.
  EXPECT_EQ(updates(1).peak(0), 0);
}

TEST_F(SilentDevice, UpdateThreadMixesOnItsOwn) {
  ASSERT_EQ(BASS_SetConfig(ksnd::optionUpdatePeriod, 5), 1);
  std::vector<std::int16_t> block(2);
  std::uint32_t got = 0;
  // Waits in steps of 5 ms, 200 at most, and stops at the first mixed frame.
  for (int i = 0; i < 200 && got == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    got = KSND_GetMixed(block.data(), 1);
  }
  EXPECT_EQ(got, 1u);
  ASSERT_EQ(BASS_SetConfig(ksnd::optionUpdatePeriod, 0), 1);
}

}  // namespace
