// Encodes a short sine tone as Ogg Vorbis, for tests that need real sound
// files without shipping any.
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace testsupport {

// Returns the complete file in memory, or an empty vector if the encoder rejects the channel count
// or rate.
inline std::vector<unsigned char> encodeTone(double seconds, int rate = 44100, int channels = 1, double hertz = 441.0,
                                             double amplitude = 0.5) {
  std::vector<unsigned char> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) return out;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing forces the three headers out even though they don't fill a page, so the audio starts
  // on a fresh page, as Vorbis in Ogg requires.
  ogg_page page;
  auto append = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  // Samples per channel, fraction dropped: 0.5 s at 44100 gives 22050, fed as 21 blocks of 1024
  // and one of 546.
  const long total = static_cast<long>(seconds * rate);
  long written = 0;
  bool end = false;
  while (!end) {
    long count = std::min(1024L, total - written);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (long i = 0; i < count; ++i) {
        // Counting from the start of the tone, not of the block, keeps the sine continuous across
        // blocks.
        double phase = 2.0 * M_PI * hertz * static_cast<double>(written + i) / rate;
        for (int c = 0; c < channels; ++c) buffer[c][i] = static_cast<float>(amplitude * std::sin(phase));
      }
      written += count;
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    } else {
      // Zero samples marks the end of input; the encoder then flags its last packet, whose page
      // sets end and stops the outer loop.
      vorbis_analysis_wrote(&dsp, 0);
    }
    // A round may yield no block, since the encoder holds samples back until it has enough.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          append(page);
          if (ogg_page_eos(&page)) end = true;
        }
      }
    }
  }
  // Teardown reverses setup, because the block refers to dsp and dsp to info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace testsupport
