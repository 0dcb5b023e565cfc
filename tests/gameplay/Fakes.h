/*
 * Test doubles for the sound, effect and drawing interfaces, which keep what they are asked to do
 * in memory so that a test can count or inspect it afterwards. Nothing is ever reset, so counts
 * run from construction, and a test needing a clean start makes new objects. A helper also clears
 * a field cell by cell.
 */
#pragma once

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "gameplay/BubbleField.h"
#include "gameplay/EffectSink.h"
#include "gameplay/SoundPlayer.h"
#include "gameplay/SpriteDrawer.h"

namespace brinzel::test {

struct RecordingSounds : SoundPlayer {
  void play(const std::string& name, float, float) override { played.push_back(name); }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& p : played) n += p == name;
    return n;
  }
  std::vector<std::string> played;
};

struct CountingEffects : EffectSink {
  void scales(float, float, std::uint32_t, int) override { ++counts["scales"]; }
  void bubbles(float x, float y, int ticks) override {
    ++counts["bubbles"];
    // Holds x, y and ticks of the latest call only, and stays empty until there has been one.
    lastBubbles = {x, y, static_cast<float>(ticks)};
  }
  void foam(float, float, int) override { ++counts["foam"]; }
  void explosion(float, float, int, float) override { ++counts["explosion"]; }
  void bone(float, float, float vx, float vy, int) override {
    ++counts["bone"];
    velocities.push_back({vx, vy});
  }
  void trail(float, float, float) override { ++counts["trail"]; }
  void star(float, float, float vx, float vy) override {
    ++counts["star"];
    velocities.push_back({vx, vy});
  }
  void spikeExplosion(float, float) override { ++counts["spike"]; }
  // Uses find because the map's own operator[] would insert the missing name and cannot run on a
  // const object; an effect never asked for reads as 0.
  int operator[](const std::string& k) const {
    auto it = counts.find(k);
    return it == counts.end() ? 0 : it->second;
  }
  std::map<std::string, int> counts;
  std::vector<float> lastBubbles;
  // Launch speeds of bones and sparkles, in the order they were asked for.
  std::vector<std::pair<float, float>> velocities;
};

// Sprites are copied but sets are kept as bare pointers, so the made-up addresses from fakeSet can
// be compared but never dereferenced.
struct RecordingDrawer : SpriteDrawer {
  struct Call {
    const kestrune::FrameSet* set;
    Sprite sprite;
  };
  void draw(const kestrune::FrameSet* set, const Sprite& s) override { calls.push_back({set, s}); }
  std::vector<Call> calls;
};

// Fake frame-set identities: drawing code only passes them through.
inline const kestrune::FrameSet* fakeSet(int n) { return reinterpret_cast<const kestrune::FrameSet*>(0x1000 + 16 * n); }

// A new field comes filled from its seed and with blocked cells in the top left corner; this
// overwrites both.
inline void emptyField(BubbleField& f) {
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c) f.setCell(c, r, 0);
}

}  // namespace brinzel::test
