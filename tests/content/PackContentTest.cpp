// The generated site, read the way the game reads it.
#include "ContentTable.h"
#include "text/I18n.h"
#include "kestrune/platform/Picture.h"
#include "render/Text.h"
#include "resources/Parcel.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace brinzel::content;
namespace fs = std::filesystem;

namespace {

const fs::path site = BRINZEL_SITE_DIR;

// Opens both packs once for the suite: gtest calls SetUpTestSuite before the first test and
// TearDownTestSuite after the last. The tests share the two parcels, so none may leave them
// changed for the next.
class PackContent : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    title = std::make_unique<kestrune::Parcel>((site / titlePack).string());
    game = std::make_unique<kestrune::Parcel>((site / gamePack).string());
  }
  static void TearDownTestSuite() {
    title.reset();
    game.reset();
  }
  static kestrune::Parcel& pack(Pack p) { return p == Pack::Title ? *title : *game; }

  static std::unique_ptr<kestrune::Parcel> title;
  static std::unique_ptr<kestrune::Parcel> game;
};

std::unique_ptr<kestrune::Parcel> PackContent::title;
std::unique_ptr<kestrune::Parcel> PackContent::game;

// Binary mode hands the bytes on unaltered. A file that cannot be opened gives an empty string and
// no error, so a caller that depends on the file has to check for that.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A power of two has a single bit set, which v - 1 clears: 64 & 63 is 0, while 96 & 95 leaves 64.
// Zero would pass that test too, hence the first operand.
bool powerOfTwo(unsigned v) { return v && !(v & (v - 1)); }

// Frames that are meant to show nothing.
bool emptyByDesign(std::string_view name, int frame) { return name == "splash.jpg" && frame == 19; }

// Walks the picture table once per pack, so an entry that belongs to both is checked in each.
// ASSERT guards what later steps rely on and ends the whole test; EXPECT lets the remaining
// pictures be looked at.
TEST_F(PackContent, EveryPictureDecodesWithItsFrameSizeAndFrames) {
  for (const PictureEntry& e : pictures)
    for (Pack p : {Pack::Title, Pack::Game}) {
      if (!inPack(e.pack, p)) continue;
      SCOPED_TRACE(std::string(e.name) + (p == Pack::Title ? " (title pack)" : " (game pack)"));
      const std::string name(e.name);
      ASSERT_TRUE(pack(p).contains(name));
      auto bytes = pack(p).read(name);
      auto info = platform::pictureInfo(bytes.data(), bytes.size());
      ASSERT_TRUE(info.ok) << info.error;
      EXPECT_EQ(info.fileFormat, platform::PictureFileFormat::Jpeg);
      auto picture = platform::decodePicture(bytes.data(), bytes.size(), platform::D3DFMT_A8R8G8B8);
      ASSERT_TRUE(picture.ok) << picture.error;
      const unsigned w = picture.width, h = picture.height;
      switch (e.kind) {
        case Kind::Full:
          EXPECT_EQ(w, 736u);
          EXPECT_EQ(h, 584u);
          break;
        case Kind::Texture: EXPECT_TRUE(powerOfTwo(w) && powerOfTwo(h)) << w << " x " << h; break;
        // The sheet must divide evenly into frames, as the alpha check below steps through it by
        // the same sizes. A 256 x 128 sheet of 64-pixel frames has 4 x 2 = 8 slots, so its entry
        // must say 8 frames.
        case Kind::Sheet:
          ASSERT_EQ(w % e.frameWidth, 0u) << "width " << w;
          ASSERT_EQ(h % e.frameHeight, 0u) << "height " << h;
          // the game animates through every slot of the grid
          EXPECT_EQ((w / e.frameWidth) * (h / e.frameHeight), static_cast<unsigned>(e.frames));
          break;
      }

      const std::string companion = alphaName(e.name);
      // Compared both ways: a companion that is missing fails, and so does one the table does not
      // announce.
      ASSERT_EQ(pack(p).contains(companion), e.alpha) << companion;
      if (!e.alpha) continue;
      auto alphaBytes = pack(p).read(companion);
      auto alpha = platform::decodePicture(alphaBytes.data(), alphaBytes.size(), platform::D3DFMT_L8);
      ASSERT_TRUE(alpha.ok) << alpha.error;
      // The sizes must agree because the loop below indexes the alpha pixels with the colour
      // picture's width.
      ASSERT_EQ(alpha.width, w);
      ASSERT_EQ(alpha.height, h);
      // every frame the game draws shows something
      const unsigned cols = e.kind == Kind::Sheet ? w / e.frameWidth : 1;
      // Anything but a sheet is one frame as large as the picture. Its entry must not ask for
      // more: frame 1 would start at y0 = h, past the end of the alpha data.
      const unsigned fw = e.kind == Kind::Sheet ? e.frameWidth : w;
      const unsigned fh = e.kind == Kind::Sheet ? e.frameHeight : h;
      for (int f = 0; f < e.frames; ++f) {
        // Frames run left to right, then down. With 4 columns of 64-pixel frames, frame 6 starts
        // at x0 = 2 * 64 = 128 and y0 = 1 * 64 = 64.
        unsigned x0 = (f % cols) * fw, y0 = (f / cols) * fh, visible = 0;
        for (unsigned y = y0; y < y0 + fh; ++y)
          for (unsigned x = x0; x < x0 + fw; ++x) visible += alpha.pixels[y * w + x] > 16;
        // Two truth values are compared, so a frame that is meant to be empty also fails if
        // something shows in it. Alpha of 16 or less counts as nothing.
        EXPECT_EQ(visible == 0, emptyByDesign(e.name, f)) << "frame " << f;
      }
    }
}

