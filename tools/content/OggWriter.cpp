/*
 * Encodes interleaved float PCM into an Ogg Vorbis stream held in memory, and optionally saves
 * that stream to disk. Samples are copied block by block into libvorbis, whose packets pass
 * through an Ogg stream that groups them into pages, and the page bytes are collected in one
 * vector. The three header packets have to be paged out before any audio, and a final zero-length
 * write has to follow the last sample. Bad arguments and failures leave as exceptions.
 */
#include "content/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tools {

namespace {

constexpr int kSerial = 0x54504C4E; // fixed, so that output is reproducible
// Counted in frames, not samples: a stereo block carries 8192 floats.
constexpr long kBlock = 4096;

// Copies the page at once, because its pointers refer to memory of the ogg stream that later calls
// on the stream reuse.
void append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<unsigned char> OggWriter::encode(const std::vector<float>& samples, int channels, int sampleRate,
                                             float quality) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("Ogg encoder: 1 or 2 channels");
    if (sampleRate <= 0) throw std::invalid_argument("Ogg encoder: bad sample rate");
    if (samples.size() % std::size_t(channels) != 0) throw std::invalid_argument("Ogg encoder: partial frame");

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
        // vorbis_info_init has already allocated by now, so the failure path must clear info
        // before throwing.
        vorbis_info_clear(&info);
        throw std::runtime_error("Ogg encoder: unsupported settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "tovakiplenthorn content builder");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    std::vector<unsigned char> out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // The Vorbis format fixes this order: identification, comment, setup.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flush, unlike pageout, emits a page however little it holds. Vorbis requires the first audio
    // packet to start on a fresh page, so the headers are forced out here.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(out, page);

    const long frames = long(samples.size() / std::size_t(channels));
    long done = 0;
    bool eos = false;
    // Moves whatever libvorbis can already encode into out. It may yield nothing, since blocks are
    // held back until enough samples have arrived, and pageout waits for a reasonably full page.
    // Once the page marked end of stream is stored, eos stops further output.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (!eos && ogg_stream_pageout(&stream, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    };
    while (done < frames) {
        long n = std::min(kBlock, frames - done);
        // libvorbis lends one array per channel with room for n frames; analysis_wrote then tells
        // it how many were filled.
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        for (int c = 0; c < channels; ++c)
            for (long i = 0; i < n; ++i) {
                // Turns interleaved into separate channels: in stereo, frame 10 of channel 1 is
                // sample 10 * 2 + 1 = 21.
                float v = samples[std::size_t((done + i) * channels + c)];
                buffer[c][i] = std::clamp(v, -1.0f, 1.0f);
            }
        vorbis_analysis_wrote(&dsp, int(n));
        done += n;
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0); // end of stream: the last granule position is the exact length
    drain();
    while (!eos && ogg_stream_flush(&stream, &page) != 0) {
        append(out, page);
        if (ogg_page_eos(&page)) eos = true;
    }

    // Released in reverse order of setup, because the block refers to dsp and dsp refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void OggWriter::write(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                      float quality) {
    // Encoding comes before fopen, so rejected input does not truncate an existing file.
    std::vector<unsigned char> bytes = encode(samples, channels, sampleRate, quality);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error(path + ": cannot open for writing");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands on the left of && so that it runs even after a short write; it can also report
    // an error in data that was still buffered.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error(path + ": write failed");
}

} // namespace tools
