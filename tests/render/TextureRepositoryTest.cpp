/*
 * Checks how TextureRepository packs bitmaps into texture pages, uploads them and describes each
 * one as a quad. The tests queue bitmaps with addBitmap, call build to place whatever is pending,
 * then look at quadFor and pages. A recording device stands in for the graphics card, so they can
 * also read back texture contents, count live resources and make a chosen device call fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "RenderFixture.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

using namespace kestrune;
using namespace platform;

namespace {

// Keeps the reported fractions in order of arrival, so a test can compare the whole sequence.
struct Progress : RepositoryListener {
  void onProgress(float f) override { seen.push_back(f); }
  std::vector<float> seen;
};

class TextureRepositoryTest : public ::testing::Test {
protected:
  // An opaque picture registered bordered and without alpha: cols x rows as given.
  int addOpaque(TextureRepository& repo, int w, int h, int group) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w * h), 0xFF808080u);
    return repo.addBitmap(true, w, px.data(), h, 0, 0, 0, 0, false, group);
  }
  RecordingDevice device;
};

TEST_F(TextureRepositoryTest, BorderedOpaquePictureKeepsItsSizeAndInsetsTheTexels) {
  TextureRepository repo(device);
  const int id = addOpaque(repo, 40, 40, 1);
  repo.build();
  const Quad& q = repo.quadFor(id);
  // Vertices 0 and 2 are opposite corners. The picture spans 0 to 40 and each corner is pulled in
  // by 1, which gives (1,1) and (39,39).
  EXPECT_FLOAT_EQ(q.vertices[0].x, 1.0f);
  EXPECT_FLOAT_EQ(q.vertices[0].y, 1.0f);
  EXPECT_FLOAT_EQ(q.vertices[2].x, 39.0f);
  EXPECT_FLOAT_EQ(q.vertices[2].y, 39.0f);
  ASSERT_EQ(repo.pages().size(), 1u);
  const float W = static_cast<float>(repo.pages()[0].width);
  // The only picture lies at the page's origin, so its texture coordinates are the inset positions
  // divided by the page width. Positions and texels shrink alike and the picture is not scaled.
  EXPECT_FLOAT_EQ(q.vertices[0].u, 1.0f / W);
  EXPECT_FLOAT_EQ(q.vertices[1].u, 39.0f / W);
  EXPECT_EQ(q.vertices[0].colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(q.vertices[0].z, 1.0f);
  EXPECT_EQ(q.alpha, 0);
  EXPECT_EQ(q.linear, 1);
  // The addresses are compared, so a second lookup has to return the same object and not just an
  // equal one.
  EXPECT_EQ(&repo.quadFor(id), &q);  // cached
}

TEST_F(TextureRepositoryTest, TransparentPicturesAreCutToTheirContentAndBled) {
  TextureRepository repo(device);
  // A 10 x 10 picture with one opaque red pixel at (4, 5).
  std::vector<std::uint32_t> px(100, 0);
  // Row 5, column 4 is index 54 in the packed picture; colours are ARGB with alpha in the top
  // byte.
  px[5 * 10 + 4] = 0xFFFF0000u;
  const int id = repo.addBitmap(false, 10, px.data(), 10, 0, 0, 0, 0, true, 1);
  // A fully transparent picture is cut whole.
  std::vector<std::uint32_t> clear(36, 0);
  const int whole = repo.addBitmap(true, 6, clear.data(), 6, 0, 0, 0, 0, true, 1);
  repo.build();
  const Quad& q = repo.quadFor(id);
  // Tight box (4,5)-(5,6), grown by 2: (2,3)-(7,8), corners pulled in by 1.
  EXPECT_FLOAT_EQ(q.vertices[0].x, 3.0f);
  EXPECT_FLOAT_EQ(q.vertices[0].y, 4.0f);
  EXPECT_FLOAT_EQ(q.vertices[2].x, 6.0f);
  EXPECT_FLOAT_EQ(q.vertices[2].y, 7.0f);
  EXPECT_EQ(q.alpha, 1);
  const Quad& w = repo.quadFor(whole);
  // No visible pixel bounds a tight box here, so the box stays 0 to 6 and the inset corners lie at
  // 1 and 5.
  EXPECT_FLOAT_EQ(w.vertices[0].x, 1.0f);
  EXPECT_FLOAT_EQ(w.vertices[2].x, 5.0f);

  // The page holds the 5 x 5 cut with red bled into the transparent
  // neighbours and alpha left untouched.
  const auto page = repo.pages()[0];
  const auto bytes = device.contents(q.texture);
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(page.width * page.height * 4));
  auto pixel = [&](int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, &bytes[static_cast<std::size_t>((y * page.width + x) * 4)], 4);
    return v;
  };
  // Find the node: the texel under the quad's top-left texture coordinate is (x0 + 1, y0 + 1).
  const int nx = static_cast<int>(q.vertices[0].u * static_cast<float>(page.width) + 0.5f) - 1;
  const int ny = static_cast<int>(q.vertices[0].v * static_cast<float>(page.height) + 0.5f) - 1;
  // The cut starts at (2,3), so the red pixel from (4,5) lies at (2,2) inside it. Its neighbours
  // carry the same red with alpha 0, which keeps linear filtering from mixing black into the edge.
  EXPECT_EQ(pixel(nx + 2, ny + 2), 0xFFFF0000u);
  EXPECT_EQ(pixel(nx + 1, ny + 2), 0x00FF0000u);
  EXPECT_EQ(pixel(nx + 2, ny + 1), 0x00FF0000u);
  EXPECT_EQ(pixel(nx, ny), 0x00FF0000u);
}

// The colour bleed as first written, a pixel at a time, column by column:
// the yardstick for the repository's vectorised sweeps.
std::vector<std::uint32_t> bledOneByOne(std::vector<std::uint32_t> px, int cols, int rows) {
  auto at = [&](int c, int r) -> std::uint32_t& { return px[static_cast<std::size_t>(r * cols + c)]; };
  // The sweeps copy whole pixels, alpha included, because a non-zero alpha marks a pixel as
  // already filled. The original alphas are kept here to be put back at the end.
  std::vector<std::uint32_t> saved(px);
  // One round spreads colour by one pixel in each direction, so two rounds cover the two-pixel
  // margin around a cut.
  for (int round = 0; round < 2; ++round) {
    for (int c = 0; c < cols; ++c) {
      // Each step reads a neighbour that this sweep has not changed yet, so colour moves by one
      // pixel only. With red in row 2, row 1 turns red while row 0 has already been passed; the
      // opposite order would smear it along the whole column.
      for (int r = 0; r <= rows - 2; ++r)
        if ((at(c, r) >> 24) == 0) at(c, r) = at(c, r + 1);
      for (int r = rows - 1; r >= 1; --r)
        if ((at(c, r) >> 24) == 0) at(c, r) = at(c, r - 1);
    }
    // The rows are swept after all columns of the round, so pixels just filled above and below
    // spread sideways too and the diagonal neighbours get colour.
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c <= cols - 2; ++c)
        if ((at(c, r) >> 24) == 0) at(c, r) = at(c + 1, r);
      for (int c = cols - 1; c >= 1; --c)
        if ((at(c, r) >> 24) == 0) at(c, r) = at(c - 1, r);
    }
  }
  // Colour comes from the sweeps and alpha from the original: a margin pixel filled with
  // 0xFFFF0000 ends as 0x00FF0000.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = (px[i] & 0x00FFFFFFu) | (saved[i] & 0xFF000000u);
  return px;
}

TEST_F(TextureRepositoryTest, BleedOfRandomPicturesMatchesThePixelByPixelSweeps) {
  // Widths below, at and across the four-pixel steps; read packed and out
  // of a wider sheet, both must give the yardstick's pixels.
  const int sizes[][2] = {{1, 1}, {2, 5}, {4, 4}, {5, 3}, {7, 9}, {13, 6}, {32, 17}, {61, 2}};
  // The fixed seed gives the same pictures on every run, so a mismatch can be reproduced.
  std::mt19937 random(7);
  for (const auto& size : sizes) {
    const int w = size[0];
    const int h = size[1];
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    // Three extra columns of an opaque colour follow each row of the sheet. Reading it with the
    // wrong row length would bring them into the cut.
    const int stride = w + 3;
    std::vector<std::uint32_t> sheet(static_cast<std::size_t>(stride * h), 0xFF123456u);
    std::vector<std::uint32_t> packed(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t rgb = random() & 0x00FFFFFFu;
        // About a third of the pixels are fully transparent; the others get an alpha from 1 to
        // 255, so faint pixels count as visible too.
        const std::uint32_t a = random() % 3 == 0 ? 0u : (random() % 255 + 1);
        // Visible corners keep the tight box the whole picture.
        const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
        packed[static_cast<std::size_t>(y * w + x)] = ((corner ? 0xFFu : a) << 24) | rgb;
      }
    for (int y = 0; y < h; ++y)
      std::memcpy(&sheet[static_cast<std::size_t>(y * stride)], &packed[static_cast<std::size_t>(y * w)], 4u * w);
    TextureRepository repo(device);
    const int fromPacked = repo.addBitmap(false, w, packed.data(), h, 0, 0, 0, 0, true, 1);
    const int fromSheet = repo.addBitmap(false, w, sheet.data(), stride, h, 0, 0, 0, 0, true, 1);
    repo.build();

    // The cut: the picture with two transparent pixels around it.
    const int cols = w + 4;
    const int rows = h + 4;
    // The margin starts as transparent black, and picture pixel (0,0) lands at (2,2).
    std::vector<std::uint32_t> cut(static_cast<std::size_t>(cols * rows), 0u);
    for (int y = 0; y < h; ++y)
      std::memcpy(&cut[static_cast<std::size_t>((y + 2) * cols + 2)], &packed[static_cast<std::size_t>(y * w)], 4u * w);
    const std::vector<std::uint32_t> expected = bledOneByOne(cut, cols, rows);

    for (int id : {fromPacked, fromSheet}) {
      const Quad& q = repo.quadFor(id);
      const auto page = repo.pages()[0];
      const auto bytes = device.contents(q.texture);
      const int nx = static_cast<int>(q.vertices[0].u * static_cast<float>(page.width) + 0.5f) - 1;
      const int ny = static_cast<int>(q.vertices[0].v * static_cast<float>(page.height) + 0.5f) - 1;
      std::vector<std::uint32_t> got(expected.size());
      // Rows lie page.width texels apart in the page but cols apart in the expected cut, so they
      // are copied one at a time.
      for (int y = 0; y < rows; ++y)
        std::memcpy(&got[static_cast<std::size_t>(y * cols)],
                    &bytes[static_cast<std::size_t>(((ny + y) * page.width + nx) * 4)], 4u * cols);
      EXPECT_EQ(got, expected) << (id == fromPacked ? "packed" : "from the sheet");
    }
  }
}

TEST_F(TextureRepositoryTest, PageSizesFollowTheRun) {
  {
    TextureRepository repo(device);
    addOpaque(repo, 302, 302, 1);
    repo.build();
    ASSERT_EQ(repo.pages().size(), 1u);
    // 302 is too large for 256, and 512 is the next power of two.
    EXPECT_EQ(repo.pages()[0].width, 512);
    EXPECT_EQ(repo.pages()[0].height, 512);
  }
  {
    TextureRepository repo(device);
    for (int i = 0; i < 4; ++i) addOpaque(repo, 130, 130, 1);
    repo.build();
    const auto pages = repo.pages();
    // Three pictures in a row take 390 of 512 texels. A second row would need a height of 260
    // where the page has 256, so the fourth picture goes to another page.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].width, 512);
    EXPECT_EQ(pages[0].height, 256);
    EXPECT_EQ(pages[0].bitmaps, 3);
    EXPECT_EQ(pages[1].width, 256);
    EXPECT_EQ(pages[1].height, 256);
    EXPECT_EQ(pages[1].bitmaps, 1);
  }
}

TEST_F(TextureRepositoryTest, SquareOnlyDevicesGetSquarePages) {
  // The flag has to be set before the repository exists, because its constructor queries the
  // device's capabilities.
  device.caps().textureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
  TextureRepository repo(device);
  for (int i = 0; i < 4; ++i) addOpaque(repo, 130, 130, 1);
  repo.build();
  // Without the flag these same four pictures get a 512 x 256 page, as the test above shows.
  for (const auto& p : repo.pages()) EXPECT_EQ(p.width, p.height);
}

TEST_F(TextureRepositoryTest, GroupsGetTheirOwnPagesHigherGroupFirst) {
  TextureRepository repo(device);
  // The lower group is added first, so the page order below can only come from the group numbers.
  const int low = addOpaque(repo, 20, 20, 2);
  const int high = addOpaque(repo, 10, 10, 5);
  repo.build();
  const auto pages = repo.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].group, 5);
  EXPECT_EQ(pages[1].group, 2);
  EXPECT_NE(repo.quadFor(low).texture, repo.quadFor(high).texture);

  // A later build fills the group's existing page before making a new one.
  const int more = addOpaque(repo, 10, 10, 2);
  repo.build();
  EXPECT_EQ(repo.pages().size(), 2u);
  EXPECT_EQ(repo.quadFor(more).texture, repo.quadFor(low).texture);
}

TEST_F(TextureRepositoryTest, ReleasedGroupsArePackedAfreshWithNewPageIds) {
  TextureRepository repo(device);
  addOpaque(repo, 20, 20, 3);
  const int kept = addOpaque(repo, 20, 20, 1);
  repo.build();
  // The current page belongs to group 1, so group 3 starts a page of its own.
  const int released = addOpaque(repo, 20, 20, 3);
  repo.build();
  ASSERT_EQ(repo.pages().size(), 3u);
  const int liveBefore = device.liveResources();
  repo.releaseGroup(3);
  // Group 3 owns two of the three pages by now, one from each build, and each takes its texture
  // with it.
  EXPECT_EQ(device.liveResources(), liveBefore - 2);
  ASSERT_EQ(repo.pages().size(), 1u);
  EXPECT_EQ(repo.pages()[0].group, 1);
  // A released bitmap fails loudly instead of pointing at a freed page.
  EXPECT_THROW(repo.quadFor(released), KestruneException);
  EXPECT_NO_THROW(repo.quadFor(kept));

  addOpaque(repo, 20, 20, 3);
  repo.build();
  const auto pages = repo.pages();
  ASSERT_EQ(pages.size(), 2u);
  // Three pages were made before this one, so it gets id 4; the ids of the released pages are not
  // used again.
  EXPECT_EQ(pages[1].id, 4);
  EXPECT_EQ(pages[1].group, 3);
}

TEST_F(TextureRepositoryTest, ProgressIsThrottledButStartsAtZeroAndEndsAtOne) {
  std::uint32_t now = 1000;
  // Declared before the repository, which is given its address, so that it is destroyed after it.
  Progress progress;
  TextureRepository repo(device);
  repo.setClock([&] { return now; });
  repo.addListener(&progress);
  for (int i = 0; i < 3; ++i) addOpaque(repo, 8, 8, 1);
  repo.build();
  // The clock stands still during this build, so the steps at one and two thirds are held back.
  // The first and last values are reported however little time has passed.
  EXPECT_EQ(progress.seen, (std::vector<float>{0.0f, 1.0f}));

  // With 40 ms passing per bitmap every step gets through.
  progress.seen.clear();
  for (int i = 0; i < 4; ++i) addOpaque(repo, 8, 8, 1);
  // Reading the clock is what moves it on, by 40 each time.
  repo.setClock([&] { return now += 40; });
  repo.build();
  EXPECT_EQ(progress.seen, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));

  progress.seen.clear();
  repo.build();  // nothing pending: just the final 1.0
  EXPECT_EQ(progress.seen, (std::vector<float>{1.0f}));
}

TEST_F(TextureRepositoryTest, Failures) {
  device.caps().maxTextureWidth = 256;
  device.caps().maxTextureHeight = 256;
  TextureRepository repo(device);
  std::vector<std::uint32_t> px(300 * 10, 0xFF000000u);
  try {
    // The width of 300 exceeds the limit of 256. The bitmap is refused when it is added, so
    // nothing is left queued for build to trip over.
    repo.addBitmap(true, 300, px.data(), 10, 0, 0, 0, 0, false, 1);
    // Reached only if nothing was thrown.
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("bitmap data is too large"), std::string::npos);
  }
  EXPECT_EQ(repo.pendingCount(), 0);
  try {
    repo.quadFor(99);
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("cannot find bitmap id"), std::string::npos);
    EXPECT_EQ(e.value(), 99);
  }
  addOpaque(repo, 8, 8, 1);
  device.failNext("createTexture", E_OUTOFMEMORY);
  EXPECT_THROW(repo.build(), KestruneException);
  EXPECT_EQ(repo.pendingCount(), 1);  // kept for the next build

  // A failed upload after one bitmap was placed: only the unplaced one stays.
  addOpaque(repo, 4, 4, 1);
  // Two bitmaps are pending, the 8 x 8 one left from the failed build and the new 4 x 4 one, so
  // one upload succeeds before the other fails.
  device.failNth("updateTextureRect", 2, E_FAIL);
  EXPECT_THROW(repo.build(), KestruneException);
  EXPECT_EQ(repo.pendingCount(), 1);
  repo.build();
  EXPECT_EQ(repo.pendingCount(), 0);

  RecordingDevice noCaps;
  noCaps.failNext("getDeviceCaps", E_FAIL);
  // The capabilities are read during construction, so a device that cannot report them yields no
  // repository at all.
  EXPECT_THROW(TextureRepository broken(noCaps), KestruneException);
}

}  // namespace
