// Frames drawn through a recording device: the order of a normal frame and
// what a lost, unreset or failing device does to it.
#include <algorithm>

#include "AppFixture.h"

using namespace kestrune;
using Names = std::vector<std::string>;

namespace {

// Marks in the device's record where the screen drew.
struct DrawingState : LoggingState {
  platform::RecordingDevice** device;
  DrawingState(IGame* app, int index, Log& log, platform::RecordingDevice** device)
      : LoggingState(app, index, log), device(device) {}
  void render(int, float) override {
    platform::D3DDISPLAYMODE mode;
    (*device)->getDisplayMode(mode);
  }
};

struct Frames : AppFixture {
  std::unique_ptr<App> app;

  void SetUp() override {
    AppOptions o = options(true);
    o.makeState = [this](IGame* game, int index) { return std::make_unique<DrawingState>(game, index, log, &device); };
    app = make(std::move(o));
    ASSERT_TRUE(app->waitForSetUp(5000));
    if (device == nullptr) GTEST_SKIP() << "no viewport window here: " << app->failure();
  }

  // The game is not started, so its thread leaves the device to us.
  Names frame() {
    device->clearRecord();
    app->render(3, 0.5f);
    Names names = device->callNames();
    std::replace(names.begin(), names.end(), std::string("getDisplayMode"), std::string("screen"));
    return names;
  }
  static bool has(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

// Whether want appears in names in this order, other calls in between.
bool inOrder(const Names& names, const Names& want) {
  auto at = names.begin();
  for (const std::string& name : want) {
    at = std::find(at, names.end(), name);
    if (at == names.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace

TEST_F(Frames, AFrameClearsDrawsTheScreenUnbindsAndPresents) {
  const Names names = frame();
  EXPECT_TRUE(inOrder(names, {"testCooperativeLevel", "beginScene", "clear", "screen", "endScene", "setTexture",
                              "setStreamSource", "present"}))
      << ::testing::PrintToString(names);
  EXPECT_EQ(device->callsNamed("clear").at(0).text(), "clear(0, 3, 0xFF000000, 1.000000, 0)");
  EXPECT_EQ(device->callsNamed("setTexture").back().text(), "setTexture(0, null)");
  EXPECT_EQ(device->callsNamed("setStreamSource").back().text(), "setStreamSource(0, null, 0)");
}

TEST_F(Frames, ALostOrFailingDeviceSkipsTheFrame) {
  struct Case {
    platform::HRESULT level;
    bool resets;
  } cases[] = {
      {platform::D3DERR_DEVICENOTRESET, true},
      {platform::D3DERR_DEVICELOST, false},  // waits instead
      {platform::E_FAIL, false},             // "rendering error"
  };
  for (const Case& c : cases) {
    device->setCooperativeLevel(c.level);
    const Names names = frame();
    EXPECT_EQ(has(names, "reset"), c.resets) << c.level;
    EXPECT_FALSE(has(names, "beginScene")) << c.level;
    EXPECT_FALSE(has(names, "present")) << c.level;
    if (c.resets) {
      // A reset forgets the device's states; the game's defaults come back.
      EXPECT_EQ(device->renderState(platform::D3DRS_ALPHABLENDENABLE), 1u);
      EXPECT_EQ(device->renderState(platform::D3DRS_LIGHTING), 0u);
    }
  }
  device->setCooperativeLevel(platform::D3D_OK);
  EXPECT_TRUE(has(frame(), "present"));
}

TEST_F(Frames, AFailedBeginSceneStillPresents) {
  device->failNext("beginScene", platform::E_FAIL);
  const Names names = frame();
  EXPECT_FALSE(has(names, "clear"));
  EXPECT_FALSE(has(names, "screen"));
  EXPECT_TRUE(inOrder(names, {"setTexture", "setStreamSource", "present"})) << ::testing::PrintToString(names);
}

TEST_F(Frames, NothingIsDrawnWhileInactive) {
  app->handleMessage(app->getWindow(), platform::WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(frame().empty());
  app->handleMessage(app->getWindow(), platform::WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(has(frame(), "present"));
}
