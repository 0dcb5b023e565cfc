#include <gtest/gtest.h>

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
