// A batch's sheets and images are cut into atlas bitmaps on the prefetch
// workers; the atlas must come out as the loads cutting for themselves
// make it, bitmap for bitmap and pixel for pixel, errors included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/MD5Digest.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

using namespace kestrune;
using namespace platform;

namespace {

// Visible blobs on a transparent ground, so tight boxes and the bleed differ
// from frame to frame.
std::uint32_t blobs(int x, int y) {
  const unsigned h = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
  if (((x / 9) + (y / 7)) % 3 != 0) return 0;
  return (h & 0x00FFFFFFu) | ((h >> 24 | 0x10u) << 24);
}

struct Sheet {
  std::string name;
  int frameWidth;
  int frameHeight;  // 0: an image
  bool alpha;
};

class BatchCutTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Small textures: frames wider than 1,022 are tiled.
    for (RecordingDevice* d : {&batched, &direct}) {
      rendertest::applyDefaults(*d);
      d->caps().maxTextureWidth = 1024;
      d->caps().maxTextureHeight = 1024;
    }
    pack = std::make_unique<Parcel>(rendertest::parcel({
        {"edges.png", rendertest::png(100, 70, blobs)},  // frames cut off at the right and bottom
        {"lit.png", rendertest::png(64, 32, [](int x, int y) { return 0xFF000000u | (x * 4u << 16) | y * 8u; })},
        {"lit_alpha.png", rendertest::png(64, 32, [](int x, int) { return x < 20 ? 0xFF000000u : 0xFFFFFFFFu; })},
        {"wide.png", rendertest::png(2100, 60, blobs)},                                                  // tiled frames
        {"big.png", rendertest::png(520, 520, [](int x, int y) { return blobs(x, y) | 0x01000000u; })},  // in pieces
        {"tiny.png", rendertest::png(10, 10, blobs)},
        {"bomb.png", std::vector<unsigned char>(1 << 20, 0)},  // the parcel refuses to inflate it
    }));
  }

  std::pair<std::string, std::string> errorsOf(const char* before, int beforeSide, const char* failing, int side,
                                               const char* after);

  // The same sheets loaded by a batch and by loads of their own.
  void loadBoth(const std::vector<Sheet>& sheets) {
    graphics = std::make_unique<Graphics2D>(batched);
    graphics->setParcel(pack.get());
    repository = std::make_unique<TextureRepository>(direct);
    for (const Sheet& s : sheets) {
      if (s.frameHeight == 0) {
        graphics->createImage(s.name, 1)->setAlpha(s.alpha);
        auto image = std::make_unique<Image>(s.name, pack.get(), 1, direct, *repository, nullptr);
        image->setAlpha(s.alpha);
        images.push_back(std::move(image));
      } else {
        graphics->createFrameSet(s.name, 1, s.frameWidth, s.frameHeight)->setAlpha(s.alpha);
        auto frames =
            std::make_unique<FrameSet>(s.name, pack.get(), 1, s.frameWidth, s.frameHeight, direct, *repository);
        frames->setAlpha(s.alpha);
        frameSets.push_back(std::move(frames));
      }
    }
    graphics->loadQueued();
    for (auto& image : images) image->load();
    for (auto& frames : frameSets) frames->load();
    repository->build();
  }

  // Every bitmap's quad and its page's pixels.
  static std::string atlas(TextureRepository& repo, RecordingDevice& device) {
    std::string out;
    std::vector<platform::Texture*> pages;  // in the order the bitmaps reach them
    for (int id = 1; id <= repo.lastBitmapId(); ++id) {
      const Quad& q = repo.quadFor(id);
      auto found = std::find(pages.begin(), pages.end(), q.texture);
      const auto page = found - pages.begin();
      if (found == pages.end()) pages.push_back(q.texture);
      out += std::to_string(id) + "@" + std::to_string(page) + (q.alpha ? "a" : "o");
      for (const Vertex& v : q.vertices)
        for (float f : {v.x, v.y, v.u, v.v}) out += " " + std::to_string(f);
      out += "\n";
    }
    for (std::size_t page = 0; page < pages.size(); ++page) {
      const auto bytes = device.contents(pages[page]);
      out += "page " + std::to_string(page) + " " + MD5Digest::hex(bytes.data(), bytes.size()) + "\n";
    }
    return out;
  }

  RecordingDevice batched;
  RecordingDevice direct;
  std::unique_ptr<Parcel> pack;
  std::unique_ptr<Graphics2D> graphics;
  std::unique_ptr<TextureRepository> repository;
  std::vector<std::unique_ptr<Image>> images;
  std::vector<std::unique_ptr<FrameSet>> frameSets;
};

}  // namespace

// Images first in both, then the sheets, as loadBoth loads them directly.
TEST_F(BatchCutTest, TheBatchMakesTheAtlasTheLoadsMakeOnTheirOwn) {
  loadBoth({{"big.png", 0, 0, false},
            {"lit.png", 0, 0, true},
            {"edges.png", 30, 30, true},
            {"lit.png", 16, 16, true},
            {"wide.png", 1050, 60, true},
            {"edges.png", 25, 35, false}});
  ASSERT_GT(repository->lastBitmapId(), 20);
  EXPECT_TRUE(frameSets[2]->isTiled());
  EXPECT_EQ(graphics->repository().lastBitmapId(), repository->lastBitmapId());
  EXPECT_EQ(atlas(graphics->repository(), batched), atlas(*repository, direct));
}

