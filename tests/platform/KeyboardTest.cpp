#include <gtest/gtest.h>
#include <SDL.h>

#include "TestWindow.h"
#include "kestrune/platform/SdlWindow.h"
#include "platform/core/SdlHandles.h"

using namespace platform;

namespace {

TEST(KeyBufferTest, KeepsTheLatest128InOrder) {
  platformtest::TestClass testClass("KeyBufferTest");
  HWND w = platformtest::makeWindow(testClass.name, nullptr);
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
  pushKeyEvent(w, KeyEvent{1, true, 0});
  EXPECT_EQ(readKeyEvents(w, out, 200), 0);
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
  EXPECT_EQ(scanCodeFromSdlScancode(-1), 0);
  EXPECT_EQ(scanCodeFromSdlScancode(SDL_NUM_SCANCODES), 0);
}

}  // namespace