TEST_F(PackContent, FontsCarryTheCharactersTheGameDraws) {
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const FontEntry& font : fonts)
    for (Pack p : {Pack::Title, Pack::Game}) {
      if (!inPack(font.pack, p)) continue;
      SCOPED_TRACE(std::string(font.name));
      // FreeType reads a memory face in place without copying it, so this buffer has to outlive
      // the face, which is closed at the end of the same pass.
      auto bytes = pack(p).read(std::string(font.name));
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      // A .ttf font only has to supply digits and the colon; the others need the full set that
      // Text reports, whose size is pinned at 240 below.
      const bool led = font.name.ends_with(".ttf");
      const std::u16string text = led ? u"0123456789:" : kestrune::Text::characterSet();
      if (!led) {
        EXPECT_EQ(text.size(), 240u);
      }
      for (char16_t c : text)
        if (c != u' ') {
          // Glyph index 0 is the font's "missing character" glyph, so any other index means the
          // character exists.
          EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << "character " << static_cast<unsigned>(c);
        }
      FT_Done_Face(face);
    }
  FT_Done_FreeType(lib);
}

struct MemoryStream {
  const unsigned char* data;
  size_t size, pos = 0;
};

// Follows the fread contract that vorbisfile expects: the result counts items, not bytes, and 0
// means the end of the data. With 100 bytes left, a request for 4096 items of size 1 copies 100
// and returns 100. The guard on size avoids a division by zero.
size_t readMemory(void* out, size_t size, size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  size_t n = std::min(size * count, s->size - s->pos);
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
  return size ? n / size : 0;
}

