// The eels drawn for real on the GL device with the game pack's ribbon
// textures: an eel in one call (all parts stacked in one texture, its
// colours and then its overlay as one triangle list) must give the very
// pixels of one call per part and layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gameplay/GameplayFixture.h"
#include "gameplay/draw/DeviceEelRenderer.h"
#include "kestrune/platform/DeviceStatistics.h"
#include "kestrune/platform/FrameCapture.h"
#include "kestrune/platform/Picture.h"
#include "render/Graphics2D.h"
#include "render/RenderFixture.h"
#include "render/StackedTexture.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"

using namespace brinzel;

namespace {

const std::string gamePack = std::string(BRINZEL_SITE_DIR) + "/games/brinzel/brinzel_game.zip";

struct EelLayers : ::testing::Test {
  static constexpr int kWidth = 736;
  static constexpr int kHeight = 584;
  platform::HWND window = nullptr;
  std::unique_ptr<platform::Device> device;

  void SetUp() override {
    if (!std::filesystem::exists(gamePack)) GTEST_SKIP() << "game pack not built";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(platform::registerClass(platform::WindowClass{"EelLayerViewport", nullptr, 0}));
    window = platform::createWindow("EelLayerViewport", "eels", platform::WS_POPUP | platform::WS_VISIBLE,
                                    platform::WS_EX_VIEWPORT, 0, 0, kWidth, kHeight, nullptr);
    if (window == nullptr) GTEST_SKIP() << "no viewport window";
    platform::D3DPRESENT_PARAMETERS params;
    params.backBufferWidth = kWidth;
    params.backBufferHeight = kHeight;
    device = platform::createGlDevice(window, params);
    if (!device) GTEST_SKIP() << "no GL 3.3 context";
    rendertest::applyDefaults(*device);
    device->setTransform(platform::D3DTS_PROJECTION, platform::matrixOrthoOffCenterLH(0, kWidth, kHeight, 0, 0, 1));
  }
  void TearDown() override {
    device.reset();
    if (window != nullptr) platform::destroyWindow(window);
    platform::unregisterClass("EelLayerViewport");
  }

  platform::DecodedPicture frame(const std::string& name) {
    const std::string path = testing::TempDir() + name + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(platform::requestFrameCapture(*device, path));
    EXPECT_EQ(device->present(), platform::D3D_OK);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return platform::decodePicture(bytes.data(), bytes.size(), platform::D3DFMT_A8R8G8B8);
  }
  std::uint64_t drawCalls() {
    platform::DeviceStatistics statistics;
    EXPECT_TRUE(platform::deviceStatistics(*device, statistics));
    return statistics.drawCalls;
  }
};

}  // namespace

TEST_F(EelLayers, OneCallPerEelDrawsThePixelsOfOneCallPerPart) {
  kestrune::Graphics2D graphics(*device);
  kestrune::Parcel parcel(gamePack);
  graphics.setParcel(&parcel);
  LevelArt art;
  art.load(graphics);
  const GameplayArt::EelTextures textures = art.gameplayArt().eel;
  ASSERT_NE(textures.stack, nullptr);
  ASSERT_NE(textures.stack->deviceTexture(), nullptr);

  // Eels of one, two, three and seven segments, crossing one another and
  // bending, caught between two steps.
  test::GameplayFixture field;
  field.add(2, 3, EelDirection::Right, 1);
  field.add(3, 5, EelDirection::Right, 2);
  field.add(10, 1, EelDirection::Down, 3, 7);
  field.add(1, 9, EelDirection::Right, 7, 3);
  for (int i = 0; i < 9; ++i) field.tick();
  DeviceEelRenderer renderer(*device, graphics, textures);

  platform::DecodedPicture pictures[2];
  std::uint64_t calls[2];
  for (int stacked = 0; stacked < 2; ++stacked) {
    renderer.useStacks(stacked == 1);
    device->clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    const std::uint64_t before = drawCalls();
    renderer.begin();
    for (Eel* eel : field.eels.eelList()) renderer.render(*eel, field.eels.ticks(), 0.4f);
    pictures[stacked] = frame("eel_layers_");
    calls[stacked] = drawCalls() - before;  // the device draws a frame as it is presented
    ASSERT_TRUE(pictures[stacked].ok) << pictures[stacked].error;
  }
  EXPECT_EQ(calls[1], static_cast<std::uint64_t>(field.eels.eelCount()));
  EXPECT_GT(calls[0], calls[1]);
  ASSERT_EQ(pictures[0].pixels.size(), pictures[1].pixels.size());
  std::size_t differing = 0;
  std::size_t drawn = 0;
  for (std::size_t i = 0; i + 3 < pictures[0].pixels.size(); i += 4) {
    if (std::memcmp(&pictures[0].pixels[i], &pictures[1].pixels[i], 3) != 0) ++differing;
    std::uint32_t p;
    std::memcpy(&p, &pictures[0].pixels[i], 4);
    if ((p & 0xFFFFFF) != 0x203040) ++drawn;
  }
  EXPECT_GT(drawn, 5000u);  // the eels are really there
  EXPECT_EQ(differing, 0u);
}
