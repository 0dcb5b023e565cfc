/*
 * Opens a Viewport on an SDL window with a recording Direct3D behind it, and checks mode switches,
 * message forwarding and the refusal of unusable adapters. The recorder passes its device out
 * through a pointer, which lets the tests inspect the parameters of creation and resets. Tests
 * that need a window skip themselves where none can be opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "kestrune/platform/RecordingDevice.h"
#include "kestrune/platform/SdlWindow.h"
#include "render/Viewport.h"
#include "common/KestruneException.h"
#include "system/WindowProcHandler.h"
#include "support/RecordingDirect3D.h"

using namespace kestrune;
using namespace platform;

namespace {

using testsupport::RecordingDirect3D;

struct Handler : WindowProcHandler {
  LRESULT handleMessage(HWND, UINT message, WPARAM, LPARAM) override {
    last = message;
    // A recognisable result, so the test can tell that it travels back to the sender.
    return 42;
  }
  UINT last = 0;
};

class ViewportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto d3d = std::make_unique<RecordingDirect3D>();
    d3d->last = &device;
    // The raw pointer is taken before the move; from then on the viewport owns the object and has
    // to outlive its use.
    direct3D = d3d.get();
    viewport = std::make_unique<Viewport>(std::move(d3d));
    viewport->setWindowedSize(736, 584);
    viewport->setHandler(&handler);
    // Has to come before open: a viewport opened with stretching refuses the change.
    viewport->disableStretch();
    try {
      viewport->open();
    } catch (const KestruneException& e) {
      // A skip in SetUp keeps the test body from running, so the bodies can use device without a
      // null check.
      GTEST_SKIP() << "no viewport window here: " << e.message();
    }
  }
  RecordingDirect3D* direct3D = nullptr;
  RecordingDevice* device = nullptr;
  // Declared before viewport, so that it is still alive while the viewport holding its address is
  // destroyed.
  Handler handler;
  std::unique_ptr<Viewport> viewport;
};

TEST_F(ViewportTest, SwitchingModesKeepsWindowAndDeviceAndResets) {
  const HWND window = viewport->window();
  Device* first = viewport->device();
  EXPECT_EQ(viewport->width(), 736);
  EXPECT_EQ(direct3D->createdWith.backBufferWidth, 736u);
  EXPECT_TRUE(direct3D->createdWith.windowed);

  viewport->setFullScreen(true);
  viewport->open();
  // Full screen uses 800 x 600, not the windowed size of 736 x 584.
  EXPECT_EQ(device->lastReset().backBufferWidth, 800u);
  EXPECT_EQ(device->lastReset().backBufferHeight, 600u);
  EXPECT_FALSE(device->lastReset().windowed);
  viewport->setFullScreen(false);
  viewport->open();
  EXPECT_EQ(viewport->window(), window);
  EXPECT_EQ(viewport->device(), first);
  // Opening an already open viewport resets its device and creates no second one: two more calls
  // to open, two resets.
  EXPECT_EQ(direct3D->created, 1);
  EXPECT_EQ(device->countOf("reset"), 2);
  EXPECT_EQ(device->lastReset().backBufferWidth, 736u);

  viewport->open();  // no change of mode: the same parameters again
  EXPECT_EQ(device->countOf("reset"), 3);
  EXPECT_EQ(device->lastReset().backBufferHeight, 584u);
}

TEST_F(ViewportTest, ForwardsMessagesToTheHandler) {
  EXPECT_EQ(sendMessage(viewport->window(), WM_USER + 7, 0, 0), 42);
  EXPECT_EQ(handler.last, WM_USER + 7);
}

TEST(Viewport, StretchCannotBeTurnedOffOnceOpenWithIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  RecordingDevice* device = nullptr;
  auto d3d = std::make_unique<RecordingDirect3D>();
  d3d->last = &device;
  Viewport v(std::move(d3d));
  v.setWindowedSize(320, 200);
  try {
    v.open();
  } catch (const KestruneException& e) {
    GTEST_SKIP() << e.message();
  }
  try {
    v.disableStretch();
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("cannot change stretch-mode on opened viewport"), std::string::npos);
  }
}

TEST(Viewport, RefusesBrokenAdapters) {
  EXPECT_THROW(Viewport(std::unique_ptr<Direct3D>()), KestruneException);
  auto d3d = std::make_unique<RecordingDirect3D>();
  d3d->modeResult = E_FAIL;
  try {
    Viewport v(std::move(d3d));
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("get display mode fail"), std::string::npos);
  }
}

}  // namespace
