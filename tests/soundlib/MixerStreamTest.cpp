#include <gtest/gtest.h>

#include <vector>

#include "Mixer.h"
#include "OggDecoder.h"
#include "ToneOgg.h"
#include "kestrune/KsndApi.h"

namespace {

// The same sound in two mixers, one holding it decoded and one decoding it
// as it plays, driven by the same calls: the mixes must match sample for
// sample through restarts, speed changes, two playbacks at once and loops.
struct Case {
  double seconds;
  int channels;
  std::uint32_t flags;
};

class Twin {
public:
  Twin(const std::vector<unsigned char>& ogg, std::uint32_t flags, bool whole) : mixer(44100) {
    ksnd::Pcm pcm;
    int error = ksnd::errorNone;
    EXPECT_TRUE(ksnd::OggDecoder::decode(ogg.data(), ogg.size(), pcm, error));
    sample = whole ? mixer.addSample(std::move(pcm), nullptr, 0, 4, flags)
                   : mixer.addSample(std::move(pcm), ogg.data(), ogg.size(), 4, flags);
  }
  std::uint32_t start(int frequency) {
    int error = 0;
    std::uint32_t channel = mixer.channelFor(sample, true, error);
    EXPECT_NE(channel, 0u);
    mixer.channel(channel)->frequency = frequency;
    mixer.play(channel, false);
    return channel;
  }
  std::vector<std::int16_t> mix(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer.mix(out.data(), frames);
    return out;
  }
  ksnd::Mixer mixer;
  std::uint32_t sample = 0;
};

TEST(MixerStream, LongSoundDecodedWhilePlayingMixesAsTheWholeSound) {
  const Case cases[] = {{6.5, 1, ksnd::sampleLoop}, {3.2, 2, 0}, {3.2, 2, ksnd::sampleLoop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.channels << " channels, flags " << c.flags);
    const auto ogg = testsupport::encodeTone(c.seconds, 44100, c.channels, 441.0, 0.4);
    Twin whole(ogg, c.flags, true), streamed(ogg, c.flags, false);
    const ksnd::Sample* kept = nullptr;
    std::vector<std::uint32_t> channels[2];
    for (int round = 0; round < 2; ++round) {
      Twin& twin = round == 0 ? whole : streamed;
      channels[round].push_back(twin.start(44100));
      kept = twin.mixer.sampleOf(channels[round][0]);
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->pcm.samples.capacity(), 0u) << "the long sound is held decoded";
    EXPECT_FALSE(kept->compressed.empty());

    // Steps: mix, a second playback at an odd speed, the first sped up,
    // the first restarted, then on past the end (a loop wraps, a plain
    // sound ends).
    const auto length = static_cast<int>(c.seconds * 44100);
    std::size_t compared = 0;
    for (int step = 0; step < 7; ++step) {
      std::vector<std::int16_t> out[2];
      for (int round = 0; round < 2; ++round) {
        Twin& twin = round == 0 ? whole : streamed;
        if (step == 1) channels[round].push_back(twin.start(30011));
        if (step == 2) twin.mixer.channel(channels[round][0])->frequency = 88200;
        if (step == 3) twin.mixer.play(channels[round][0], true);
        out[round] = twin.mix(step < 4 ? 10000 : length / 2);
      }
      ASSERT_EQ(out[0], out[1]) << "step " << step;
      compared += out[0].size();
    }
    EXPECT_GT(compared, static_cast<std::size_t>(length) * 2);
  }
}

// Short sounds stay decoded: decoding them at every shot would cost more
// than the few kilobytes they take.
TEST(MixerStream, ShortSoundStaysDecoded) {
  const auto ogg = testsupport::encodeTone(0.5);
  Twin twin(ogg, 0, false);
  const std::uint32_t channel = twin.start(44100);
  const ksnd::Sample* kept = twin.mixer.sampleOf(channel);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->compressed.empty());
  EXPECT_EQ(kept->pcm.frames(), 22050u);
}

}  // namespace
