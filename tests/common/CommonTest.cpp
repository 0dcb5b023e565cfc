/*
 * Checks the common helpers against independent results: random draws against std::mt19937,
 * integer roots against the inequality that defines a floor, rectangles and exception messages
 * against fixed values, and UTF-8 conversion against its own inverse. The tests share no state.
 * Those on random draws run two equally seeded generators in step, so one extra or missing draw
 * puts later comparisons out.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/IntegerSqrt.h"
#include "common/Random.h"
#include "common/Rectangle2D.h"
#include "common/Utf8.h"
#include "common/KestruneException.h"

using namespace kestrune;

TEST(Random, MatchesTheReferenceGenerator) {
  Random seeded(12345u);
  std::mt19937 reference(12345u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(seeded.next(), reference()) << i;

  Random unseeded;  // draws as if seeded with 5489
  std::mt19937 defaultReference;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(unseeded.next(), defaultReference());
}

TEST(Random, IntAndFloatDraws) {
  Random a(7u), b(7u);
  for (int i = 0; i < 100; ++i) {
    std::uint32_t raw = b.next();
    // The top bit is dropped before the modulo, which keeps the result non-negative: a raw
    // 0x80000005 gives 5.
    ASSERT_EQ(a.nextInt(23), static_cast<int>((raw & 0x7fffffffu) % 23u));
  }
  Random c(9u), d(9u);
  float f = c.nextFloat();
  EXPECT_FLOAT_EQ(f, static_cast<float>(d.next() & 0xFFFFFFu) / 16777216.0f);
  EXPECT_LT(f, 1.0f);
}

TEST(IntegerSqrt, IsTheFloorOfTheRoot) {
  for (int a : {0, 1, 2, 3, 4, 15, 16, 17, 99, 100, 101, 65535, 65536, 1 << 30, 2147483647}) {
    // Held as long long because (r + 1) squared can pass the int range: for 2147483647 r is 46340,
    // and 46341 squared is 2147488281.
    long long r = integerSqrt(a);
    EXPECT_LE(r * r, a) << a;
    EXPECT_GT((r + 1) * (r + 1), a) << a;
  }
  EXPECT_EQ(integerSqrt(-5), 0);
}

TEST(Rectangle2D, TouchingEdgesOverlap) {
  Rectangle2D a(0, 0, 10, 10);  // top, left, bottom, right
  EXPECT_EQ(a.width, 10);
  EXPECT_EQ(a.right(), 10);
  EXPECT_TRUE(a.overlaps(Rectangle2D(10, 10, 20, 20)));
  EXPECT_FALSE(a.overlaps(Rectangle2D(11, 0, 20, 10)));
  EXPECT_EQ(Rectangle2D(4, 2, 10, 12).centerX(), 7);
  EXPECT_EQ(Rectangle2D(4, 2, 10, 12).centerY(), 7);
}

TEST(KestruneException, MessageFormats) {
  EXPECT_EQ(KestruneException("src/render/Viewport", 144, "cannot change stretch-mode on opened viewport").message(),
            "Viewport (line 144) : cannot change stretch-mode on opened viewport");
  // The value prints as a signed int: 0x88760868 is 2289436776, and less 2^32 that is -2005530520.
  KestruneException withValue("C:\\game\\App", 104, "register class failed", static_cast<int>(0x88760868u));
  EXPECT_EQ(withValue.message(), "App (line 104) : register class failed value = -2005530520");
  EXPECT_EQ(withValue.value(), -2005530520);
  KestruneException copy = withValue;
  EXPECT_EQ(copy.message(), withValue.message());
  EXPECT_EQ(KestruneException("Parcel", 85, "unknown resource", KestruneException::Detail{"x.jpg"}).message(),
            "Parcel (line 85) : unknown resource [x.jpg]");
}

TEST(Utf8, RoundTripsThroughUtf16) {
  const std::string text = "Zoë – ŁÓDŹ 🐟";
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
}
