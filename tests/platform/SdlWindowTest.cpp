/*
 * Drives a real SDL window on the offscreen driver and checks what the platform layer makes of it.
 * Tests push synthetic SDL events carrying the window's id; pumping the message queue turns them
 * into window messages, while key and pad input is read from the window's key buffer. Other tests
 * cover titles, requests from other threads, and video shutting down with the last window. The
 * window belongs to the test's thread, so that thread has to do the pumping.
 */
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TestWindow.h"
#include "kestrune/platform/GamePads.h"
#include "kestrune/platform/SdlWindow.h"

using namespace platform;

namespace {

class SdlWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Has to come before the window is made, because SDL picks its driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Wider than the back buffer, so positions go through a letterbox.
    window = createWindow(testClass.name, "viewport", 0, WS_EX_VIEWPORT, 0, 0, 1600, 600, nullptr);
    // A skip here leaves out the test body, but TearDown still runs, with a null window.
    if (window == nullptr) GTEST_SKIP() << "SDL video cannot start here";
    id = SDL_GetWindowID(sdlWindow(window));
  }
  void TearDown() override {
    // A test that destroys the window itself sets the member to null, so it is not destroyed again
    // here.
    if (window != nullptr) destroyWindow(window);
  }

  Message next() {
    Message m;
    // ASSERT_TRUE cannot be used in a function that returns a value, so an empty queue is recorded
    // as a failure and the test goes on with a message that was never filled in.
    EXPECT_TRUE(peekMessage(m, true));
    return m;
  }

  void pushWindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    SDL_PushEvent(&e);
  }

  void pushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }

  platformtest::TestClass testClass{"SdlWindowTest"};
  HWND window = nullptr;
  Uint32 id = 0;
};

TEST_F(SdlWindowTest, MouseEventsArriveInBackBufferPixels) {
  ASSERT_NE(sdlWindow(window), nullptr);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = id;
  motion.motion.x = 450;
  motion.motion.y = 20;
  SDL_PushEvent(&motion);  // no back buffer told yet: window pixels
  Message m;
  ASSERT_TRUE(getMessage(m));
  EXPECT_EQ(m.hwnd, window);
  EXPECT_EQ(m.message, WM_MOUSEMOVE);
  EXPECT_EQ(lowSigned16(m.lParam), 450);
  EXPECT_EQ(highSigned16(m.lParam), 20);

  // 800x600 shown in 1600x600: scale 1, bars of 400 on each side.
  setBackBufferSize(window, 800, 600);
  // The bar is taken off x: 450 - 400 = 50 for the left button and 100 - 400 = -300 for the right.
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 450, 20);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 30);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 450, 20);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 450, 20);  // not reported
  m = next();
  EXPECT_EQ(m.message, WM_LBUTTONDOWN);
  EXPECT_EQ(m.wParam, MK_LBUTTON);
  EXPECT_EQ(lowSigned16(m.lParam), 50);
  m = next();
  EXPECT_EQ(m.message, WM_RBUTTONDOWN);
  // The mask holds the buttons down after the event: left is still held when right goes down, and
  // only right remains once left is released.
  EXPECT_EQ(m.wParam, MK_LBUTTON | MK_RBUTTON);
  EXPECT_EQ(lowSigned16(m.lParam), -300);  // in the bar: negative, as sent
  m = next();
  EXPECT_EQ(m.message, WM_LBUTTONUP);
  EXPECT_EQ(m.wParam, MK_RBUTTON);
  EXPECT_FALSE(peekMessage(m, true));
}

TEST_F(SdlWindowTest, WindowAndKeyEventsBecomeMessagesAndKeys) {
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event key{};
    key.type = type;
    key.key.windowID = id;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
  }
  const std::pair<UINT, WPARAM> expected[] = {
      {WM_ACTIVATEAPP, 0}, {WM_SIZE, SIZE_MINIMIZED}, {WM_SIZE, SIZE_RESTORED}, {WM_ACTIVATEAPP, 1}, {WM_CLOSE, 0}};
  for (auto [message, wParam] : expected) {
    Message m = next();
    EXPECT_EQ(m.message, message);
    EXPECT_EQ(m.wParam, wParam);
  }
  KeyEvent keys[4];
  ASSERT_EQ(readKeyEvents(window, keys, 4), 2);
  EXPECT_EQ(keys[0].scanCode, KEY_ESCAPE);
  EXPECT_TRUE(keys[0].down);
  EXPECT_FALSE(keys[1].down);
}

TEST_F(SdlWindowTest, ACloseRequestFromAnotherThreadComesAsTheCloseButtonsWmClose) {
  // A plain std::thread join serves no messages, so the request must return without waiting for
  // this thread to pump; otherwise both would hang.
  std::thread other([this] { EXPECT_TRUE(requestWindowClose(window)); });
  other.join();
  Message m = next();
  EXPECT_EQ(m.hwnd, window);
  EXPECT_EQ(m.message, WM_CLOSE);
  EXPECT_FALSE(requestWindowClose(nullptr));
  EXPECT_FALSE(requestWindowClose(desktopWindow()));  // no SDL window behind it
}

