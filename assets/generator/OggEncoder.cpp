/*
 * Feeds mono samples to libvorbis in chunks, turns the analysed blocks into packets and gathers
 * the finished Ogg pages into one byte buffer. Headers go first, then audio, then an end marker
 * that drains what the encoder still holds.
 */
#include "OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace brinzel::content
{

namespace
{

void append(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

Bytes encodeOgg(const std::vector<float>& samples, int rate, float quality)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder set-up failed");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x42524E5A);

    Bytes out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the three header packets out now, so that audio starts on a fresh page as
    // Ogg Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) append(out, page);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // With 10000 samples the passes take 4096, 4096, 1808 and then 0.
        size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended, so its last blocks
            // carry the end flag.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // Channel 0 is the only one, and input beyond full scale is clipped.
            for (size_t i = 0; i < n; ++i) buffer[0][i] = std::clamp(samples[pos + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // One chunk may complete several blocks or none, hence the loop.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Ends the loop after the final drain even if no page with the end flag came out of
        // pageout; the flush below collects the remainder.
        if (n == 0) eos = true;
    }
    while (ogg_stream_flush(&os, &page)) append(out, page);

    // Teardown runs in reverse of set-up, because the block and analysis state refer to the info
    // structure.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace brinzel::content
