#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "RenderFixture.h"
#include "kestrune/platform/Picture.h"
#include "render/PicturePrefetch.h"

using kestrune::PicturePrefetch;
using platform::D3DFMT_A8R8G8B8;
using platform::D3DFMT_L8;

namespace {

struct Prefetch : ::testing::Test {
  std::map<std::string, std::vector<unsigned char>> files;
  Prefetch() {
    for (int i = 0; i < 12; ++i)
      files["p" + std::to_string(i) + ".png"] = rendertest::png(
          8 + i, 5, [i](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 16 + y + i); });
    files["broken.png"] = {1, 2, 3};
  }
  std::vector<PicturePrefetch::Wanted> all() const {
    std::vector<PicturePrefetch::Wanted> wanted;
    for (int i = 0; i < 12; ++i) wanted.push_back({"p" + std::to_string(i) + ".png", D3DFMT_A8R8G8B8});
    return wanted;
  }
  platform::DecodedPicture direct(const std::string& name, platform::D3DFORMAT format) {
    const auto& bytes = files.at(name);
    return platform::decodePicture(bytes.data(), bytes.size(), format);
  }
};

}  // namespace

// Whatever the number of workers, every wanted picture taken in order is
// the one a decode of its own would give; what was not wanted, was taken
// already or did not decode is left to the caller.
TEST_F(Prefetch, TakesGiveWhatADecodeOfTheirOwnGives) {
  const kestrune::Parcel parcel = rendertest::parcel(files);
  for (unsigned threads : {1u, 3u, 8u}) {
    auto wanted = all();
    wanted.push_back({"broken.png", D3DFMT_A8R8G8B8});
    wanted.push_back({"p3.png", D3DFMT_L8});
    wanted.push_back({"absent.png", D3DFMT_A8R8G8B8});
    PicturePrefetch prefetch(parcel, wanted, threads, 2);
    for (int i = 0; i < 12; ++i) {
      const std::string name = "p" + std::to_string(i) + ".png";
      auto picture = prefetch.take(name, D3DFMT_A8R8G8B8);
      ASSERT_TRUE(picture.has_value()) << name << " with " << threads;
      const auto want = direct(name, D3DFMT_A8R8G8B8);
      EXPECT_EQ(picture->width, want.width);
      EXPECT_EQ(picture->pixels, want.pixels) << name;
      EXPECT_FALSE(prefetch.take(name, D3DFMT_A8R8G8B8).has_value());  // once only
    }
    EXPECT_FALSE(prefetch.take("broken.png", D3DFMT_A8R8G8B8).has_value());
    auto grey = prefetch.take("p3.png", D3DFMT_L8);
    ASSERT_TRUE(grey.has_value());
    EXPECT_EQ(grey->pixels, direct("p3.png", D3DFMT_L8).pixels);
    EXPECT_FALSE(prefetch.take("absent.png", D3DFMT_A8R8G8B8).has_value());
    EXPECT_FALSE(prefetch.take("p5.png", D3DFMT_L8).has_value());  // never wanted in that format
  }
}

// Taken out of order, far ahead of the workers: each take waits for its
// picture, none for ever. With no workers at all everything is left to the
// caller.
TEST_F(Prefetch, OutOfOrderTakesAndNoWorkersNeverHang) {
  const kestrune::Parcel parcel = rendertest::parcel(files);
  {
    PicturePrefetch idle(parcel, all(), 0, 2);
    EXPECT_FALSE(idle.take("p0.png", D3DFMT_A8R8G8B8).has_value());
  }
  PicturePrefetch prefetch(parcel, all(), 2, 1);
  for (int i : {11, 0, 10, 1, 9, 5, 6, 7, 8, 2, 3, 4}) {
    const std::string name = "p" + std::to_string(i) + ".png";
    auto picture = prefetch.take(name, D3DFMT_A8R8G8B8);
    ASSERT_TRUE(picture.has_value()) << name;
    EXPECT_EQ(picture->pixels, direct(name, D3DFMT_A8R8G8B8).pixels) << name;
  }
}

// Pictures in batches: each batch's are taken as it begins, and a take far
// ahead of the current batch still gets its picture instead of waiting for
// a batch that has not begun.
TEST_F(Prefetch, BatchesTakeTheirPicturesAndAFarTakeDoesNotWait) {
  const kestrune::Parcel parcel = rendertest::parcel(files);
  auto wanted = all();
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i].batch = static_cast<int>(i / 4);
  for (unsigned threads : {1u, 4u}) {
    PicturePrefetch prefetch(parcel, wanted, threads, 1);
    auto far = prefetch.take("p11.png", D3DFMT_A8R8G8B8);
    ASSERT_TRUE(far.has_value()) << threads;
    EXPECT_EQ(far->pixels, direct("p11.png", D3DFMT_A8R8G8B8).pixels);
    for (int batch = 0; batch < 3; ++batch) {
      prefetch.enterBatch(batch);
      for (int i = batch * 4; i < batch * 4 + 4 && i < 11; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        auto picture = prefetch.take(name, D3DFMT_A8R8G8B8);
        ASSERT_TRUE(picture.has_value()) << name << " with " << threads;
        EXPECT_EQ(picture->pixels, direct(name, D3DFMT_A8R8G8B8).pixels) << name;
      }
    }
  }
}

