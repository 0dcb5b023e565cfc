/*
 * Feeds GameData::read one small XML text per table row and compares the five settings it returns
 * with the row's. Each row is parsed by itself, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "shell/GameData.h"

using kestrune::GameData;

TEST(GameData, SeedSoundScreenModeAndFrameCapFromTheDocument) {
  // Rows fill the members in the order they are declared, and a row may stop early and leave the
  // rest at their defaults. To reach maxFps a row must therefore spell out fullScreen and patterns
  // too, as the maxfps="30" row does with false, false, 30.
  struct Case {
    const char* xml;
    int seed;
    bool soundOn;
    bool fullScreen = false;
    bool patterns = false;
    int maxFps = 60;
  } cases[] = {
      {"<gamedata randomseed=\"12\" sfx=\"1\"/>", 12, true},
      {"<gamedata randomseed=\"-5\"/>", -5, true},  // no "sfx": sound on
      {"<gamedata sfx=\"0\"/>", 0, false},
      {"<gamedata sfx=\"2\"/>", 0, false},                               // only 1 means on
      {"<gamedata randomseed=\"x\" sfx=\"loud\"/>", 0, true},            // not integers: defaults
      {"<root><gamedata randomseed=\"3\" sfx=\"0\"/></root>", 0, true},  // not top-level
      {"<gamedata randomseed=\"3\"", 0, true},                           // does not parse
      {"", 0, true},
      {"<gamedata fullscreen=\"1\"/>", 0, true, true},
      {"<gamedata fullscreen=\"2\"/>", 0, true, false},  // only 1 means full screen
      {"<gamedata patterns=\"1\"/>", 0, true, false, true},
      {"<gamedata patterns=\"on\"/>", 0, true, false, false},  // only 1 means patterns
      {"<gamedata maxfps=\"30\"/>", 0, true, false, false, 30},
      {"<gamedata maxfps=\"0\"/>", 0, true, false, false, 0},    // no cap
      {"<gamedata maxfps=\"-4\"/>", 0, true, false, false, 60},  // nonsense: the default
      {"<gamedata maxfps=\"many\"/>", 0, true, false, false, 60},
  };
  for (const Case& c : cases) {
    const GameData data = GameData::read(c.xml);
    // The document is printed on a mismatch because it is what tells the rows apart.
    EXPECT_EQ(data.seed, c.seed) << c.xml;
    EXPECT_EQ(data.soundOn, c.soundOn) << c.xml;
    EXPECT_EQ(data.fullScreen, c.fullScreen) << c.xml;
    EXPECT_EQ(data.patterns, c.patterns) << c.xml;
    EXPECT_EQ(data.maxFps, c.maxFps) << c.xml;
  }
}