TEST_F(PackContent, EverySoundDecodesAsVorbisAtTheTableRate) {
  for (const SoundEntry& s : sounds) {
    SCOPED_TRACE(std::string(s.file));
    const std::string name = "sound/" + std::string(s.file);
    ASSERT_TRUE(game->contains(name));
    EXPECT_FALSE(title->contains(name));
    auto bytes = game->read(name);
    MemoryStream stream{bytes.data(), static_cast<size_t>(bytes.size())};
    OggVorbis_File vf;
    // Without a seek callback vorbisfile treats the source as a plain forward stream, and without
    // a close callback ov_clear leaves the memory to its owner, bytes.
    ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    ASSERT_EQ(ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks), 0);
    vorbis_info* vi = ov_info(&vf, -1);
    EXPECT_EQ(vi->rate, soundRate);
    // decode it all: a broken stream shows up here, not in the header
    char buffer[8192];
    long total = 0, got = 0;
    int section = 0;
    std::vector<short> pcm;  // first channel, kept for the loop seam
    // Asks for little-endian, 16-bit, signed samples. The result is a byte count, 0 at the end and
    // negative on an error; both end the loop, and the check after it tells them apart.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
      total += got;
      // One step covers a sample of every channel, so stereo takes bytes 0-1, 4-5, 8-9 and so on,
      // the first channel alone.
      if (s.loops)
        for (long i = 0; i + 1 < got; i += 2L * vi->channels) {
          short v;
          std::memcpy(&v, buffer + i, 2);
          pcm.push_back(v);
        }
    }
    EXPECT_EQ(got, 0) << "decoding failed";
    if (s.loops && pcm.size() > 2) {
      // played in a loop, the jump from the last sample to the first
      // must look like any other step of the music, not a click
      int largest = 0;
      for (size_t i = 1; i < pcm.size(); ++i) largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
      // The seam may be at most half the largest step within the music: if that is 3000, last and
      // first sample may differ by 1500.
      EXPECT_LE(std::abs(pcm.front() - pcm.back()), largest / 2);
    }
    // Bytes become samples, then samples per channel, then seconds: 5292000 bytes of stereo at
    // 44100 Hz are 30 seconds. This must come before ov_clear, since vi points into vf.
    const double seconds = total / 2.0 / vi->channels / vi->rate;
    if (s.loops) {
      EXPECT_GE(seconds, 30.0);
      EXPECT_LE(seconds, 60.0);
    } else {
      EXPECT_GT(seconds, 0.05);
    }
    ov_clear(&vf);
  }
}

TEST(LocalisedDocuments, EveryLanguageHasEveryTextAndItsPlaceholders) {
  for (const char* lang : languages) {
    SCOPED_TRACE(lang);
    const std::string doc = readText(site / "xml" / ("brinzel_" + std::string(lang) + ".xml"));
    ASSERT_FALSE(doc.empty());

    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(doc.c_str(), doc.size()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* data = xml.RootElement();
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->Name(), "gamedata");
    int value = -1;
    // Only the presence of the attributes and their being integers is checked; the values are
    // free.
    EXPECT_EQ(data->QueryIntAttribute("randomseed", &value), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(data->QueryIntAttribute("sfx", &value), tinyxml2::XML_SUCCESS);

    kestrune::I18n texts(doc);
    for (const char* id : textIds) {
      const std::string text = texts.lookup(id);
      // An id without a text is expected back in braces, such as {game_over}, so that result
      // counts as a missing translation.
      EXPECT_NE(text, '{' + std::string(id) + '}') << id;
      EXPECT_FALSE(text.empty()) << id;
      bool placeholder = false;
      // One side is made a std::string so that the characters are compared; two plain pointers
      // would compare addresses.
      for (const char* p : placeholderIds) placeholder = placeholder || std::string(p) == id;
      EXPECT_EQ(text.find("{0}") != std::string::npos, placeholder) << id << ": " << text;
      if (placeholder) {
        EXPECT_NE(texts.format(id, {"42"}).find("42"), std::string::npos) << id;
      }
    }
  }
}

// What a player reads for a count, in every language: the form that the
// language's grammar wants for it (Polish has three, French counts 0 as one).
TEST(LocalisedDocuments, CountingTextsAgreeWithTheirCount) {
  struct Case {
    const char* lang;
    long long count;
    const char* expected;  // a part of the text around the count
  };
  // Singular cases carry what follows the word, because "in 1 second" would also be found inside
  // "in 1 seconds". The Polish rows set 12 and 14 against 2, 4 and 22: the teens take "sekund"
  // although their last digits alone would call for "sekundy".
  const Case cases[] = {
      {"en", 1, "in 1 second -"},     {"en", 0, "in 0 seconds"},    {"en", 15, "in 15 seconds"},
      {"de", 1, "in 1 Sekunde oder"}, {"de", 2, "in 2 Sekunden"},   {"fr", 0, "dans 0 seconde ou"},
      {"fr", 1, "dans 1 seconde ou"}, {"fr", 2, "dans 2 secondes"}, {"es", 1, "en 1 segundo o"},
      {"es", 0, "en 0 segundos"},     {"es", 14, "en 14 segundos"}, {"sv", 1, "om 1 sekund -"},
      {"sv", 3, "om 3 sekunder"},     {"pl", 1, "za 1 sekundę"},    {"pl", 2, "za 2 sekundy"},
      {"pl", 4, "za 4 sekundy"},      {"pl", 5, "za 5 sekund lub"}, {"pl", 12, "za 12 sekund lub"},
      {"pl", 14, "za 14 sekund lub"}, {"pl", 22, "za 22 sekundy"},  {"pl", 0, "za 0 sekund lub"},
      {"pl", 15, "za 15 sekund lub"},
  };
  for (const Case& c : cases) {
    kestrune::I18n texts(readText(site / "xml" / ("brinzel_" + std::string(c.lang) + ".xml")));
    const std::string text = texts.formatCount("instructions_1_time", c.count);
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.lang << " " << c.count << ": " << text;
  }
  // every form of every counting text shows the count
  for (const char* lang : languages) {
    kestrune::I18n texts(readText(site / "xml" / ("brinzel_" + std::string(lang) + ".xml")));
    for (const char* id : countingIds)
      for (long long n : {0, 1, 2, 3, 5, 12, 21, 22, 25, 1000000}) {
        const std::string text = texts.formatCount(id, n);
        // std::to_string writes bare digits, so 1000000 has to appear without any grouping marks.
        EXPECT_NE(text.find(std::to_string(n)), std::string::npos) << lang << " " << id << " " << n;
      }
  }
}

// Every picture, font and sound name written in the game's code, and the
// pack it is read from: the title screen reads the title pack, the rest of
// the game the main one (sounds under "sound/").
TEST_F(PackContent, EveryResourceTheCodeNamesIsInItsPack) {
  const fs::path source = BRINZEL_SOURCE_DIR;
  // (alpha companions are found by the picture loader, not named)
  const std::regex literal("\"([A-Za-z0-9][A-Za-z0-9_#]*\\.(jpg|PFB|ttf|ogg))\"");
  int found = 0;
  for (const char* area : {"src/screens", "src/gameplay", "src/shell", "src/audio_input", "src/render"}) {
    // The directory iterator throws on a missing path, so an area that does not exist is skipped.
    if (!fs::exists(source / area)) continue;
    for (const auto& file : fs::recursive_directory_iterator(source / area)) {
      if (file.path().extension() != ".cpp" && file.path().extension() != ".h") continue;
      const std::string code = readText(file.path());
      const bool titleScreen = file.path().stem() == "StateTitle";
      // The iterator keeps pointing into code, which therefore has to stay alive and unchanged
      // during the loop.
      for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) {
        std::string name = (*m)[1];
        if (name.ends_with(".ogg")) name = "sound/" + name;
        ++found;
        EXPECT_TRUE((titleScreen ? *title : *game).contains(name))
            << name << " named in " << file.path().filename().string();
      }
    }
  }
  // Without this floor the test would pass when the scan finds nothing at all. Repeated names
  // count each time.
  EXPECT_GE(found, static_cast<int>(sounds.size())) << "the sound table should be among them";
}