TEST_F(SdlWindowTest, ViewportsMadeAfterTheIdentityShowItsTitle) {
  EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow(window)), "viewport");
  // Four bytes a pixel for a 2 by 2 icon, 16 in all. The identity's title replaces the "viewport"
  // passed to the next createWindow.
  setViewportIdentity("Brinzel", std::vector<std::uint8_t>(2 * 2 * 4, 0xFF), 2, 2);
  HWND second = createWindow(testClass.name, "viewport", 0, WS_EX_VIEWPORT, 0, 0, 100, 100, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow(second)), "Brinzel");
  destroyWindow(second);
  setViewportIdentity("", {}, 0, 0);
  std::string why;
  EXPECT_EQ(probeVideoDriver(why), "offscreen") << why;
}

TEST_F(SdlWindowTest, LastWindowGoneShutsVideoDown) {
  EXPECT_TRUE(setWindowClientSize(window, 800, 600));
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(sdlWindow(window), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_TRUE(showWindow(window, true));
  int dw = 0;
  int dh = 0;
  EXPECT_TRUE(desktopSize(dw, dh));
  EXPECT_GT(dw, 0);
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  destroyWindow(window);
  // The old handle is used on purpose: lookups on a destroyed window must fail cleanly with null
  // or false.
  EXPECT_EQ(sdlWindow(window), nullptr);
  EXPECT_FALSE(setWindowFullScreen(window, true));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  window = nullptr;
}

// Run only by the sanitizer build's leak check (see CMakeLists.txt beside this
// file): a block of ours lost while a GL window is open must still fail the run,
// whatever is suppressed for the drivers.
[[gnu::noinline]] int* leakOfOurs() { return new int[32]; }

// The DISABLED_ prefix keeps this out of ordinary runs; it has to be asked for explicitly.
TEST_F(SdlWindowTest, DISABLED_ALeakOfOursWithAGlWindowOpenIsReported) {
  // Volatile keeps the compiler from dropping the stores. Overwriting the pointer then loses the
  // last reference to the block, which is what the leak check looks for.
  int* volatile lost = leakOfOurs();
  lost = nullptr;
  EXPECT_EQ(lost, nullptr);
}

TEST_F(SdlWindowTest, DestroyedFromAnotherThreadIsFreedByTheOwnersPump) {
  OsThread other([&] { destroyWindow(window); });
  ASSERT_TRUE(other.join(2000));  // serves its WM_DESTROY meanwhile
  EXPECT_FALSE(isWindow(window));
  Message m;
  // Only the pumping matters here, not whether a message comes out: it lets the owning thread free
  // the SDL window, after which video is down.
  peekMessage(m, true);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  window = nullptr;
}

}  // namespace

// A pad plugged in while the game runs is opened by the pump; its buttons and
// stick reach the viewport's key buffer; unplugged, it lets go of what it
// held. SDL's virtual pad stands in for a real one.
TEST_F(SdlWindowTest, APadPluggedInDrivesTheKeyBufferAndLetsGoWhenUnplugged) {
  Message m;
  // Pumps for up to 200 rounds with a 1 ms sleep between them, throwing the messages away. The
  // condition is tested once more at the end, so success in the last round still counts.
  auto pumpUntil = [&](auto done) {
    for (int i = 0; i < 200 && !done(); ++i) {
      while (peekMessage(m, true)) {
      }
      sleepMs(1);
    }
    return done();
  };
  // Real pads may be connected already, so the counts below are relative to this one.
  const int before = openPadCount();
  if (!attachVirtualPad()) GTEST_SKIP() << "no virtual pads here: " << SDL_GetError();
  ASSERT_TRUE(pumpUntil([&] { return openPadCount() == before + 1; }));
  // Empties the buffer, so that what is read later comes from the button and stick set below.
  KeyEvent keys[64];
  readKeyEvents(window, keys, 64);
  ASSERT_TRUE(setVirtualPadButton(PAD_A - PAD_BUTTON, true));
  ASSERT_TRUE(setVirtualPadAxis(PAD_AXIS_LEFT_X, -20000));
  std::vector<KeyEvent> seen;
  auto take = [&] {
    const int n = readKeyEvents(window, keys, 64);
    seen.insert(seen.end(), keys, keys + n);
  };
  // The press and the stick move may arrive in different rounds, so each check adds to what was
  // seen before.
  ASSERT_TRUE(pumpUntil([&] {
    take();
    return seen.size() >= 2u;
  }));
  bool pressed = false, pushed = false;
  for (const KeyEvent& k : seen) {
    pressed = pressed || (k.scanCode == PAD_A && k.down);
    pushed = pushed || (k.scanCode == PAD_AXIS_LEFT_X && k.value == -20000);
  }
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(pushed);
  // Forgets the press and the push, so only events from the unplugging can satisfy the checks
  // below.
  seen.clear();
  ASSERT_TRUE(detachVirtualPad());
  EXPECT_FALSE(setVirtualPadButton(0, true));
  ASSERT_TRUE(pumpUntil([&] { return openPadCount() == before; }));
  take();
  bool released = false, centred = false;
  for (const KeyEvent& k : seen) {
    released = released || (k.scanCode == PAD_A && !k.down);
    // Letting go of a stick means an event with value 0, as a release does for a button.
    centred = centred || (k.scanCode == PAD_AXIS_LEFT_X && k.value == 0);
  }
  EXPECT_TRUE(released);
  EXPECT_TRUE(centred);
}