namespace {

// A cutter whose bitmaps say where they came from: x is the bitmap's place
// in the picture's order, y the picture's first pixel.
std::vector<kestrune::AtlasBitmap> numbered(const std::uint32_t* pixels, int width, int height, int part, int parts) {
  if (width == 3) throw std::runtime_error("cannot cut this one");
  std::vector<kestrune::AtlasBitmap> out;
  const int count = width / 4;
  for (int i = part; i < count; i += parts) {
    kestrune::AtlasBitmap b;
    b.x = i;
    b.y = static_cast<int>(pixels[0] & 0xFFFFu);
    b.width = width;
    b.height = height;
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace

// Cut pictures come back in their own order, whether one worker cut them or
// several in pieces (a large one), with the pixels a decode gives; one the
// cutter fails on is left to its load, as is one never wanted cut.
TEST_F(Prefetch, CutPicturesComeBackWholeAndInOrder) {
  files["large.png"] =
      rendertest::png(600, 500, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x + y); });
  files["odd.png"] = rendertest::solidPng(3, 4);
  const kestrune::Parcel parcel = rendertest::parcel(files);
  const int owners[4] = {};
  for (unsigned threads : {1u, 3u, 8u}) {
    std::vector<PicturePrefetch::Wanted> wanted = {{"large.png", D3DFMT_A8R8G8B8, numbered, &owners[0]},
                                                   {"p5.png", D3DFMT_A8R8G8B8, numbered, &owners[1]},
                                                   {"odd.png", D3DFMT_A8R8G8B8, numbered, &owners[2]},
                                                   {"p7.png", D3DFMT_A8R8G8B8}};
    PicturePrefetch prefetch(parcel, wanted, threads, 1);
    for (int k : {0, 1}) {
      auto cut = prefetch.takeCut(&owners[k]);
      ASSERT_TRUE(cut.has_value()) << k << " with " << threads;
      const auto want = direct(k == 0 ? "large.png" : "p5.png", D3DFMT_A8R8G8B8);
      EXPECT_EQ(cut->width, static_cast<int>(want.width));
      ASSERT_EQ(cut->bitmaps.size(), want.width / 4);
      std::uint32_t first;
      std::memcpy(&first, want.pixels.data(), 4);
      for (std::size_t i = 0; i < cut->bitmaps.size(); ++i) {
        EXPECT_EQ(cut->bitmaps[i].x, static_cast<int>(i));
        EXPECT_EQ(cut->bitmaps[i].y, static_cast<int>(first & 0xFFFFu));
      }
      EXPECT_FALSE(prefetch.takeCut(&owners[k]).has_value());  // once only
    }
    EXPECT_FALSE(prefetch.takeCut(&owners[2]).has_value());
    EXPECT_FALSE(prefetch.takeCut(&owners[3]).has_value());
    EXPECT_TRUE(prefetch.take("p7.png", D3DFMT_A8R8G8B8).has_value());
  }
}

// A batch abandoned at any point (a load threw) stops and joins its workers,
// however much is left to read, decode and cut.
TEST_F(Prefetch, AnAbandonedBatchStops) {
  files["large.png"] = rendertest::solidPng(600, 500);
  const kestrune::Parcel parcel = rendertest::parcel(files);
  const int owners[12] = {};
  std::vector<PicturePrefetch::Wanted> wanted = {{"large.png", D3DFMT_A8R8G8B8, numbered, &owners[0]}};
  for (int i = 1; i < 12; ++i)
    wanted.push_back({"p" + std::to_string(i) + ".png", D3DFMT_A8R8G8B8, numbered, &owners[i]});
  for (int taken : {0, 1, 6}) {
    PicturePrefetch prefetch(parcel, wanted, 4, 1);
    for (int k = 0; k < taken; ++k) EXPECT_TRUE(prefetch.takeCut(&owners[k]).has_value());
  }
}

// A large picture is cut in as many pieces as there are workers, counted
// once they all exist: a worker that decoded it while the others were
// still being started must not see fewer (or none: a cut in no pieces).
TEST_F(Prefetch, PiecesCountEveryWorkerHoweverEarlyTheFirstIsDone) {
  files["large.png"] = rendertest::solidPng(512, 512);
  const kestrune::Parcel parcel = rendertest::parcel(files);
  const int owner = 0;
  std::vector<int> pieceCounts;
  for (int round = 0; round < 5; ++round) {
    std::atomic<int> parts{-1};
    auto cut = [&parts](const std::uint32_t*, int, int, int part, int count) {
      if (part == 0) parts = count;
      return std::vector<kestrune::AtlasBitmap>(part == 0 ? 1 : 0);
    };
    PicturePrefetch prefetch(parcel, {{"large.png", D3DFMT_A8R8G8B8, cut, &owner}}, 200, 1);
    ASSERT_TRUE(prefetch.takeCut(&owner).has_value()) << "round " << round;
    pieceCounts.push_back(parts);
  }
  EXPECT_EQ(pieceCounts, std::vector<int>(5, 200));
}
