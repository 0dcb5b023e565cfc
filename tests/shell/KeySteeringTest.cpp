#include <gtest/gtest.h>

#include "kestrune/platform/Api.h"
#include "shell/KeySteering.h"

using kestrune::KeySteering;
using Kind = KeySteering::Action::Kind;

namespace {

constexpr int keyLeft = 0xCB, keyRight = 0xCD, keyUp = 0xC8, keyA = 0x1E, keyD = 0x20;
constexpr int keySpace = 0x39, keyEnter = 0x1C, keyRightCtrl = 0x9D, keyX = 0x2D;

// The steering with a level's pointer as the App keeps it: it takes each
// move the steering makes, as the screens do.
struct Steering : ::testing::Test {
  KeySteering steering;
  KeySteering::Screen level{true, 0, 0};
  KeySteering::Screen title{false, 504, 388};
  int x = 368;
  int y = 520;
  KeySteering::Actions all;

  KeySteering::Actions apply(const KeySteering::Actions& actions) {
    for (const auto& a : actions) {
      if (a.kind == Kind::move) {
        x = a.x;
        y = a.y;
      }
      all.push_back(a);
    }
    return actions;
  }
  KeySteering::Actions down(int code, const KeySteering::Screen& screen) {
    KeySteering::Actions out;
    steering.keyDown(code, screen, out);
    return apply(out);
  }
  KeySteering::Actions up(int code) {
    KeySteering::Actions out;
    steering.keyUp(code, out);
    return apply(out);
  }
  KeySteering::Actions tick(const KeySteering::Screen& screen) {
    KeySteering::Actions out;
    steering.tick(screen, x, y, out);
    return apply(out);
  }
};

}  // namespace

// A held key moves the pointer the same distance every tick until the play
// area's edge; the other key of the pair, or the pad's, goes the other way.
TEST_F(Steering, AHeldKeyMovesThePointerSteadilyAndStopsAtTheEdge) {
  const struct {
    int code;
    int dx;
    int dy;
  } keys[] = {{keyRight, 1, 0},
              {keyD, 1, 0},
              {platform::PAD_DPAD_RIGHT, 1, 0},
              {keyLeft, -1, 0},
              {keyA, -1, 0},
              {platform::PAD_DPAD_LEFT, -1, 0},
              {keyUp, 0, -1},
              {platform::PAD_DPAD_DOWN, 0, 1}};
  for (const auto& key : keys) {
    x = 368;
    y = 520;
    EXPECT_TRUE(down(key.code, level).empty());
    for (int t = 1; t <= 2; ++t) {
      const auto moved = tick(level);
      ASSERT_EQ(moved.size(), 1u) << key.code;
      EXPECT_EQ(moved[0].x, 368 + t * key.dx * KeySteering::keySpeed) << key.code;
      EXPECT_EQ(moved[0].y, std::clamp(520 + t * key.dy * KeySteering::keySpeed, KeySteering::top, KeySteering::bottom))
          << key.code;
    }
    for (int t = 0; t < 100; ++t) tick(level);
    EXPECT_EQ(x, key.dx > 0 ? KeySteering::right : (key.dx < 0 ? KeySteering::left : 368)) << key.code;
    EXPECT_EQ(y, key.dy > 0 ? KeySteering::bottom : (key.dy < 0 ? KeySteering::top : 520)) << key.code;
    EXPECT_TRUE(tick(level).empty()) << key.code;  // at the edge: no move
    up(key.code);
    const int stoppedAt = x;
    tick(level);
    EXPECT_EQ(x, stoppedAt);
  }
  // Both of a pair held: they cancel.
  x = 368;
  down(keyLeft, level);
  down(keyRight, level);
  EXPECT_TRUE(tick(level).empty());
}

// The steering goes on from wherever the mouse left the pointer, and from
// inside the play area when the pointer was outside it.
TEST_F(Steering, ItStartsFromThePointerAndKeepsToThePlayArea) {
  down(keyRight, level);
  tick(level);
  x = 100;  // the mouse moved it
  y = 300;
  tick(level);
  EXPECT_EQ(x, 100 + KeySteering::keySpeed);
  EXPECT_EQ(y, KeySteering::top);
  // Not in a level, nothing steers.
  EXPECT_TRUE(tick(title).empty());
}