// The error of a batch of three frame sets whose middle one fails, and the
// error that one gives loaded on its own.
std::pair<std::string, std::string> BatchCutTest::errorsOf(const char* before, int beforeSide, const char* failing,
                                                           int side, const char* after) {
  graphics = std::make_unique<Graphics2D>(batched);
  graphics->setParcel(pack.get());
  graphics->createFrameSet(before, 1, beforeSide, beforeSide);
  graphics->createFrameSet(failing, 1, side, side);
  graphics->createFrameSet(after, 1, 50, 50);
  std::string batchError, ownError;
  try {
    graphics->loadQueued();
  } catch (const KestruneException& e) {
    batchError = e.message();
  }
  TextureRepository own(direct);
  FrameSet alone(failing, pack.get(), 1, side, side, direct, own);
  try {
    alone.load();
  } catch (const KestruneException& e) {
    ownError = e.message();
  }
  return {batchError, ownError};
}

// A sheet the workers cannot cut is cut by its load, which reports what a
// load on its own reports; the batch's workers are stopped with it.
TEST_F(BatchCutTest, ASheetThatCannotBeCutFailsAsItsOwnLoadDoes) {
  const auto [batchError, ownError] = errorsOf("big.png", 40, "tiny.png", 30, "wide.png");
  EXPECT_NE(ownError.find("smaller than its frames"), std::string::npos) << ownError;
  EXPECT_EQ(batchError, ownError);
  EXPECT_EQ(graphics->queuedCount(), 1);  // the sheet after it is still queued
  graphics->loadQueued();
  EXPECT_EQ(graphics->queuedCount(), 0);
}

// A picture the parcel will not give fails its own load, after the loads
// before it, as it does without workers.
TEST_F(BatchCutTest, APictureThatCannotBeReadFailsItsOwnLoad) {
  const auto [batchError, ownError] = errorsOf("edges.png", 30, "bomb.png", 8, "wide.png");
  EXPECT_NE(ownError.find("compression ratio"), std::string::npos) << ownError;
  EXPECT_EQ(batchError, ownError);
  EXPECT_EQ(graphics->queuedCount(), 1);
}

// Batches ended in one queue are built one by one, as a loadQueued after
// each makes them (a build per batch packs otherwise than one for all),
// while the workers decode ahead across them; each batch is reported once
// it is built, and a batch of a failed load is still queued afterwards.
TEST_F(BatchCutTest, BatchesInOneQueueBuildAsLoadsOfTheirOwn) {
  const std::vector<std::vector<Sheet>> batches = {{{"edges.png", 30, 30, true}, {"big.png", 0, 0, false}},
                                                   {{"lit.png", 16, 16, true}, {"tiny.png", 0, 0, true}},
                                                   {{"wide.png", 1050, 60, true}, {"edges.png", 25, 35, false}}};
  auto create = [](Graphics2D& g, const Sheet& s) {
    if (s.frameHeight == 0) g.createImage(s.name, 1)->setAlpha(s.alpha);
    else g.createFrameSet(s.name, 1, s.frameWidth, s.frameHeight)->setAlpha(s.alpha);
  };
  Graphics2D inTurn(direct);
  inTurn.setParcel(pack.get());
  for (const auto& batch : batches) {
    for (const Sheet& s : batch) create(inTurn, s);
    inTurn.loadQueued();
  }

  graphics = std::make_unique<Graphics2D>(batched);
  graphics->setParcel(pack.get());
  for (const auto& batch : batches) {
    for (const Sheet& s : batch) create(*graphics, s);
    graphics->endBatch();
  }
  EXPECT_EQ(graphics->queuedCount(), 6);
  std::vector<std::pair<int, int>> built;  // batch, bitmaps so far
  graphics->loadQueued([&](int batch) { built.emplace_back(batch, graphics->repository().lastBitmapId()); });
  EXPECT_EQ(graphics->queuedCount(), 0);
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built.back(), std::make_pair(3, inTurn.repository().lastBitmapId()));
  EXPECT_LT(built[0].second, built[1].second);
  EXPECT_EQ(atlas(graphics->repository(), batched), atlas(inTurn.repository(), direct));

  RecordingDevice once;
  rendertest::applyDefaults(once);
  once.caps().maxTextureWidth = once.caps().maxTextureHeight = 1024;
  Graphics2D together(once);
  together.setParcel(pack.get());
  for (const auto& batch : batches)
    for (const Sheet& s : batch) create(together, s);
  together.loadQueued();
  EXPECT_NE(atlas(together.repository(), once), atlas(inTurn.repository(), direct));
}

// A load that fails ends the queue's run there: what is left of its batch
// (nothing here) and the batches after it stay queued for the next run.
TEST_F(BatchCutTest, AFailedBatchLeavesTheLaterBatchesQueued) {
  graphics = std::make_unique<Graphics2D>(batched);
  graphics->setParcel(pack.get());
  graphics->createFrameSet("edges.png", 1, 30, 30);
  graphics->endBatch();
  graphics->createFrameSet("tiny.png", 1, 30, 30);  // smaller than its frames
  graphics->endBatch();
  graphics->createFrameSet("lit.png", 1, 16, 16);
  graphics->endBatch();
  std::vector<int> built;
  EXPECT_THROW(graphics->loadQueued([&](int batch) { built.push_back(batch); }), KestruneException);
  EXPECT_EQ(built, std::vector<int>{1});
  EXPECT_EQ(graphics->queuedCount(), 1);
  graphics->loadQueued([&](int batch) { built.push_back(batch); });
  EXPECT_EQ(built, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(graphics->queuedCount(), 0);
}
