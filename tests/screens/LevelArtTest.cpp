/*
 * Loads LevelArt's pictures through a Graphics2D on a recording device and checks which ones
 * arrive, in what order, in which group, size and format, and under which level. The tests hand a
 * Parcel to graphics, call load() and then read the pointers that LevelArt holds. Some read the
 * generated pack as it is; others take its entries from packEntries(), swap or remove pictures,
 * and build a new pack from the result. The fixture skips the tests when the pack has not been
 * built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/platform/RecordingDevice.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/RenderFixture.h"
#include "render/StackedTexture.h"
#include "render/Text.h"
#include "render/Texture.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"
#include "common/KestruneException.h"

using brinzel::LevelArt;
using kestrune::FrameSet;
using kestrune::Graphics2D;
using kestrune::Parcel;

namespace {

const std::string gamePack = std::string(BRINZEL_SITE_DIR) + "/games/brinzel/brinzel_game.zip";

// Every entry of the generated game pack, so single pictures can be swapped.
std::map<std::string, std::vector<unsigned char>> packEntries() {
  std::map<std::string, std::vector<unsigned char>> entries;
  Parcel pack(gamePack);
  for (const auto& [name, info] : pack.entries()) {
    auto bytes = pack.read(name);
    // Copies the bytes, so the map stays usable after pack is destroyed at the end of this
    // function.
    entries[name].assign(bytes.data(), bytes.data() + bytes.size());
  }
  return entries;
}

class LevelArtTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(gamePack)) GTEST_SKIP() << "game pack not built: " << gamePack;
    rendertest::applyDefaults(device);
    // Set after applyDefaults() so that these limits are the ones in force when Graphics2D is
    // built. The tallest frame checked below, the gradient with 1216 rows, fits within them.
    device.caps().maxTextureWidth = 2048;
    device.caps().maxTextureHeight = 2048;
    graphics = std::make_unique<Graphics2D>(device);
  }

  platform::RecordingDevice device;
  std::unique_ptr<Graphics2D> graphics;
};

TEST_F(LevelArtTest, LoadsEveryPictureOfTheGamePackInFiveBatches) {
  Parcel pack(gamePack);
  graphics->setParcel(&pack);
  LevelArt art;
  // After each batch, which batches' art has loaded (one member of each):
  // its own and every one before it, none after.
  std::vector<std::string> loadedAfter;
  // load() calls back with the batch number after each batch. The member pointers are read inside
  // the callback, at that moment, because they may still be null or point to a picture that has
  // not been loaded; both give a dot.
  art.load(*graphics, [&](int batch) {
    std::string loaded = std::to_string(batch) + ":";
    for (const kestrune::Graphics2DObject* o : std::vector<const kestrune::Graphics2DObject*>{
             art.largeFont, art.introScreen, art.backgrounds[0], art.floatShadow, art.endscreenBad})
      loaded += o && o->isLoaded() ? "x" : ".";
    loadedAfter.push_back(loaded);
  });
  // There is one string per call, so this also fixes the number of calls, their order and a
  // numbering that starts at 1. After batch 2, for example, the first two members are loaded and
  // the other three are not, which gives "2:xx...".
  EXPECT_EQ(loadedAfter, (std::vector<std::string>{"1:x....", "2:xx...", "3:xxx..", "4:xxxx.", "5:xxxxx"}));
  EXPECT_EQ(graphics->queuedCount(), 0);

  const std::vector<const kestrune::Graphics2DObject*> everything = {art.largeFont,
                                                                     art.ledFont,
                                                                     art.mediumFont,
                                                                     art.ledFontSmall,
                                                                     art.smallFont,
                                                                     art.floatShadow,
                                                                     art.introScreen,
                                                                     art.endscreenBad,
                                                                     art.endscreenGood,
                                                                     art.introOverpiece,
                                                                     art.factorySmoke,
                                                                     art.fishJump,
                                                                     art.volcanoBlast,
                                                                     art.introButton,
                                                                     art.splash,
                                                                     art.mapStroke,
                                                                     art.mapCross,
                                                                     art.torpedoTrail,
                                                                     art.diveComputer,
                                                                     art.diveAlarm,
                                                                     art.rings,
                                                                     art.fireworkLaunch,
                                                                     art.endPuff,
                                                                     art.fireworkParticle,
                                                                     art.scale,
                                                                     art.popFontSmall,
                                                                     art.popFont,
                                                                     art.submarineAnim,
                                                                     art.spikeExplosion,
                                                                     art.submarineIcon,
                                                                     art.bone,
                                                                     art.powerupSparkle,
                                                                     art.submarineSurface,
                                                                     art.bubble,
                                                                     art.sparkle,
                                                                     art.explosion,
                                                                     art.torpedo,
                                                                     art.scoreboard,
                                                                     art.heavyTorpedo,
                                                                     art.sharkShot,
                                                                     art.spikeShot,
                                                                     art.waterSkyGradient,
                                                                     art.smallButtons,
                                                                     art.timeUp,
                                                                     art.eelTextures.head,
                                                                     art.eelTextures.headOverlay,
                                                                     art.eelTextures.headTail,
                                                                     art.eelTextures.middle,
                                                                     art.eelTextures.middleOverlay,
                                                                     art.eelTextures.tail,
                                                                     art.eelTextures.tailOverlay};
  for (std::size_t i = 0; i < everything.size(); ++i) {
    // ASSERT ends the test here on a null pointer, before the next line would follow it. The index
    // in the message is the position in the list above.
    ASSERT_NE(everything[i], nullptr) << "member " << i;
    EXPECT_TRUE(everything[i]->isLoaded()) << "member " << i;
  }
  for (int i = 0; i < 5; ++i) {
    for (const kestrune::Graphics2DObject* o : std::vector<const kestrune::Graphics2DObject*>{
             art.backgrounds[i], art.swayTextures[i], art.islands[i], art.levelSigns[i]}) {
      ASSERT_NE(o, nullptr) << "list entry " << i;
      EXPECT_TRUE(o->isLoaded()) << "list entry " << i;
    }
  }
  for (const char* name : {"heavy_torpedo", "slowdown", "spike_shot", "shark_shot"}) {
    ASSERT_TRUE(art.cursors.count(name)) << name;
    EXPECT_TRUE(art.cursors.at(name)->isLoaded()) << name;
  }
  ASSERT_EQ(art.pickups.size(), 2u);
  EXPECT_EQ(art.pickups.at("vortex")->frameWidth(), 160);
  EXPECT_EQ(art.pickups.at("depthcharge")->frameWidth(), 40);
  ASSERT_EQ(art.seashells.size(), 5u);
  // The heights tell the shells apart: the list is not in file-number order, as index 1 already
  // holds seashell_3.
  EXPECT_EQ(art.seashells[1]->frameHeight(), 46);  // seashell_3
  EXPECT_EQ(art.seashells[4]->frameHeight(), 44);  // seashell_5

  // Group 6 is released after the first level's fade-in: it must hold the
  // instruction pictures and nothing the levels still draw.
  EXPECT_EQ(graphics->groupSize(LevelArt::GroupIntro), 3);
  // These are exact counts, so moving a picture from one group to another breaks two of the lines,
  // and adding one breaks a single line. Change them together with LevelArt.
  EXPECT_EQ(graphics->groupSize(LevelArt::GroupFonts), 4);
  EXPECT_EQ(graphics->groupSize(LevelArt::GroupLevel), 6);
  EXPECT_EQ(graphics->groupSize(LevelArt::GroupGameplay), 31);
  EXPECT_EQ(graphics->groupSize(LevelArt::GroupMap), 19);
  EXPECT_EQ(graphics->groupSize(LevelArt::GroupEnd), 6);

  // The swaying backgrounds load opaque; the eel ribbon and the shadow keep alpha.
  auto format = [](const kestrune::Texture* t) {
    // Level 0 is the full-size surface of the texture; its description carries the pixel format
    // that the texture was created with.
    platform::D3DSURFACE_DESC desc{};
    t->deviceTexture()->levelDesc(0, desc);
    return desc.format;
  };
  EXPECT_EQ(format(art.swayTextures[0]), platform::D3DFMT_X8R8G8B8);
  EXPECT_EQ(format(art.floatShadow), platform::D3DFMT_A8R8G8B8);
  EXPECT_EQ(format(art.eelTextures.middleOverlay), platform::D3DFMT_A8R8G8B8);

  EXPECT_EQ(art.ledFont->pixelSize(), 16);
  EXPECT_EQ(art.ledFontSmall->pixelSize(), 12);
  EXPECT_EQ(art.largeFont->pixelSize(), 26);
  // The LED digits are spaced evenly whatever the font says.
  EXPECT_EQ(art.ledFont->measure("1888", 1.0f), 44);
  // Equal advances make the width a multiple of the length: 44 is 4 * 11 and here 18 is 2 * 9,
  // although a 1 is usually narrower than an 8.
  EXPECT_EQ(art.ledFontSmall->measure("18", 1.0f), 18);
}

TEST_F(LevelArtTest, FrameSizesAndPivotsThatPlacePicturesOffCentre) {
  Parcel pack(gamePack);
  graphics->setParcel(&pack);
  LevelArt art;
  art.load(*graphics);

  struct Row {
    const char* what;
    const FrameSet* frames;
    int width, height;
    // In pixels of the frame, and float because half of an odd size is not rounded: the
    // explosion's 155 by 115 gives 77.5 and 57.5.
    float pivotX, pivotY;
  };
  // A pivot can be the corner (0, 0), the middle of the bottom edge or a point of its own. The pop
  // font's 28, 64 is half of 56 and the full height, so the frame stands on its position. The
  // sign's 170 is not half of 337, and the volcano and wreck islands share 28, 28 despite their
  // different sizes, so such values cannot be worked out from the frame.
  const Row rows[] = {
      {"small buttons", art.smallButtons, 30, 28, 0, 0},
      {"bubble", art.bubble, 40, 40, 20, 20},
      {"pop font", art.popFont, 56, 64, 28, 64},
      {"small pop font", art.popFontSmall, 28, 32, 14, 32},
      {"torpedo trail", art.torpedoTrail, 80, 160, 40, 0},
      {"dive computer", art.diveComputer, 133, 127, 0, 0},
      {"gradient", art.waterSkyGradient, 32, 1216, 0, 600},
      {"fish", art.fishJump, 126, 28, 63, 28},
      {"splash", art.splash, 150, 112, 75, 112},
      {"sign", art.levelSigns[2], 337, 346, 170, 328},
      {"surfacing", art.submarineSurface, 270, 270, 135, 135},
      {"scoreboard", art.scoreboard, 500, 438, 0, 0},
      {"volcano island", art.islands[3], 76, 62, 28, 28},
      {"wreck island", art.islands[4], 70, 48, 28, 28},
      {"map stroke", art.mapStroke, 8, 14, 3, 7},
      {"rings", art.rings, 236, 64, 118, 64},
      {"launch", art.fireworkLaunch, 80, 116, 0, 0},
      {"puff", art.endPuff, 110, 196, 0, 0},
      // Centred ones take half the frame.
      {"explosion", art.explosion, 155, 115, 77.5f, 57.5f},
      {"temple island", art.islands[1], 60, 54, 30, 27},
      {"time up", art.timeUp, 200, 200, 100, 100},
  };
  for (const Row& r : rows) {
    ASSERT_NE(r.frames, nullptr) << r.what;
    EXPECT_EQ(r.frames->frameWidth(), r.width) << r.what;
    EXPECT_EQ(r.frames->frameHeight(), r.height) << r.what;
    EXPECT_FLOAT_EQ(r.frames->pivotXValue(), r.pivotX) << r.what;
    EXPECT_FLOAT_EQ(r.frames->pivotYValue(), r.pivotY) << r.what;
  }
}

TEST_F(LevelArtTest, ListsFollowTheLevelsAndTheMap) {
  // Each swapped picture gets a width of its own, so the lists' order shows.
  auto entries = packEntries();
  const char* backgrounds[] = {"background_01.jpg", "background_02.jpg", "background_03.jpg", "background_04.jpg",
                               "background_05.jpg"};
  const char* sways[] = {"background_01_sway.jpg", "background_02_sway.jpg", "background_03_sway.jpg",
                         "background_04_sway.jpg", "background_05_sway.jpg"};
  const char* islands[] = {"island_factory.jpg", "island_temple.jpg", "island_tropical.jpg", "island_volcano.jpg",
                           "island_wreck.jpg"};
  for (int n = 1; n <= 5; ++n) {
    // Width 100 + n names the file: background_03.jpg becomes 103 wide. The bytes are PNG under a
    // .jpg name, so this also relies on the loader going by content and not by extension.
    entries[backgrounds[n - 1]] = rendertest::solidPng(100 + n, 20);
    entries[sways[n - 1]] = rendertest::solidPng(200 + n, 20);
    // Islands: n frames side by side of their own frame size.
    const int frameWidths[] = {57, 60, 57, 76, 70};
    const int frameHeights[] = {57, 54, 57, 62, 48};
    // Makes n frames of the island's own size: the volcano, with n = 4, is 76 * 4 = 304 wide,
    // which is cut into 304 / 76 = 4 frames.
    entries[islands[n - 1]] = rendertest::solidPng(frameWidths[n - 1] * n, frameHeights[n - 1]);
    std::string alpha = islands[n - 1];
    // Replaces the last four characters, so island_wreck.jpg gives island_wreck_alpha.png. That
    // picture belongs to the one just swapped out, so it goes too; erasing a key that is not there
    // does nothing.
    entries.erase(alpha.replace(alpha.size() - 4, 4, "_alpha.png"));
  }
  Parcel pack = rendertest::parcel(entries);
  graphics->setParcel(&pack);
  LevelArt art;
  art.load(*graphics);

  // Level 1 is "_05", 2 "_01", 3 "_03", 4 "_02", 5 "_04"; the islands keep map order.
  const int levelToFile[] = {5, 1, 3, 2, 4};
  for (int level = 1; level <= 5; ++level) {
    // Level 1 uses file 5, so 105 is expected here and 205 for the sway texture; level 4 uses file
    // 2, giving 102 and 202.
    EXPECT_EQ(art.backgrounds[level - 1]->width(), 100 + levelToFile[level - 1]) << "level " << level;
    platform::D3DSURFACE_DESC desc{};
    // The width is read from the device's surface. It matches only if the texture keeps the
    // picture's own width, without rounding up to a power of two.
    ASSERT_EQ(art.swayTextures[level - 1]->deviceTexture()->levelDesc(0, desc), platform::D3D_OK);
    EXPECT_EQ(static_cast<int>(desc.width), 200 + levelToFile[level - 1]) << "level " << level;
  }
  // Island i was given i + 1 frames, so a swap of two entries would show.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(art.islands[i]->frameCount(), i + 1) << "island " << i;
}

TEST_F(LevelArtTest, MissingPictureStopsTheLoad) {
  auto entries = packEntries();
  // Everything else stays in the pack, so this one missing entry must be enough to make load()
  // throw. The eel's overlay patterns, tested below, may be absent instead.
  entries.erase("time_up.jpg");
  Parcel pack = rendertest::parcel(entries);
  graphics->setParcel(&pack);
  LevelArt art;
  EXPECT_THROW(art.load(*graphics), kestrune::KestruneException);
}

// The eel's stacked texture holds the colour-blind mode's overlays after its
// seven parts; a pack without them, or without one of them, still plays,
// with the seven alone.
TEST_F(LevelArtTest, TheEelStackHoldsThePatternsWhereThePackHasThem) {
  auto full = packEntries();
  auto none = full;
  auto some = full;
  // erase() invalidates the iterator it is given and returns the next one, so the step to the next
  // entry is in the loop's body and not in its header.
  for (auto it = none.begin(); it != none.end();)
    it = it->first.find("_overlay_p") != std::string::npos ? none.erase(it) : std::next(it);
  some.erase("moray_tex_tail_overlay_p4.jpg");
  const struct {
    const char* name;
    std::map<std::string, std::vector<unsigned char>>* entries;
    // Expected size of the stack: 22 is the 7 parts plus 15 overlays. With one overlay missing it
    // is 7 and not 21, because the overlays go in together or not at all.
    std::size_t parts;
  } cases[] = {{"all", &full, 22}, {"none", &none, 7}, {"one missing", &some, 7}};
  for (const auto& c : cases) {
    Parcel pack = rendertest::parcel(*c.entries);
    graphics->setParcel(&pack);
    LevelArt art;
    art.load(*graphics);
    ASSERT_NE(art.eelTextures.stack, nullptr) << c.name;
    EXPECT_TRUE(art.eelTextures.stack->isLoaded()) << c.name;
    EXPECT_EQ(art.eelTextures.stack->parts(), c.parts) << c.name;
  }
}

TEST_F(LevelArtTest, GameplayViewUsesTheSamePictures) {
  Parcel pack(gamePack);
  graphics->setParcel(&pack);
  LevelArt art;
  art.load(*graphics);
  const brinzel::GameplayArt view = art.gameplayArt();
  // Compares addresses, not contents: the view has to point to the very same objects. Its fields
  // do not share their names with the members they come from, such as submarine with submarineIcon
  // and cursorShark with the key shark_shot, so a mix-up would show here.
  EXPECT_EQ(view.submarine, art.submarineIcon);
  EXPECT_EQ(view.cursorShark, art.cursors.at("shark_shot"));
  EXPECT_EQ(view.cursorSlowdown, art.cursors.at("slowdown"));
  EXPECT_EQ(view.vortex, art.pickups.at("vortex"));
  EXPECT_EQ(view.depthCharge, art.pickups.at("depthcharge"));
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(view.seashells[i], art.seashells[i]);
  EXPECT_EQ(view.eel.headTail, art.eelTextures.headTail);
  EXPECT_EQ(view.eel.tailOverlay, art.eelTextures.tailOverlay);
}

}  // namespace