// The stick steers in proportion beyond its dead zone; the pointer keeps the
// fraction, so a slight push still moves it.
TEST_F(Steering, TheStickSteersInProportion) {
  steering.stickMoved(platform::PAD_AXIS_LEFT_X, KeySteering::stickDeadZone / 2);
  EXPECT_TRUE(tick(level).empty());
  steering.stickMoved(platform::PAD_AXIS_LEFT_X, 32767);
  tick(level);
  EXPECT_EQ(x, 368 + KeySteering::stickSpeed);
  steering.stickMoved(platform::PAD_AXIS_LEFT_X, -32768);
  tick(level);
  EXPECT_EQ(x, 368);
  // A tenth of the way past the dead zone: 1.4 pixels a tick.
  steering.stickMoved(platform::PAD_AXIS_LEFT_X,
                      KeySteering::stickDeadZone + (32767 - KeySteering::stickDeadZone) / 10);
  for (int t = 0; t < 10; ++t) tick(level);
  EXPECT_NEAR(x, 368 + KeySteering::stickSpeed, 1);
  steering.stickMoved(platform::PAD_AXIS_LEFT_X, 0);
  steering.stickMoved(platform::PAD_AXIS_LEFT_Y, -32768);
  tick(level);
  EXPECT_EQ(y, 520 - KeySteering::stickSpeed);
}

// In a level the fire keys hold the buttons for as long as they are down;
// two keys on one button press it once and release it with the last.
TEST_F(Steering, FireKeysHoldTheButtons) {
  const struct {
    int code;
    int button;
  } fire[] = {{keySpace, 0}, {platform::PAD_A, 0}, {keyEnter, 1}, {keyRightCtrl, 1}, {platform::PAD_B, 1}};
  for (const auto& f : fire) {
    const auto pressed = down(f.code, level);
    ASSERT_EQ(pressed.size(), 1u) << f.code;
    EXPECT_EQ(pressed[0], (KeySteering::Action{Kind::press, 0, 0, f.button})) << f.code;
    EXPECT_TRUE(down(f.code, level).empty()) << "a repeat is the same press";
    tick(level);
    const auto released = up(f.code);
    ASSERT_EQ(released.size(), 1u) << f.code;
    EXPECT_EQ(released[0], (KeySteering::Action{Kind::release, 0, 0, f.button})) << f.code;
  }
  EXPECT_EQ(down(keySpace, level).size(), 1u);
  EXPECT_TRUE(down(platform::PAD_A, level).empty());
  tick(level);
  EXPECT_TRUE(up(keySpace).empty());
  EXPECT_EQ(up(platform::PAD_A).size(), 1u);
  // Keys that do nothing, and a release never pressed.
  EXPECT_TRUE(down(keyX, level).empty());
  EXPECT_TRUE(down(platform::PAD_START, level).empty());
  EXPECT_TRUE(up(keyEnter).empty());
}

// Between the levels space, Enter, A and Start click where the screen takes
// it: the pointer goes there, the button follows the key; the release comes
// with the key's even if the screen changed meanwhile.
TEST_F(Steering, OnOtherScreensTheConfirmKeysClick) {
  for (int code : {keySpace, keyEnter, platform::PAD_A, platform::PAD_START}) {
    const auto click = down(code, title);
    ASSERT_EQ(click.size(), 2u) << code;
    EXPECT_EQ(click[0], (KeySteering::Action{Kind::move, 504, 388, 0}));
    EXPECT_EQ(click[1], (KeySteering::Action{Kind::press, 0, 0, 0}));
    tick(title);
    const auto release = up(code);
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].kind, Kind::release);
  }
  EXPECT_TRUE(down(keyRightCtrl, title).empty());
  down(keyEnter, title);
  tick(level);
  EXPECT_EQ(up(keyEnter).size(), 1u);  // in a level by now: still its release
}

// The screens read the buttons once a tick: a key let go before any tick saw
// it held keeps its button down until the next tick, so a tap always counts.
TEST_F(Steering, ATapHoldsItsButtonForOneTick) {
  EXPECT_EQ(down(keySpace, level).size(), 1u);
  EXPECT_TRUE(up(keySpace).empty());
  EXPECT_TRUE(tick(level).empty()) << "this tick sees it held";
  const auto later = tick(level);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0], (KeySteering::Action{Kind::release, 0, 0, 0}));
  // Tapped again before the held-back release went out: one long press.
  down(keyEnter, level);
  up(keyEnter);
  EXPECT_TRUE(down(keyEnter, level).empty());
  tick(level);
  tick(level);
  EXPECT_EQ(up(keyEnter).size(), 1u);
  // Losing the focus lets go of a held-back release too.
  down(keySpace, level);
  up(keySpace);
  KeySteering::Actions out;
  steering.clear(out);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_TRUE(tick(level).empty());
}

// Losing the focus lets go of everything held.
TEST_F(Steering, ClearLetsGoOfEverything) {
  down(keySpace, level);
  down(keyEnter, level);
  down(keyRight, level);
  steering.stickMoved(platform::PAD_AXIS_LEFT_Y, 32767);
  KeySteering::Actions out;
  steering.clear(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (KeySteering::Action{Kind::release, 0, 0, 0}));
  EXPECT_EQ(out[1], (KeySteering::Action{Kind::release, 0, 0, 1}));
  EXPECT_TRUE(tick(level).empty());
  EXPECT_TRUE(up(keySpace).empty());
}
