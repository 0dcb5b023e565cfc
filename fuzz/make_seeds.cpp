// Writes the fuzzers' seeds from the real packs the build made: small real
// pictures, real pictures with their frame tables, the real fonts, and the
// two packs cut down to one frame a picture (so one run takes milliseconds,
// not seconds) with every name the game asks for still in place.
//
//   make_seeds GAME.zip TITLE.zip FRAMES OUT
// FRAMES: lines "name width height" (the frame tables of the level art).
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "StoredZip.h"
#include "kestrune/platform/PngWriter.h"
#include "kestrune/platform/Picture.h"

namespace fs = std::filesystem;
using fuzzpack::Bytes;
using fuzzpack::Entries;

namespace {

// Creates missing parent folders first, so callers can name a new subfolder of the output. An
// existing file of the same name is replaced.
void save(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty result rather than an error.
Bytes load(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length test must come first: for a shorter s the subtraction would wrap round and compare
// would throw.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Compresses tightly packed four-byte pixels, w * 4 bytes a row, in memory. JPEG has no alpha
// channel, so the fourth byte of each pixel is dropped.
Bytes jpeg(const std::vector<std::uint8_t>& argb, unsigned w, unsigned h) {
  jpeg_compress_struct c;
  jpeg_error_mgr error;
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and may move it as it grows, so out and size are final only
  // after jpeg_finish_compress. The caller owns it, hence the free at the end.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 60, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(w * 3);
  while (c.next_scanline < h) {
    const std::uint8_t* p = argb.data() + static_cast<std::size_t>(c.next_scanline) * w * 4;
    for (unsigned x = 0; x < w; ++x) {
      // The pixels lie in memory as blue, green, red, alpha, while JCS_RGB wants red first, so
      // bytes 2, 1, 0 are taken in that order.
      row[x * 3] = p[x * 4 + 2];
      row[x * 3 + 1] = p[x * 4 + 1];
      row[x * 3 + 2] = p[x * 4];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// Goes through a file because the bytes are read back from what writePng puts on disk. The folder
// of scratch must already exist, and each call reuses and removes the same path.
Bytes png(const std::vector<std::uint8_t>& argb, unsigned w, unsigned h, const fs::path& scratch) {
  platform::writePng(scratch.string(), argb.data(), w, h, static_cast<int>(w * 4), true);
  Bytes bytes = load(scratch);
  fs::remove(scratch);
  return bytes;
}

// The top-left w x h of a picture, in its own file format.
bool crop(const Bytes& bytes, unsigned w, unsigned h, const fs::path& scratch, Bytes& out) {
  const platform::DecodedPicture d = platform::decodePicture(bytes.data(), bytes.size(), platform::D3DFMT_A8R8G8B8);
  if (!d.ok) return false;
  // Clamping means a crop never enlarges: 256 x 58 asked of a 100 x 40 picture gives 100 x 40, and
  // the row copies below stay inside the decoded pixels.
  w = std::min(w, d.width);
  h = std::min(h, d.height);
  std::vector<std::uint8_t> part(static_cast<std::size_t>(w) * h * 4);
  // Source rows are d.width pixels apart but the copy is packed at w, so each row needs its own
  // copy.
  for (unsigned y = 0; y < h; ++y)
    std::copy_n(d.pixels.data() + (static_cast<std::size_t>(y) * d.width) * 4, w * 4, part.data() + y * w * 4);
  // The format is told from the signature bytes, not the entry's name. Whatever is not PNG is
  // written as JPEG.
  const bool isPng = bytes.size() > 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
  out = isPng ? png(part, w, h, scratch) : jpeg(part, w, h);
  return true;
}

// A pack with one frame a picture (images and textures: 96 x 96 at most),
// fonts as they are, sounds left out (the level art reads none).
Bytes smallPack(const Entries& entries, const std::map<std::string, std::pair<unsigned, unsigned>>& frames,
                const fs::path& scratch) {
  Entries out;
  for (const auto& [name, bytes] : entries) {
    if (endsWith(name, ".ogg")) continue;
    if (!endsWith(name, ".jpg") && !endsWith(name, ".png")) {
      out.emplace_back(name, bytes);
      continue;
    }
    std::string owner = name;
    // A companion has no frame entry of its own, so it borrows its sheet's: "sheet_alpha.png"
    // loses 10 characters and becomes "sheet.jpg". Both are then cut to the same frame size.
    if (endsWith(name, "_alpha.png")) owner = name.substr(0, name.size() - 10) + ".jpg";
    auto frame = frames.find(owner);
    const unsigned w = frame != frames.end() ? frame->second.first : 96;
    const unsigned h = frame != frames.end() ? frame->second.second : 96;
    Bytes cut;
    // A picture that does not decode is kept whole, so its name stays in the pack.
    out.emplace_back(name, crop(bytes, w, h, scratch, cut) ? cut : bytes);
  }
  return fuzzpack::storedZip(out);
}

// A 1-bit bitmap font FreeType reads (the packed glyph path of the text loader).
Bytes bitmapFont() {
  std::string f =
      "STARTFONT 2.1\nFONT -seed-tiny-medium-r-normal--12-120-75-75-c-130-iso10646-1\nSIZE 12 75 75\n"
      "FONTBOUNDINGBOX 12 12 0 -2\nSTARTPROPERTIES 3\nPIXEL_SIZE 12\nFONT_ASCENT 10\nFONT_DESCENT 2\n"
      "ENDPROPERTIES\nCHARS 2\n";
  // Two glyphs, A and B, to agree with the "CHARS 2" written in the header above.
  for (int code : {65, 66}) {
    f += "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
         "\nSWIDTH 1000 0\nDWIDTH 13 0\nBBX 12 12 0 -2\nBITMAP\n";
    // BDF pads each row to whole bytes, so 12 pixels take four hex digits with the last one zero.
    // The 12 rows match the height in BBX.
    for (int r = 0; r < 12; ++r) f += r % 2 ? "AAA0\n" : "5550\n";
    f += "ENDCHAR\n";
  }
  f += "ENDFONT\n";
  return {f.begin(), f.end()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: make_seeds GAME.zip TITLE.zip FRAMES OUT\n";
    return 2;
  }
  const fs::path out = argv[4];
  const fs::path scratch = out / "scratch.png";
  // Must come before any crop, since the scratch file lives in this folder.
  fs::create_directories(out);
  Entries game, title;
  const Bytes gameBytes = load(argv[1]), titleBytes = load(argv[2]);
  if (!fuzzpack::unpack(gameBytes.data(), gameBytes.size(), game) ||
      !fuzzpack::unpack(titleBytes.data(), titleBytes.size(), title)) {
    std::cerr << "make_seeds: cannot read the packs\n";
    return 1;
  }
  std::map<std::string, std::pair<unsigned, unsigned>> frames;
  {
    std::ifstream in(argv[3]);
    std::string name;
    unsigned w, h;
    while (in >> name >> w >> h) frames[name] = {w, h};
  }
  // Set after the file is read, so these sizes win over any lines for the same names. They equal
  // the frame size the title screen's loads ask for.
  frames["button_normal.jpg"] = frames["button_fullscreen.jpg"] = {256, 58};

  // Pictures: the smallest real ones of each format, one wanted format each.
  Entries pictures;
  for (const Entries* pack : {&game, &title})
    for (const auto& e : *pack)
      if ((endsWith(e.first, ".jpg") || endsWith(e.first, ".png")) && e.second.size() <= 12000) pictures.push_back(e);
  // Smallest first, so the limit of 24 below keeps the cheapest inputs.
  std::sort(pictures.begin(), pictures.end(),
            [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
  int n = 0;
  for (const auto& [name, bytes] : pictures) {
    if (n >= 24) break;
    // The picture fuzzer picks the surface format from its first byte modulo 3, so successive
    // seeds cycle through its three formats.
    Bytes seed{static_cast<std::uint8_t>(n % 3)};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    save(out / "picture" / (std::to_string(n++) + "-" + name), seed);
  }

  // Frame sets: real sheets with their frame tables, companions where there are.
  std::map<std::string, Bytes> byName(game.begin(), game.end());
  // From here n counts the frame set seeds written; sheets that are skipped do not advance it.
  n = 0;
  for (const auto& [name, size] : frames) {
    auto sheet = byName.find(name);
    // The seed holds width and height in one byte each, so a frame 256 pixels wide cannot be
    // expressed and is passed over.
    if (sheet == byName.end() || size.first > 255 || size.second > 255) continue;
    Bytes cut;
    // Twice the frame on each side leaves up to four frames: a 64 x 64 frame gives a 128 x 128
    // sheet.
    if (!crop(sheet->second, size.first * 2, size.second * 2, scratch, cut)) continue;
    Bytes companion;
    auto alpha = byName.find(name.substr(0, name.size() - 4) + "_alpha.png");
    // The result can be ignored: a failed crop leaves companion empty, and the 0x40 flag is then
    // not set.
    if (alpha != byName.end()) crop(alpha->second, size.first * 2, size.second * 2, scratch, companion);
    // 0x40 announces a companion. Every fourth seed sets 0x80, which makes the fuzzer shrink its
    // textures by the low four bits: n = 4 gives 16 wide and 32 high.
    const std::uint8_t flags = static_cast<std::uint8_t>((companion.empty() ? 0 : 0x40) | 0x20 | ((n % 3) << 4) |
                                                         (n % 4 == 0 ? 0x80 | (n & 0xF) : 0));
    // The picture's length goes low byte first, as the fuzzer reads it: 5000 bytes are stored as
    // 0x88, 0x13.
    Bytes seed{static_cast<std::uint8_t>(size.first), static_cast<std::uint8_t>(size.second), flags,
               static_cast<std::uint8_t>(cut.size() & 0xFF), static_cast<std::uint8_t>(cut.size() >> 8)};
    seed.insert(seed.end(), cut.begin(), cut.end());
    seed.insert(seed.end(), companion.begin(), companion.end());
    save(out / "frameset" / (std::to_string(n++) + "-" + name), seed);
  }
  for (const char* image : {"background_01.jpg", "intro_screen_overpiece.jpg"}) {
    auto found = byName.find(image);
    Bytes cut;
    if (found == byName.end() || !crop(found->second, 200, 150, scratch, cut)) continue;
    // Zero width and height make the fuzzer build an Image instead of a FrameSet. 0xA0 asks for
    // alpha and for 16 x 16 textures, so the picture has to be tiled.
    Bytes seed{0, 0, 0xA0, static_cast<std::uint8_t>(cut.size() & 0xFF), static_cast<std::uint8_t>(cut.size() >> 8)};
    seed.insert(seed.end(), cut.begin(), cut.end());
    save(out / "frameset" / (std::string("image-") + image), seed);
  }

  // Fonts at the sizes the game uses.
  auto font = [&](const char* name, int size) {
    auto found = byName.find(name);
    if (found == byName.end()) return;
    // Undoes the fuzzer's 4 + byte % 64: size 40 is stored as 36 and read back as 40. Only sizes
    // from 4 to 67 survive this.
    Bytes seed{static_cast<std::uint8_t>(size - 4)};
    seed.insert(seed.end(), found->second.begin(), found->second.end());
    save(out / "text" / (std::to_string(size) + "-" + name), seed);
  };
  font("ERB_____.PFB", 14);
  font("ERB_____.PFB", 40);
  font("DiveComputerLed.ttf", 12);
  // 8 is read back as 12 pixels, the one size this bitmap font has; FreeType does not scale bitmap
  // fonts.
  Bytes bdf{8};
  const Bytes tiny = bitmapFont();
  bdf.insert(bdf.end(), tiny.begin(), tiny.end());
  save(out / "text" / "12-tiny.bdf", bdf);

  // The packs themselves, cut down.
  save(out / "levelart" / "brinzel_game.zip", smallPack(game, frames, scratch));
  // The button sizes added to frames apply here, so each button sheet keeps one full 256 x 58
  // frame instead of the 96 x 96 default.
  save(out / "levelart" / "brinzel_title.zip", smallPack(title, frames, scratch));
  return 0;
}
