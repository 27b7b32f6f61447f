/*
 * Builds Ogg Vorbis streams in memory, from float samples to finished bytes. encodeOgg sends
 * interleaved samples through libvorbis and gathers the pages libogg cuts from its packets;
 * sineWave and silence make samples in the layout it reads. jumpGranule works on finished bytes
 * instead, walking the page headers and rewriting some of them. The functions share no state, so
 * what one returns is simply handed to the next.
 */
#include "support/OggWriter.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <string>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace testsupport {

namespace {

// libogg owns the buffers a page points into and reuses them, so a page must be copied out before
// the next call on its stream.
void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, int sampleRate,
                                    float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("encodeOgg: the Vorbis encoder refuses " + std::to_string(channels) +
                                 " channels at " + std::to_string(sampleRate) + " Hz");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number can be fixed, as the file holds a single logical stream.
    ogg_stream_init(&os, 1);

    std::vector<std::uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // A decoder needs the three header packets first and in this order. The flush after them ends
    // their page early, so that audio starts on a page of its own as Vorbis in Ogg requires.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    // Counts whole frames only: 7 samples on 2 channels give 3 frames, and the odd sample is left
    // out.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t chunk = 4096;
    bool eos = false;
    // 10000 frames go in as 4096, 4096 and 1808, then a pass with n = 0 has the encoder give up
    // what it still holds. Empty input goes straight to that last pass.
    for (std::size_t done = 0;; done += chunk) {
        std::size_t n = done < frames ? std::min(chunk, frames - done) : 0;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = interleaved[(done + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0 marks the end
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate manager hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0) break;
    }
    while (!eos && ogg_stream_flush(&os, &page) != 0) append(out, page);

    // Torn down in reverse of the setup: the block and the encoder state refer to `vi`, so it goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<float> sineWave(std::int64_t frames, int channels, int sampleRate, double hz, double amplitude) {
    std::vector<float> out(static_cast<std::size_t>(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i) {
        // The phase comes from the frame index, not from a running sum, so rounding doesn't build
        // up over a long tone.
        auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
        for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(i * channels + c)] = v;
    }
    return out;
}

std::vector<float> silence(std::int64_t frames, int channels) {
    return std::vector<float>(static_cast<std::size_t>(frames * channels), 0.0f);
}

std::vector<std::uint8_t> jumpGranule(std::vector<std::uint8_t> ogg, std::int64_t frame, std::int64_t jump) {
    // Every page's place, then every one from the first that ends past
    // `frame` to the one before the last moved on.
    std::vector<std::size_t> pages;
    for (std::size_t at = 0; at + 27 <= ogg.size();) {
        if (std::memcmp(&ogg[at], "OggS", 4) != 0) throw std::runtime_error("jumpGranule: not an Ogg page");
        pages.push_back(at);
        // Byte 26 of the 27-byte fixed header counts the segments, and the table after it holds
        // their lengths. Segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes.
        const std::size_t segments = ogg[at + 26];
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
        at += 27 + segments + body;
    }
    bool moved = false;
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
        const std::size_t at = pages[i], segments = ogg[at + 26], header = 27 + segments;
        std::size_t body = 0;
        for (std::size_t k = 0; k < segments; ++k) body += ogg[at + 27 + k];
        std::int64_t granule = 0;
        std::memcpy(&granule, &ogg[at + 6], 8);
        // With `frame` at 0 or more this also passes over the header pages, whose position is 0,
        // and pages on which no packet ends, marked -1.
        if (granule <= frame) continue;
        granule += jump;
        std::memcpy(&ogg[at + 6], &granule, 8);
        ogg_page page{&ogg[at], static_cast<long>(header), &ogg[at + header], static_cast<long>(body)};
        // The checksum covers the header too, so it is computed after the new position is in
        // place; it is written straight into `ogg` through the page's pointers.
        ogg_page_checksum_set(&page);
        moved = true;
    }
    if (!moved) throw std::runtime_error("jumpGranule: no page but the last ends past frame " + std::to_string(frame));
    return ogg;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that did not open is caught here as well, since its stream has already failed.
    if (!f) throw std::runtime_error("writeFile: cannot write " + path);
}

}  // namespace testsupport