// Measures text the way the game lays it out: glyph advances without
// kerning, greedy word wrapping.
class Measure {
public:
  // The font data is copied because the face goes on reading from it; bytes must not change while
  // the face is open.
  Measure(const kestrune::DataBuffer<unsigned char>& font, int pixels) : bytes(font.data(), font.data() + font.size()) {
    FT_Init_FreeType(&lib);
    FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  }
  ~Measure() {
    // The face goes first, as closing the library destroys the faces still open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  // Decodes UTF-8 by hand and adds up the advances; a character that fails to load adds nothing.
  // For "ę", bytes C4 99, the lead gives 4 and the next byte 25, so cp is 4 * 64 + 25 = 281,
  // U+0119.
  double width(const std::string& utf8) const {
    double w = 0;
    for (size_t i = 0; i < utf8.size();) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      unsigned cp = c, extra = 0;
      // The longest form is tested first, since a lead byte of F0 or more would also pass the two
      // checks below.
      if (c >= 0xF0) {
        cp = c & 7;
        extra = 3;
      } else if (c >= 0xE0) {
        cp = c & 15;
        extra = 2;
      } else if (c >= 0xC0) {
        cp = c & 31;
        extra = 1;
      }
      for (unsigned k = 1; k <= extra && i + k < utf8.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 63);
      i += 1 + extra;
      // Advances come in 64ths of a pixel: 640 means 10 pixels.
      if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) w += face->glyph->advance.x / 64.0;
    }
    return w;
  }
  int lines(const std::string& text, double limit) const {
    std::istringstream words(text);
    const double space = width(" ");
    double w = -space;
    int count = 1, onLine = 0;
    for (std::string word; words >> word;) {
      double ww = width(word);
      // The first word on a line stays there however wide it is, so no empty line is counted.
      if (onLine > 0 && w + ww + space > limit) {
        ++count;
        w = -space;
        onLine = 0;
      }
      w += ww + space;
      ++onLine;
    }
    return count;
  }

