/*
 * Checks fonts from loading through measuring to the quads that reach the device. Each test gets a
 * fresh recording device, a Graphics2D and a parcel with two system fonts, a hand-written bitmap
 * font and a junk entry. A font is queued by createText and becomes usable once loadQueued has
 * run. Drawing is judged by the vertices recorded after a flush, mostly against other draws or a
 * fixed advance, so that little depends on the exact shapes in the system fonts.
 */
#include <gtest/gtest.h>

#include <set>

#include "RenderFixture.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Text.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

using namespace kestrune;
using namespace platform;

namespace {

const char* kType1 = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
const char* kTrueType = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// A bitmap font FreeType hands out as 1-bit glyphs: 12 px wide rows take two
// bytes each. A and B share a picture, C is a checkerboard.
std::vector<unsigned char> bdfFont() {
  // Each row is four hex digits, 16 bits, of which the first 12 are pixels and the last four
  // padding: FFF0 is a full row, while AAA0 and 5550 set alternate pixels in opposite phase.
  auto glyph = [](const char* name, int code, const char* even, const char* odd) {
    std::string g = std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(code) +
                    "\nSWIDTH 1000 0\nDWIDTH 13 0\nBBX 12 12 0 -2\nBITMAP\n";
    for (int r = 0; r < 12; ++r) g += std::string(r % 2 ? odd : even) + "\n";
    return g + "ENDCHAR\n";
  };
  const std::string text =
      "STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--12-120-75-75-c-130-iso10646-1\n"
      "SIZE 12 75 75\nFONTBOUNDINGBOX 12 12 0 -2\nSTARTPROPERTIES 4\nPIXEL_SIZE 12\n"
      "FONT_ASCENT 10\nFONT_DESCENT 2\nDEFAULT_CHAR 65\nENDPROPERTIES\nCHARS 3\n" +
      glyph("A", 65, "FFF0", "FFF0") + glyph("B", 66, "FFF0", "FFF0") + glyph("C", 67, "AAA0", "5550") + "ENDFONT\n";
  return {text.begin(), text.end()};
}

class TextTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The states must be on the device before Graphics2D is built on it, because its drawing cache
    // assumes them.
    rendertest::applyDefaults(device);
    graphics = std::make_unique<Graphics2D>(device);
    pack = std::make_unique<Parcel>(rendertest::parcel({{"sans.pfb", rendertest::fontFile(kType1)},
                                                        {"mono.ttf", rendertest::fontFile(kTrueType)},
                                                        {"tiny.bdf", bdfFont()},
                                                        {"junk.ttf", std::vector<unsigned char>(512, 'j')}}));
    graphics->setParcel(pack.get());
  }
  Text* font(const char* name, int size) {
    Text* t = graphics->createText(name, size, 1);
    // Without this the font would still be waiting in the queue and have no glyphs to measure or
    // draw.
    graphics->loadQueued();
    return t;
  }
  // x of each glyph quad's top-left corner, and its y, in drawing order.
  std::vector<std::pair<float, float>> drawn(const std::function<void()>& draw) {
    // Drops what earlier calls recorded, so the result covers this draw alone.
    device.clearRecord();
    draw();
    // Quads are batched, so without a flush the last ones might not have reached the device yet.
    graphics->flush();
    std::vector<std::pair<float, float>> out;
    // A glyph is two triangles, six vertices, with the top-left corner first; one draw call may
    // hold several glyphs.
    for (const auto& d : device.draws())
      for (std::size_t i = 0; i + 5 < d.vertices.size(); i += 6) out.emplace_back(d.vertices[i].x, d.vertices[i].y);
    return out;
  }
  // The character must be in the font's set, since glyph() gives null for others and the result is
  // not checked.
  float advance(const Text& t, char16_t c) { return t.glyph(c)->advance; }

  // Declared first so that it is destroyed last, after the graphics object that refers to it.
  RecordingDevice device;
  std::unique_ptr<Graphics2D> graphics;
  std::unique_ptr<Parcel> pack;
};

