/*
 * Exercises the per-window key buffer and the table that turns SDL scancodes into the buffer's own
 * codes. Events are pushed straight into a window made by the test helper, then read back in
 * batches, and each read removes what it returns. Keys queue up one by one, while stick axes keep
 * one unread event each.
 */
#include <gtest/gtest.h>
#include <SDL.h>

#include "TestWindow.h"
#include "kestrune/platform/SdlWindow.h"

using namespace platform;

namespace {

TEST(KeyBufferTest, KeepsTheLatest128InOrder) {
  platformtest::TestClass testClass("KeyBufferTest");
  HWND w = platformtest::makeWindow(testClass.name, nullptr);
  // Two more than the buffer holds, so events 0 and 1 fall out. The read of three then takes 2, 3
  // and 4, which leaves 125 events, 5 to 129.
  for (int i = 0; i < 130; ++i) pushKeyEvent(w, KeyEvent{i, (i % 2) == 0, static_cast<std::uint32_t>(i)});

  KeyEvent out[200];
  ASSERT_EQ(readKeyEvents(w, out, 3), 3);
  EXPECT_EQ(out[0].scanCode, 2);  // the two oldest were dropped
  EXPECT_TRUE(out[0].down);
  EXPECT_EQ(out[2].scanCode, 4);
  EXPECT_EQ(readKeyEvents(w, out, 200), 125);
  EXPECT_EQ(out[124].scanCode, 129);
  EXPECT_EQ(readKeyEvents(w, out, 200), 0);

  destroyWindow(w);
  // The handle is stale by now: a push to it must leave nothing to read.
  pushKeyEvent(w, KeyEvent{1, true, 0});
  EXPECT_EQ(readKeyEvents(w, out, 200), 0);
}

// A stick that moves between two reads leaves one event of its latest
// deflection per axis, where its first was: keys are never crowded out.
TEST(KeyBufferTest, AStickMoveNotYetReadIsUpdatedInPlace) {
  platformtest::TestClass testClass("KeyBufferStickTest");
  HWND w = platformtest::makeWindow(testClass.name, nullptr);
  pushKeyEvent(w, KeyEvent{PAD_AXIS_LEFT_X, false, 1, 100});
  pushKeyEvent(w, KeyEvent{PAD_A, true, 2});
  for (int i = 0; i < 500; ++i) {
    // Left X overwrites the 100 in the first slot, ending at 499. Left Y gets its first slot
    // behind the press of PAD_A and ends at -499. With the release that makes four events, not a
    // thousand.
    pushKeyEvent(w, KeyEvent{PAD_AXIS_LEFT_X, false, 3, i});
    pushKeyEvent(w, KeyEvent{PAD_AXIS_LEFT_Y, false, 3, -i});
  }
  pushKeyEvent(w, KeyEvent{PAD_A, false, 4});
  KeyEvent out[10];
  ASSERT_EQ(readKeyEvents(w, out, 10), 4);
  EXPECT_EQ(out[0].scanCode, PAD_AXIS_LEFT_X);
  EXPECT_EQ(out[0].value, 499);
  EXPECT_EQ(out[1].scanCode, PAD_A);
  EXPECT_EQ(out[2].scanCode, PAD_AXIS_LEFT_Y);
  EXPECT_EQ(out[2].value, -499);
  EXPECT_EQ(out[3].scanCode, PAD_A);
  EXPECT_FALSE(out[3].down);
  pushKeyEvent(w, KeyEvent{PAD_AXIS_LEFT_X, false, 5, 7});  // after the read: a new event
  ASSERT_EQ(readKeyEvents(w, out, 10), 1);
  EXPECT_EQ(out[0].value, 7);
  destroyWindow(w);
}

TEST(KeyBufferTest, SdlScancodesBecomeSetOneCodes) {
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_F1, 0x3B},
      {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_UP, 0xC8},
      {SDL_SCANCODE_LEFT, 0xCB},
      {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_UNKNOWN, 0},
      {SDL_SCANCODE_AUDIOPLAY, 0},
  };
  for (auto [sdl, expected] : cases) EXPECT_EQ(scanCodeFromSdlScancode(sdl), expected) << sdl;
  // Values outside SDL's range on either side, -1 and the one just past the last scancode, must
  // give 0 as unmapped keys do.
  EXPECT_EQ(scanCodeFromSdlScancode(-1), 0);
  EXPECT_EQ(scanCodeFromSdlScancode(SDL_NUM_SCANCODES), 0);
}

}  // namespace