private:
  std::vector<unsigned char> bytes;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};

// Texts must fit the places the screens give them, in every language.
TEST_F(PackContent, TextsFitWhereTheScreensPutThem) {
  auto font = game->read("ERB_____.PFB");
  const Measure small(font, 14), medium(font, 16), title(font, 18), large(font, 26);
  // The font is held by reference, so the Measure objects must outlive the tables built from them.
  struct Wrapped {
    const char* id;
    const Measure& font;
    double width;
    int maxLines;
  };
  const Wrapped wrapped[] = {
      {"instructions_1", medium, 244, 11},  // from y 260 down to the countdown at 440
      // one line, clear of the demonstration's submarine swaying down to x 389
      {"instructions_1_time", medium, 300, 1},
      {"instructions_2", medium, 580, 4},  // from y 248, above the headings at 310
      {"seashell", small, 134, 3},         // icon labels, 50 units apart
      {"depthcharge", small, 134, 3},
      {"vortex", small, 134, 3},
      {"extra_time", small, 134, 3},
      {"heavy_shot", small, 134, 3},
      {"shark_shot", small, 134, 3},
      {"spike_shot", small, 134, 3},
  };
  struct Line {
    const char* id;
    const Measure& font;
    double width;
  };
  // Widths are for unscaled text: the 360 of time_up becomes 720 on screen at scale 2.
  const Line single[] = {
      {"good_powerup", medium, 200},
      {"bad_powerup", medium, 180},
      {"instructions_title", large, 244},
      {"btn_play", large, 250},
      {"play_normal", title, 250},
      {"play_fullscreen", title, 250},
      {"level_complete", large, 440},
      {"game_complete", large, 440},
      {"game_over", large, 440},
      {"game_over_start", large, 440},
      {"best_chain", medium, 210},
      {"defense_bonus", medium, 210},
      {"current_score", medium, 210},
      {"end_level_countdown", small, 400},
      // on its tab of the panel, clear of the first island beside it
      {"next_level_countdown", small, 116},
      // the menu bar's labels, right-aligned from x 696
      {"sound_on", medium, 160},
      {"sound_off", medium, 160},
      {"quit_game", medium, 160},
      {"sure_quit_game", medium, 160},
      {"download_prepare", large, 700},
      {"downloading", large, 700},
      {"download_ready", large, 700},
      {"time_up", large, 360},  // drawn at scale 2
  };
  for (const char* lang : languages) {
    SCOPED_TRACE(lang);
    kestrune::I18n texts(readText(site / "xml" / ("brinzel_" + std::string(lang) + ".xml")));
    for (const Wrapped& w : wrapped) EXPECT_LE(w.font.lines(texts.format(w.id, {"10"}), w.width), w.maxLines) << w.id;
    for (const Line& l : single) EXPECT_LE(l.font.width(texts.format(l.id, {"5"})), l.width) << l.id;
    // and every plural form of them
    for (long long n : {1, 2, 5, 15}) {
      // The counts 1, 2 and 5 reach the three Polish forms, and 15 adds a second digit to the
      // width.
      for (const Wrapped& w : wrapped)
        EXPECT_LE(w.font.lines(texts.formatCount(w.id, n), w.width), w.maxLines) << w.id << " " << n;
      for (const Line& l : single) EXPECT_LE(l.font.width(texts.formatCount(l.id, n)), l.width) << l.id << " " << n;
    }
  }
}

// file_size throws when a pack is missing, so an absent file fails the test and is not counted as
// zero bytes.
TEST(Site, BothPacksTogetherStayUnderTheBudget) {
  auto total = fs::file_size(site / titlePack) + fs::file_size(site / gamePack);
  EXPECT_LT(total, static_cast<std::uintmax_t>(packBudget));
}

}  // namespace