TEST_F(TextTest, LoadsTheCharacterSetAndSharesIdenticalCells) {
  EXPECT_EQ(Text::characterSet().size(), 240u);
  Text* t = font("sans.pfb", 18);
  EXPECT_EQ(t->glyphCount(), 240);
  int aliases = 0;
  std::set<int> frames;
  for (char16_t c : Text::characterSet()) {
    const Text::Glyph* g = t->glyph(c);
    ASSERT_NE(g, nullptr);
    // A glyph either owns a frame or, when its cell equals another's, has frame -1 and an alias
    // naming the shared frame.
    if (g->alias != -1) {
      ++aliases;
      EXPECT_EQ(g->frame, -1);
      EXPECT_LT(g->alias, t->glyphFrames()->frameCount());
    } else {
      frames.insert(g->frame);
    }
  }
  // The owned frames are exactly those in the frame set, and adding the aliases gives back 240, so
  // no two glyphs claim the same frame as their own.
  EXPECT_EQ(static_cast<int>(frames.size()), t->glyphFrames()->frameCount());
  EXPECT_EQ(static_cast<int>(frames.size()) + aliases, 240);
  EXPECT_GT(aliases, 0) << "expected some identical cells";
}

TEST_F(TextTest, MeasuresTheWidestLineAndIgnoresUnknownCharacters) {
  Text* t = font("sans.pfb", 26);
  EXPECT_EQ(t->measure("", 1.0f), 0);
  const float ab = advance(*t, u'a') + advance(*t, u'b');
  const float c = advance(*t, u'c');
  // Advances are summed as floats and truncated once per result, not per character, so the
  // expectation must do the same.
  EXPECT_EQ(t->measure("ab\nc", 1.0f), static_cast<int>(std::max(ab, c)));
  EXPECT_EQ(t->measure("ab", 2.0f), static_cast<int>(2.0f * ab));
  // The literal is split because a b right after \xAD would be read as another hex digit of the
  // escape.
  EXPECT_EQ(t->measure("a\xE4\xB8\xAD"
                       "b",
                       1.0f),
            t->measure("ab", 1.0f));  // CJK: no glyph

  Text* led = font("mono.ttf", 16);
  // A fixed advance replaces the font's own, so three digits give 3 * 11 = 33; -1 switches back to
  // the font's advance.
  led->setFixedAdvance(11);
  EXPECT_EQ(led->measure("123", 1.0f), 33);
  led->setFixedAdvance(-1);
  EXPECT_EQ(led->measure("123", 1.0f), static_cast<int>(3 * advance(*led, u'1')));
}

TEST_F(TextTest, DrawsLineByLineFromTheBaseline) {
  Text* t = font("sans.pfb", 26);
  DrawParams p;
  p.x = 100.0f;
  p.y = 200.0f;
  EXPECT_TRUE(drawn([&] { t->draw("", p); }).empty());

  const auto both = drawn([&] { t->draw("ab\nc", p); });
  ASSERT_EQ(both.size(), 3u);
  DrawParams below = p;
  // A new line moves down by the size the font was created with, here 26.
  below.y += 26.0f;
  const auto alone = drawn([&] { t->draw("c", below); });
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_FLOAT_EQ(both[2].first, alone[0].first);
  EXPECT_FLOAT_EQ(both[2].second, alone[0].second);
  // The second glyph sits one advance of the first further right.
  const auto a = drawn([&] { t->draw("a", p); });
  DrawParams shifted = p;
  shifted.x += advance(*t, u'a');
  const auto b = drawn([&] { t->draw("b", shifted); });
  EXPECT_FLOAT_EQ(both[1].first, b[0].first);
  EXPECT_FLOAT_EQ(both[0].first, a[0].first);

  // An unknown character neither draws nor moves the pen.
  const auto skipping = drawn([&] {
    t->draw(
        "a\xE4\xB8\xAD"
        "b",
        p);
  });
  ASSERT_EQ(skipping.size(), 2u);
  EXPECT_FLOAT_EQ(skipping[1].first, both[1].first);
}

