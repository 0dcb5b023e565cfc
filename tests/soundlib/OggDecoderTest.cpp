#include <gtest/gtest.h>

#include "OggDecoder.h"
#include "ToneOgg.h"
#include "kestrune/KsndApi.h"

namespace {

// A decoded sound is held for as long as the game runs: its buffer holds
// the sound and nothing more, whatever its length and layout.
TEST(OggDecoder, DecodedBufferHoldsOnlyTheSound) {
  struct Case {
    double seconds;
    int rate;
    int channels;
  };
  for (const Case& c : {Case{0.05, 44100, 1}, Case{3.0, 44100, 1}, Case{2.0, 22050, 2}}) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.rate << " Hz, " << c.channels << " channels");
    const auto ogg = testsupport::encodeTone(c.seconds, c.rate, c.channels);
    ksnd::Pcm pcm;
    int error = ksnd::errorNone;
    ASSERT_TRUE(ksnd::OggDecoder::decode(ogg.data(), ogg.size(), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, c.rate);
    EXPECT_EQ(pcm.channels, c.channels);
    EXPECT_EQ(pcm.frames(), static_cast<std::size_t>(c.seconds * c.rate));
    EXPECT_EQ(pcm.samples.capacity(), pcm.samples.size());
  }
}

}  // namespace
