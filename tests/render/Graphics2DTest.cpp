/*
 * Checks the resource side of Graphics2D: creating drawables queues their loads, loadQueued() runs
 * the queue and reports progress, and unloadGroup() deletes a group with its atlas pages. A
 * listener collects the reported fractions, which cover the loads in the first half and the atlas
 * build in the second. The fixture stops the repository clock so that the number of notifications
 * does not depend on the speed of the machine. A parcel is prepared but not set, because creating
 * a drawable without one is a case of its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "RenderFixture.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/Text.h"
#include "render/Texture.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

using namespace kestrune;
using namespace platform;

namespace {

// SetUp packs this font from the host system for each test, including those that create no text.
const char* kFont = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

// Keeps the reported fractions in the order of arrival, so tests can check both their values and
// their number.
struct Progress : RepositoryListener {
  void onProgress(float f) override { seen.push_back(f); }
  std::vector<float> seen;
};

class Graphics2DTest : public ::testing::Test {
protected:
  void SetUp() override {
    rendertest::applyDefaults(device);
    graphics = std::make_unique<Graphics2D>(device);
    graphics->repository().setClock([] { return 5000u; });  // every build inside one throttle window
    graphics->addListener(&progress);
    pack = std::make_unique<Parcel>(
        rendertest::parcel({{"a.png", rendertest::solidPng(32, 32)}, {"font.pfb", rendertest::fontFile(kFont)}}));
  }
  RecordingDevice device;
  std::unique_ptr<Graphics2D> graphics;
  std::unique_ptr<Parcel> pack;
  Progress progress;
};

TEST_F(Graphics2DTest, EmptyQueueStillDeliversTheFinalOne) {
  graphics->loadQueued();
  // With nothing to load there are no steps in between, but a listener waiting for 1.0 still gets
  // it, and only once.
  EXPECT_EQ(progress.seen, (std::vector<float>{1.0f}));
}

TEST_F(Graphics2DTest, LoadsAreWeightedIntoTheFirstHalf) {
  graphics->setParcel(pack.get());
  graphics->createImage("a.png", 1);
  graphics->createFrameSet("a.png", 1, 16, 16);
  graphics->createText("font.pfb", 14, 1);
  graphics->loadQueued();
  ASSERT_EQ(progress.seen.size(), 5u);
  // The image weighs 0.9, the frame set 0.8 and the text 1.75, 3.45 in all. The running sums 0.9,
  // 1.7 and 3.45 are divided by the total and halved, which gives about 0.130, 0.246 and 0.5.
  EXPECT_FLOAT_EQ(progress.seen[0], 0.9f / 3.45f * 0.5f);
  EXPECT_FLOAT_EQ(progress.seen[1], 1.7f / 3.45f * 0.5f);
  EXPECT_FLOAT_EQ(progress.seen[2], 0.5f);
  EXPECT_FLOAT_EQ(progress.seen[3], 0.5f);  // the build's first notification
  EXPECT_FLOAT_EQ(progress.seen[4], 1.0f);
  EXPECT_EQ(graphics->queuedCount(), 0);
}

TEST_F(Graphics2DTest, AFailingLoadLeavesTheRestQueued) {
  graphics->setParcel(pack.get());
  graphics->createImage("missing.png", 1);
  graphics->createImage("a.png", 1);
  EXPECT_THROW(graphics->loadQueued(), KestruneException);
  // The failing load has left the queue and the one behind it has not run, so a later loadQueued()
  // would go on with "a.png".
  EXPECT_EQ(graphics->queuedCount(), 1);
}

TEST_F(Graphics2DTest, CreatingWithoutAParcelIsRefused) {
  struct Case {
    std::function<void()> create;
    const char* line;
  };
  // The tag in each message tells which create call threw, as the rest of the expected text is the
  // same for all four.
  for (const Case& c : {Case{[&] { graphics->createText("font.pfb", 12, 1); }, "(line 130)"},
                        Case{[&] { graphics->createTexture("a.png", true); }, "(line 151)"},
                        Case{[&] { graphics->createFrameSet("a.png", 1, 8, 8); }, "(line 235)"},
                        Case{[&] { graphics->createImage("a.png", 1); }, "(line 284)"}}) {
    try {
      c.create();
      ADD_FAILURE() << c.line;
    } catch (const KestruneException& e) {
      EXPECT_NE(e.message().find(std::string("Graphics2D ") + c.line + " : no parcel"), std::string::npos)
          << e.message();
    }
  }
  // A refused call must not leave a load in the queue.
  EXPECT_EQ(graphics->queuedCount(), 0);
}

TEST_F(Graphics2DTest, UnloadingAGroupReleasesItsPagesAndSparesTextures) {
  graphics->setParcel(pack.get());
  graphics->createImage("a.png", 2);
  graphics->createFrameSet("a.png", 3, 16, 16);
  auto* texture = graphics->createTexture("a.png", false);
  graphics->loadQueued();
  // Collects the groups that own at least one atlas page; the number of pages in each does not
  // matter.
  auto groupsOfPages = [&] {
    std::set<int> groups;
    for (const auto& page : graphics->repository().pages()) groups.insert(page.group);
    return groups;
  };
  const std::size_t pages = graphics->repository().pages().size();
  // The texture was loaded as well but adds no group here, because it has a device texture of its
  // own instead of a place on a page.
  ASSERT_EQ(groupsOfPages(), (std::set<int>{2, 3}));

  graphics->unloadGroup(7);  // nothing in it: still asks the atlas, which has nothing to free
  EXPECT_EQ(graphics->repository().pages().size(), pages);
  graphics->unloadGroup(2);
  EXPECT_EQ(graphics->groupSize(2), 0);
  EXPECT_EQ(groupsOfPages(), (std::set<int>{3}));
  EXPECT_TRUE(texture->isLoaded());
  EXPECT_NE(texture->deviceTexture(), nullptr);
}

TEST_F(Graphics2DTest, UnloadingDropsQueuedLoadsOfTheDeletedDrawables) {
  graphics->setParcel(pack.get());
  graphics->createImage("a.png", 4);
  // The image is deleted while its load is still waiting. The load must go with it, or
  // loadQueued() would work on a deleted drawable.
  graphics->unloadGroup(4);
  EXPECT_EQ(graphics->queuedCount(), 0);
  EXPECT_NO_THROW(graphics->loadQueued());
}

TEST_F(Graphics2DTest, StatisticsComeFromTheDrawBuffer) {
  graphics->setParcel(pack.get());
  Image* image = graphics->createImage("a.png", 1);
  graphics->loadQueued();
  DrawParams p;
  // Both draws use the same texture and state, so they share one flush: 2 quads, 2 * 2 triangles
  // and 2 * 4 vertices.
  image->draw(p);
  image->draw(p);
  graphics->flush();
  EXPECT_EQ(graphics->flushCount(), 1);
  EXPECT_EQ(graphics->quadCount(), 2);
  EXPECT_EQ(graphics->triangleCount(), 4);
  EXPECT_EQ(graphics->vertexCount(), 8);
  graphics->resetStatistics();
  EXPECT_EQ(graphics->quadCount(), 0);
}

}  // namespace
