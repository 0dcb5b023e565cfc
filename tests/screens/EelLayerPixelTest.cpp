// The eels drawn for real on the GL device with the game pack's ribbon
// textures: the eels in one call (all parts stacked in one texture, each
// eel's colours and then its overlay as one triangle list, eel after eel)
// must give the very pixels of one call per eel and of one call per part
// and layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gameplay/EelMesh.h"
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

  // One way of drawing a field's eels: which of them go per part (by their
  // place in the list), whether the pass ends after each eel, and the order
  // (list order when empty).
  struct Way {
    const char* name;
    std::vector<bool> perPart;
    bool endEach = false;
    std::vector<std::size_t> order;
  };
  // The frame of one eel pass over a cleared back buffer, and its draw calls.
  platform::DecodedPicture draw(DeviceEelRenderer& renderer, const test::GameplayFixture& field, const Way& way,
                                std::uint64_t& calls) {
    const std::vector<Eel*> eels = field.eels.eelList();
    std::vector<std::size_t> order = way.order;
    if (order.empty())
      for (std::size_t at = 0; at < eels.size(); ++at) order.push_back(at);
    device->clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, background, 1.0f, 0);
    const std::uint64_t before = drawCalls();
    renderer.begin();
    for (std::size_t at : order) {
      renderer.useStacks(at >= way.perPart.size() || !way.perPart[at]);
      renderer.render(*eels[at], field.eels.ticks(), 0.4f);
      if (way.endEach) renderer.end();
    }
    renderer.end();
    platform::DecodedPicture picture = frame("eel_layers_");
    calls = drawCalls() - before;  // the device draws a frame as it is presented
    EXPECT_TRUE(picture.ok) << way.name << ": " << picture.error;
    return picture;
  }
  static constexpr platform::D3DCOLOR background = 0xFF203040;
};

// The game pack's eel art and a renderer on it.
struct EelArt {
  explicit EelArt(platform::Device& device) : graphics(device), parcel(gamePack) {
    graphics.setParcel(&parcel);
    art.load(graphics);
    renderer = std::make_unique<DeviceEelRenderer>(device, graphics, art.gameplayArt().eel);
  }
  bool stacked() const {
    const kestrune::StackedTexture* stack = art.gameplayArt().eel.stack;
    return stack != nullptr && stack->deviceTexture() != nullptr;
  }
  kestrune::Graphics2D graphics;
  kestrune::Parcel parcel;
  LevelArt art;
  std::unique_ptr<DeviceEelRenderer> renderer;
};

// Pixels whose colour differs, and pixels of the first picture that are not
// the background.
struct Comparison {
  std::size_t differing = 0;
  std::size_t drawn = 0;
};
Comparison compare(const platform::DecodedPicture& a, const platform::DecodedPicture& b) {
  Comparison c;
  EXPECT_EQ(a.pixels.size(), b.pixels.size());
  for (std::size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4) {
    if (std::memcmp(&a.pixels[i], &b.pixels[i], 3) != 0) ++c.differing;
    std::uint32_t p;
    std::memcpy(&p, &a.pixels[i], 4);
    if ((p & 0xFFFFFF) != (EelLayers::background & 0xFFFFFF)) ++c.drawn;
  }
  return c;
}

// Parts drawn for an eel drawn per part: its strips of both layers.
std::uint64_t partsOf(const Eel& eel, int ticks) {
  EelMesh mesh;
  mesh.build(eel, ticks, 0.4f);
  return mesh.colourDraws().size() + mesh.overlayDraws().size();
}

}  // namespace

TEST_F(EelLayers, OneCallForAllEelsDrawsThePixelsOfOneCallPerEelAndPerPart) {
  EelArt art(*device);
  ASSERT_TRUE(art.stacked());
  // Eels of one, two, three and seven segments, crossing one another and
  // bending, caught between two steps.
  test::GameplayFixture field;
  field.add(2, 3, EelDirection::Right, 1);
  field.add(3, 5, EelDirection::Right, 2);
  field.add(10, 1, EelDirection::Down, 3, 7);
  field.add(1, 9, EelDirection::Right, 7, 3);
  for (int i = 0; i < 9; ++i) field.tick();
  const std::size_t eels = 4;
  ASSERT_EQ(field.eels.eelCount(), static_cast<int>(eels));

  std::uint64_t partCalls = 0;
  const platform::DecodedPicture perPart =
      draw(*art.renderer, field, {"per part", std::vector<bool>(eels, true)}, partCalls);
  ASSERT_TRUE(perPart.ok);
  EXPECT_GT(compare(perPart, perPart).drawn, 5000u);  // the eels are really there
  EXPECT_GT(partCalls, 2 * eels);
  struct Case {
    Way way;
    std::uint64_t calls;
  };
  for (const Case& c : {Case{{"one call per eel", {}, true}, eels}, Case{{"one call for all"}, 1}}) {
    std::uint64_t calls = 0;
    const platform::DecodedPicture picture = draw(*art.renderer, field, c.way, calls);
    EXPECT_EQ(calls, c.calls) << c.way.name;
    EXPECT_EQ(compare(perPart, picture).differing, 0u) << c.way.name;
  }
  // The eels overlap: the other order shows.
  std::uint64_t calls = 0;
  EXPECT_GT(compare(perPart, draw(*art.renderer, field, {"in reverse", {}, false, {3, 2, 1, 0}}, calls)).differing, 0u);
}

// An eel that is drawn per part between stacked ones first has the eels
// before it drawn, and the ones after it go in a call of their own. The
// reference is the same eels in a call each: against a call per part, one
// pixel of this scene is one step off in one channel, where sampling the
// stack rounds differently from sampling the part's own texture.
TEST_F(EelLayers, AnEelDrawnPerPartKeepsItsPlaceAmongOneCallEels) {
  EelArt art(*device);
  ASSERT_TRUE(art.stacked());
  // The third lies over the second and under the fourth.
  test::GameplayFixture field;
  field.add(2, 3, EelDirection::Right, 1);
  field.add(3, 5, EelDirection::Right, 2);
  field.add(2, 6, EelDirection::Right, 3, 7);
  field.add(1, 7, EelDirection::Right, 7, 3);
  field.add(10, 1, EelDirection::Down, 3, 5);
  for (int i = 0; i < 9; ++i) field.tick();
  ASSERT_EQ(field.eels.eelCount(), 5);
  const std::vector<bool> third{false, false, true, false, false};
  const std::uint64_t parts = partsOf(*field.eels.eelList()[2], field.eels.ticks());

  std::uint64_t calls = 0;
  const platform::DecodedPicture perEel = draw(*art.renderer, field, {"one call per eel", third, true}, calls);
  ASSERT_TRUE(perEel.ok);
  EXPECT_EQ(calls, 4 + parts);
  EXPECT_GT(compare(perEel, perEel).drawn, 5000u);
  const platform::DecodedPicture together = draw(*art.renderer, field, {"one pass", third}, calls);
  EXPECT_EQ(calls, 1 + parts + 1);
  EXPECT_EQ(compare(perEel, together).differing, 0u);

  // Where the third would go in a wrong order, pixels change: before the
  // eels before it, or after the one after it.
  for (const Way& wrong : {Way{"third first", third, false, {2, 0, 1, 3, 4}},
                           Way{"third after the fourth", third, false, {0, 1, 3, 2, 4}}})
    EXPECT_GT(compare(perEel, draw(*art.renderer, field, wrong, calls)).differing, 0u) << wrong.name;
}