TEST_F(TextTest, WrapsGreedilyAndCentres) {
  Text* t = font("mono.ttf", 12);
  t->setFixedAdvance(10);  // every character 10 units, a space too
  DrawParams p;
  p.x = 0.0f;
  p.y = 50.0f;
  // Three words in 75 units: two make 70, the third would make 110.
  // Runs of white space collapse to one (drawn, invisible) space.
  auto glyphs = drawn([&] { drawWrapped(p, *t, "aaa   aaa\taaa", 75); });
  // Nine letters and one space: the space inside the first line is drawn, the one at the line
  // break is not. Glyph 4 therefore opens the second word at 4 * 10 = 40, and glyph 7 opens the
  // second line.
  ASSERT_EQ(glyphs.size(), 10u);
  EXPECT_FLOAT_EQ(glyphs[4].second, glyphs[0].second);
  EXPECT_FLOAT_EQ(glyphs[4].first, glyphs[0].first + 40.0f);
  EXPECT_FLOAT_EQ(glyphs[7].second, glyphs[0].second + 12.0f);
  EXPECT_FLOAT_EQ(glyphs[7].first, glyphs[0].first);

  // A word wider than the width stands alone; blank text draws nothing.
  glyphs = drawn([&] { drawWrapped(p, *t, "aaaaaaaaaa a", 30); });
  // Ten letters make 100 units against a limit of 30. The word is not split, so glyph 9 is still
  // on the first line and the lone last letter, glyph 10, begins the next.
  ASSERT_EQ(glyphs.size(), 11u);
  EXPECT_FLOAT_EQ(glyphs[9].second, glyphs[0].second);
  EXPECT_FLOAT_EQ(glyphs[10].second, glyphs[0].second + 12.0f);
  EXPECT_TRUE(drawn([&] { drawWrapped(p, *t, "  \n ", 30); }).empty());

  // Centring adds half the spare width, rounded towards zero: (65 - 30) / 2 = 17.
  const auto plain = drawn([&] { t->draw("abc", p); });
  const auto centred = drawn([&] { drawInWidth("abc", 65, p, *t, true); });
  EXPECT_FLOAT_EQ(centred[0].first, plain[0].first + 17.0f);
}

TEST_F(TextTest, OneBitGlyphsAreReadBitByBit) {
  Text* t = font("tiny.bdf", 12);
  ASSERT_TRUE(t->isLoaded());
  const Text::Glyph* a = t->glyph(u'A');
  const Text::Glyph* b = t->glyph(u'B');
  const Text::Glyph* c = t->glyph(u'C');
  ASSERT_TRUE(a && b && c);
  // The cell is padded by 8 to the left and above. The bitmap starts at x 0 and reaches 10 rows
  // above the baseline, 12 rows less the 2 below, hence -8 and 18.
  EXPECT_EQ(a->left, -8);
  EXPECT_EQ(a->top, 10 + 8);
  EXPECT_FLOAT_EQ(a->advance, 13.0f);
  // Equal bitmaps under different codes resolve to one frame through drawnFrame(), whichever of
  // the two owns it.
  EXPECT_EQ(b->drawnFrame(), a->drawnFrame());
  EXPECT_NE(c->drawnFrame(), a->drawnFrame());
  EXPECT_EQ(drawn([&] { t->draw("ABC", DrawParams{}); }).size(), 3u);
}

TEST_F(TextTest, FontFailures) {
  Text* junk = graphics->createText("junk.ttf", 12, 1);
  try {
    graphics->loadQueued();
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    // The match includes the source position in the message, so it has to change along with the
    // place that throws.
    EXPECT_NE(e.message().find("Text (line 57) : unknown font format"), std::string::npos) << e.message();
  }
  EXPECT_FALSE(junk->isLoaded());
}

}  // namespace
