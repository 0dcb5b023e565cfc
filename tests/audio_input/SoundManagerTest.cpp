/*
 * Checks the sound manager against two libraries: a fake that writes down what it is asked, and
 * the built one running on its silent device. A SoundPack supplies the zip that holds the table's
 * files, each an encoded tone. With the fake, the tests compare recorded calls, load flags, and
 * stopped or freed samples; with the built library they compare the peak of the mixed output. The
 * manager works on the library object and parcel it is given, so both are declared before it and
 * outlive it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "AudioTestSupport.h"
#include "ToneOgg.h"
#include "audio_input/BoundSoundLibrary.h"
#include "audio_input/SoundApi.h"
#include "audio_input/SoundManager.h"
#include "resources/Parcel.h"
#include "kestrune/KsndApi.h"

namespace kestrune {
namespace {

// Records what the manager asks of the library; every sample holds up to
// eight channels, numbered sample * 100 + slot.
class FakeSoundApi : public SoundApi {
public:
  // Only configuration, play and attribute calls go in here. Loads, stops and frees have
  // containers of their own, so clearing this list does not forget them.
  std::vector<std::string> calls;
  std::map<std::uint32_t, int> frequencyOf, volumeOf, panOf;
  std::set<std::uint32_t> freed, stopped;
  std::vector<std::uint32_t> loadFlags;
  int nextSample = 1;
  int failLoadAt = 0;  // 1-based load that fails, 0 none
  std::map<std::uint32_t, int> handedOut;

  int init(int, std::uint32_t, std::uint32_t, platform::HWND) override { return 1; }
  int free() override { return 1; }
  std::uint32_t version() override { return ksnd::versionWord; }
  int setConfig(std::uint32_t option, std::uint32_t value) override {
    calls.push_back("config " + std::to_string(option) + " " + std::to_string(value));
    return 1;
  }
  int update() override { return 1; }
  int errorCode() override { return 41; }
  std::uint32_t sampleLoad(const void*, std::uint32_t, std::uint32_t max, std::uint32_t flags) override {
    EXPECT_EQ(max, 8u);
    // Recorded before the failure check, so a failed load still counts as an attempt and the
    // list's size is the 1-based number of the current load.
    loadFlags.push_back(flags);
    if (static_cast<int>(loadFlags.size()) == failLoadAt) return 0;
    return static_cast<std::uint32_t>(nextSample++);
  }
  // Freeing the same sample again reports 0, because the set already holds it.
  int sampleFree(std::uint32_t sample) override { return freed.insert(sample).second ? 1 : 0; }
  std::uint32_t sampleGetChannel(std::uint32_t sample, bool onlyNew) override {
    EXPECT_FALSE(onlyNew);
    // The ninth request wraps to slot 0: sample 1 gives channels 100 to 107 and then 100 again.
    // Each request puts frequency and pan back to 22050 and 0 but leaves the volume as it was.
    std::uint32_t channel = sample * 100 + static_cast<std::uint32_t>(handedOut[sample]++ % 8);
    frequencyOf[channel] = 22050;
    panOf[channel] = 0;
    return channel;
  }
  int sampleStop(std::uint32_t sample) override {
    stopped.insert(sample);
    return 1;
  }
  int channelPlay(std::uint32_t channel, bool restart) override {
    calls.push_back("play " + std::to_string(channel) + (restart ? " restart" : ""));
    return 1;
  }
  int channelGetAttributes(std::uint32_t channel, std::uint32_t* frequency, std::uint32_t* volume, int* pan) override {
    // A null pointer means the caller does not want that attribute.
    if (frequency) *frequency = static_cast<std::uint32_t>(frequencyOf[channel]);
    if (volume) *volume = static_cast<std::uint32_t>(volumeOf[channel]);
    if (pan) *pan = panOf[channel];
    return 1;
  }
  int channelSetAttributes(std::uint32_t channel, int frequency, int volume, int pan) override {
    calls.push_back("set " + std::to_string(channel) + " " + std::to_string(frequency) + " " + std::to_string(volume) +
                    " " + std::to_string(pan));
    frequencyOf[channel] = frequency;
    volumeOf[channel] = volume;
    panOf[channel] = pan;
    return 1;
  }
};

// A game pack with the whole sound table, optionally lacking one row.
class SoundPack {
public:
  // A missingRow of -1 matches no index and leaves the pack whole; 0 to 18 drops that row's file.
  explicit SoundPack(int missingRow = -1, const std::vector<unsigned char>& ogg = testsupport::encodeTone(0.05)) {
    std::map<std::string, std::vector<unsigned char>> entries;
    for (int i = 0; i < 19; ++i) {
      if (i != missingRow) entries["sound/" + std::string(SoundManager::table[i].file)] = ogg;
    }
    entries["bubble.jpg"] = {1, 2, 3};
    testsupport::writeZip(folder.path + "/game.par", entries);
    parcel = std::make_unique<Parcel>(folder.path + "/game.par");
  }
  // Declared before the parcel, so the parcel is destroyed first, while the folder with its file
  // still exists.
  testsupport::ScratchFolder folder;
  std::unique_ptr<Parcel> parcel;
};

TEST(SoundManager, ReadsTheWholeTableAndDecodesEachSampleWhenFirstPlayed) {
  SoundPack pack;
  FakeSoundApi api;
  {
    SoundManager manager(pack.parcel.get(), api);
    for (const auto& row : SoundManager::table) EXPECT_TRUE(manager.isPlayable(row.name)) << row.name;
    // Nothing is decoded while the game starts.
    EXPECT_TRUE(api.loadFlags.empty());
    EXPECT_FALSE(manager.isLoaded("intro"));
    // With a complete table, construction records a single call, the one that sets the global
    // volume.
    EXPECT_EQ(api.calls, (std::vector<std::string>{"config 4 40"}));
    EXPECT_TRUE(manager.isSoundOn());
    manager.play("intro", 1.0f, 1.0f);
    manager.play("intro", 1.0f, 1.0f);
    manager.play("ingame_loop", 1.0f, 1.0f);
    ASSERT_EQ(api.loadFlags.size(), 2u);  // once each
    EXPECT_EQ(api.loadFlags[0], ksnd::sampleOverrideOldest);
    EXPECT_EQ(api.loadFlags[1], ksnd::sampleOverrideOldest | ksnd::sampleLoop);
    EXPECT_TRUE(manager.isLoaded("intro"));
  }
  // Ending the inner scope destroys the manager, which frees the two samples that were decoded and
  // not one per table row.
  EXPECT_EQ(api.freed.size(), 2u);
}

TEST(SoundManager, WithNothingToHearNoSampleIsDecoded) {
  SoundPack pack;
  FakeSoundApi api;
  SoundManager manager(pack.parcel.get(), api);
  manager.setAvailable(false);
  // Drops what construction and setAvailable recorded, so the check below speaks for the plays
  // alone.
  api.calls.clear();
  for (const auto& row : SoundManager::table) manager.play(row.name, 1.0f, 1.0f);
  EXPECT_TRUE(api.loadFlags.empty());
  EXPECT_TRUE(api.calls.empty());
  manager.setAvailable(true);
  manager.play("shot", 1.0f, 1.0f);
  // Plays made while unavailable are not caught up on: of the whole table only "shot", played
  // afterwards, is decoded.
  EXPECT_EQ(api.loadFlags.size(), 1u);
}

TEST(SoundManager, FailingRowsStaySilent) {
  {
    // A file missing from the pack: the rows from it on stay silent.
    SoundPack pack(2);
    FakeSoundApi api;
    SoundManager manager(pack.parcel.get(), api);
    EXPECT_TRUE(manager.isPlayable("intro"));
    EXPECT_TRUE(manager.isPlayable("game_end"));
    // Row 2 is the missing one. Rows 3 to 18 are silent too although their files are in the pack,
    // because reading ends at the first gap.
    for (int i = 2; i < 19; ++i) EXPECT_FALSE(manager.isPlayable(SoundManager::table[i].name));
    EXPECT_TRUE(api.calls.empty()) << "no global volume after a failure";
    // Names that did not load do nothing.
    manager.play("level_over", 1.0f, 1.0f);
    manager.setVolume("level_over", 0.5f);
    manager.stop("level_over");
    EXPECT_TRUE(api.calls.empty());
    EXPECT_TRUE(api.loadFlags.empty());
    manager.play("intro", 1.0f, 1.0f);
    EXPECT_FALSE(api.calls.empty());
  }
  {
    // A file that does not decode: that row alone, and it is not tried again.
    SoundPack pack;
    FakeSoundApi api;
    // Samples load when first played, so load 1 is "intro" and load 2, the failing one, is
    // "game_end".
    api.failLoadAt = 2;
    SoundManager manager(pack.parcel.get(), api);
    manager.play("intro", 1.0f, 1.0f);
    api.calls.clear();
    manager.play("game_end", 1.0f, 1.0f);
    manager.play("game_end", 1.0f, 1.0f);
    EXPECT_TRUE(api.calls.empty());
    EXPECT_FALSE(manager.isPlayable("game_end"));
    // Two loads for three plays: the second play of "game_end" makes no new attempt.
    EXPECT_EQ(api.loadFlags.size(), 2u);
    manager.play("level_over", 1.0f, 1.0f);
    EXPECT_TRUE(manager.isLoaded("level_over"));
  }
}

TEST(SoundManager, PlaySetVolumeAndStopByName) {
  SoundPack pack;
  FakeSoundApi api;
  SoundManager manager(pack.parcel.get(), api);
  api.calls.clear();
  manager.play("intro", 1.0f, 1.0f);
  manager.play("intro", 0.5f, 2.0f);
  // Volume is passed on in percent and the speed factor multiplies the channel's own 22050: 0.5
  // and 2.0 give 50 and 44100. Each play takes a fresh channel, 100 and then 101, and sets its
  // attributes after starting it.
  EXPECT_EQ(api.calls, (std::vector<std::string>{"play 100", "set 100 22050 100 0", "play 101", "set 101 44100 50 0"}));

  // setVolume goes to the first playback's channel and keeps its frequency and pan.
  api.panOf[100] = -30;
  api.calls.clear();
  manager.setVolume("intro", 0.25f);
  // A name that was never played must add no call.
  manager.setVolume("never_played", 0.25f);
  EXPECT_EQ(api.calls, (std::vector<std::string>{"set 100 22050 25 -30"}));

  manager.stop("intro");
  EXPECT_EQ(api.stopped, (std::set<std::uint32_t>{1}));
  manager.play("shot", 1.0f, 1.0f);
  manager.stopAll();
  // The set counts samples, not stop calls: "intro" is sample 1 and "shot" sample 2, so stopping
  // "intro" again would not raise the number.
  EXPECT_EQ(api.stopped.size(), 2u);  // what was decoded: nothing else plays

  api.calls.clear();
  manager.setSoundOn(false);
  manager.setSoundOn(true);
  EXPECT_EQ(api.calls, (std::vector<std::string>{"config 4 0", "config 4 40"}));
}

// The same table on the real library's silent device.
class RealLibrary : public ::testing::Test {
protected:
  // Fetches KSND_GetMixed directly, since the tests call it past the api object. The opened
  // library then moves into api, which has to keep it open for that pointer to stay usable.
  void SetUp() override {
    auto opened = std::make_unique<platform::SharedLibrary>();
    ASSERT_TRUE(opened->open(KSND_LIBRARY)) << opened->lastError();
    getMixed = reinterpret_cast<decltype(KSND_GetMixed)*>(opened->symbol("KSND_GetMixed"));
    api.attach(std::move(opened), nullptr);
    ASSERT_EQ(api.init(ksnd::silentDevice, 44100, 0, nullptr), 1);
    api.setConfig(ksnd::optionUpdatePeriod, 0);
  }
  void TearDown() override { api.free(); }
  // Runs one update and returns the largest absolute value among up to 2000 mixed frames. A frame
  // is two 16-bit values, hence the doubled buffer and loop bound; if no frames come back the peak
  // is 0.
  double peakAfterUpdate() {
    api.update();
    std::vector<std::int16_t> frames(2 * 2000);
    std::uint32_t got = getMixed(frames.data(), 2000);
    double peak = 0;
    for (std::uint32_t i = 0; i < got * 2; ++i) peak = std::max(peak, std::abs(static_cast<double>(frames[i])));
    return peak;
  }
  BoundSoundLibrary api;
  decltype(KSND_GetMixed)* getMixed = nullptr;
};

TEST_F(RealLibrary, SoundOffKeepsPlayingSilentlyAndNinthShotTakesOverTheOldest) {
  // One second instead of the default 0.05, so that a shot is still sounding when the mix is read:
  // 2000 frames are about 45 ms at 44100.
  SoundPack pack(-1, testsupport::encodeTone(1.0));
  SoundManager manager(pack.parcel.get(), api);
  manager.play("ingame_loop", 0.5f, 1.0f);
  EXPECT_GT(peakAfterUpdate(), 1000);
  manager.setSoundOn(false);
  EXPECT_EQ(peakAfterUpdate(), 0);
  manager.setSoundOn(true);
  // The loop is heard again without another play, so muting did not stop it.
  EXPECT_GT(peakAfterUpdate(), 1000);
  manager.stop("ingame_loop");
  EXPECT_EQ(peakAfterUpdate(), 0);

  for (int i = 0; i < 9; ++i) manager.play("shot", 0.1f, 1.0f);
  // Eight playbacks at most: the ninth took one over instead of adding to the mix.
  double eight = peakAfterUpdate();
  manager.stopAll();
  // Eight fresh shots are the yardstick. Had the ninth been added above, that peak would be about
  // nine eighths of this one, far outside the tolerance of 1. At volume 0.1 even nine together
  // stay below full scale.
  for (int i = 0; i < 8; ++i) manager.play("shot", 0.1f, 1.0f);
  EXPECT_NEAR(peakAfterUpdate(), eight, 1.0);
}

TEST(BoundSoundLibrary, CallsBeforeLoadingAreHarmless) {
  BoundSoundLibrary api;
  EXPECT_FALSE(api.loaded());
  EXPECT_EQ(api.init(ksnd::defaultDevice, 44100, 0, nullptr), 0);
  EXPECT_EQ(api.update(), 0);
  EXPECT_EQ(api.version(), 0u);
  EXPECT_EQ(api.sampleLoad("x", 1, 8, 0), 0u);
  EXPECT_EQ(api.errorCode(), BoundSoundLibrary::notLoaded);
  // The 7 is a marker: the failing call has to leave the caller's variable untouched.
  std::uint32_t frequency = 7;
  EXPECT_EQ(api.channelGetAttributes(1, &frequency, nullptr, nullptr), 0);
  EXPECT_EQ(frequency, 7u);
  SoundPack pack;
  SoundManager manager(pack.parcel.get(), api);  // nothing loads, nothing breaks
  manager.play("intro", 1.0f, 1.0f);
  EXPECT_FALSE(manager.isLoaded("intro"));
  EXPECT_FALSE(manager.isPlayable("intro"));
}

}  // namespace
}  // namespace kestrune
